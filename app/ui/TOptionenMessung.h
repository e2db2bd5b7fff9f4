#pragma once
// `TOptionenMessung`: the preset editor (caption "Parameter für die freie Messung"), in which the
// user defines his own regulation, the user preset (id -2 of the preset handler): for the Leq,
// the short Leq and the peak slot the duration or time weighting, the weighting, the warning
// level and the limit (30..170 dB, each field with the suggested values of its context menu) and
// whether the slot is monitored, for information only or off; the short Leq linked to the Leq;
// the checks before and after a measurement, the preview colour, the decimals and the name; a
// user preset file loaded or saved.
//
// The editor works on a copy prepared for editing (regulation/PresetEditing.h: what it shows is
// what the preset measures) and stores it as the user preset at every change, with the time of
// the change; OK stores it once more (a preset whose repairs were not yet stored). The caller keeps
// the user preset as it was before, restores it on Cancel and takes the result over on OK.
//
// User-interface thread.

#include <QDialog>
#include <array>

#include "regulation/PresetEditing.h"

class QComboBox;
class QLineEdit;
class QMenu;
class QSpinBox;

namespace dezimo {

class Clock;
class SelBoxPanel;
class TDZPresetHandler;
class UserInterfacePort;

class TOptionenMessung final : public QDialog {
    Q_OBJECT
public:
    TOptionenMessung(QWidget* owner, TDZPresetHandler& presets, UserInterfacePort& ui, const Clock& clock);

    // Fills the editor from `newPreset` (the user preset).
    void InitUserPreset(const TDZPreset& newPreset);
    // The checks of the edited preset: calibration expiry, headroom, function test afterwards.
    bool IsKalStart() const { return m_editing.preset().kalAb; }
    bool IsMaxHeadroom() const { return m_editing.preset().checkH; }
    bool IsKalEnde() const { return m_editing.preset().offCheck; }
    // Selects the Leq duration entry for a stored duration (old list positions included) without
    // changing the preset; the duration of the selected entry.
    void SetLeqTime(int leqTime);
    int GetLeqTime() const;
    const TDZPreset& edited() const { return m_editing.preset(); }

    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // One slot's controls.
    struct SlotControls {
        QComboBox* duration = nullptr;
        QComboBox* filter = nullptr;
        QSpinBox* warning = nullptr;
        QSpinBox* limit = nullptr;
        SelBoxPanel* status = nullptr;  // row 0 "Grenzwert überwachen", row 1 "Nur zur Information"
    };

    QWidget* buildSlot(int slot, int headingId, int durationLabelId, int warningLabelId, int limitLabelId);
    QWidget* buildOptions();
    void connectSlot(int slot);
    // Applies an edit of a control (not while the controls are being filled), stores the preset
    // and shows what the rules made of it.
    template <typename Edit>
    void edit(Edit&& change);
    void fillControls();
    void showLevelMenu(QSpinBox* field, const QPoint& at);
    void loadFile();
    void saveFile();
    void storeUserPreset();

    TDZPresetHandler& m_presets;
    UserInterfacePort& m_ui;
    const Clock& m_clock;
    PresetEditing m_editing;
    bool isStartUp = false;

    std::array<SlotControls, 3> m_slots{};
    SelBoxPanel* m_link = nullptr;
    SelBoxPanel* m_options = nullptr;  // rows: kalAb, checkH, offCheck, endDirect, leqColorMode
    QComboBox* m_cbNKS = nullptr;
    QLineEdit* m_edInfo = nullptr;
    QMenu* m_pmWerte = nullptr;
    QSpinBox* m_levelMenuField = nullptr;  // the field the suggested values go to
};

}  // namespace dezimo
