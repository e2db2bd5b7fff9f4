#pragma once
// The options dialog's page "DMX": the Art-Net output. The use switch and the quantities that
// decide the frame (peak, Leq, short Leq), the target node (address, Net, SubNet, Universe) with
// the nodes found on the network, the four frames with their editor, and the Art-Net notice.
//
// The page edits the Art-Net values in force (`TDMXData`) directly, so that the node shows the
// edits at once: it backs them up when the dialog opens and restores them on Cancel. While the
// dialog is open the node gets blank frames, or the frame being edited; when it closes, Art-Net
// runs or stops as the use switch says. The page drives the main window's Art-Net through
// command codes (512 start/stop, 513 preview) and reads the nodes found from the link.
//
// User-interface thread.

#include <QTimer>
#include <string>

#include "app/ui/options/OptionsPage.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace dezimo {

class ArtNetLink;
class CommandSink;
class SelBoxPanel;
class TDMXData;

class DmxPage final : public OptionsPage {
public:
    // The rows of the switch panel.
    static constexpr int kRowUse = 0;
    static constexpr int kRowPeak = 1;
    static constexpr int kRowLeq = 2;
    static constexpr int kRowLeqK = 3;

    DmxPage(TDMXData& dmx, const ArtNetLink& link, CommandSink& commands, QWidget* parent = nullptr);

    QString Title() const override;
    // Backs the Art-Net values up (backup 0), blanks the node and fills the controls from the
    // values in force.
    void Load(const OptionsValues& values) override;
    // The values in force into the settings; Art-Net runs or stops as the use switch says.
    void Store(OptionsValues& values) const override;
    // Backup 0 back in force; Art-Net runs or stops as it says.
    void Discard() override;

    // `EditDmxState`: the frame editor for mode 16, 17, 18 or 20, shown on the node while open;
    // unless confirmed the frame goes back to what it was.
    void EditDmxState(int mode);
    // The device list from the nodes found (the discovery timer's work).
    void fillDeviceList();

private:
    void useClicked(bool ticked);
    void showUseState();
    void addressEdited(const QString& text);
    void addressPartChanged();
    // The node whose Port-Address is the entries' one, else the first (with two or more nodes).
    void selectDeviceOfAddress();
    void copyDevice();
    void addressMenu(const QPoint& global);
    void partMenu(QSpinBox* entry, int labelId, int openedWith, const QPoint& global);
    // After the dialog: preview mode off, and Art-Net started or stopped as `useDMX` says.
    void settleArtNet() const;
    bool eventFilter(QObject* watched, QEvent* event) override;

    TDMXData& m_dmx;
    const ArtNetLink& m_link;
    CommandSink& m_commands;
    SelBoxPanel* m_switches = nullptr;
    QWidget* m_target = nullptr;  // the address entries and the device list
    QLineEdit* m_ip = nullptr;
    QSpinBox* m_net = nullptr;
    QSpinBox* m_subNet = nullptr;
    QSpinBox* m_universe = nullptr;
    QLabel* m_devicesLabel = nullptr;
    QComboBox* m_devices = nullptr;
    QPushButton* m_copy = nullptr;
    QTimer m_discovery;
    bool m_filling = false;  // the controls are being filled: no change is applied
    // What the dialog opened with (the context menus' "last value").
    std::string m_openedIp;
    int m_openedNet = 0;
    int m_openedUniverse = 0;
};

}  // namespace dezimo
