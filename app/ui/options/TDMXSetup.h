#pragma once
// `TDMXSetup`: the editor of one DMX frame of the Art-Net output (normal range, warning, limit
// exceeded, no measurement). A matrix of 10 × 8 channels shows one page of the 512 channels with
// their values; the value bar sets the selected channel; keys move the selection and change the
// value (Left/Right a channel, Up/Down ±1, with Shift rows of ten and ±10, with Ctrl hundreds and
// ±100, C = 0, F = 255). Every change goes into the frame in force at once (`UpdateVal`), so the
// node shows it while the editor is open; the caller restores its backup when the editor is not
// confirmed. User-interface thread.

#include <QDialog>

#include "remote/artnet/TDMXData.h"

class QScrollBar;
class QSlider;

namespace dezimo {

class PaintArea;

// Text id of the name of a frame (editing modes 16, 17, 18, 20 or the plain frame modes).
int DmxFrameNameId(int mode);

class TDMXSetup final : public QDialog {
    Q_OBJECT
public:
    TDMXSetup(TDMXData& dmx, QWidget* owner);

    // Edits the frame of `mode` (16, 17, 18 or 20), channel 1 selected.
    void Init(int mode);

    // The selected channel index (0..511), -1 before Init; the first channel index of the page.
    int selectedChannel() const { return selKanal; }
    int pageStart() const { return disStartPos; }
    // Selects a channel index as a click on its cell would.
    void selectChannel(int channel);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool handleKey(const QKeyEvent& event);
    // The value bar moves to `value` (clamped to 0..255), which applies it to the channel.
    void setSelectedValue(int value);
    // The value bar moved.
    void applyValue(int value);
    void setAllToZero();
    void showChannelMenu(const QPoint& global);
    void paintMatrix(QPainter& painter) const;
    QRect cellRect(int row, int column) const;
    void matrixClicked(const QPoint& at);

    TDMXData& m_dmx;
    TDMXData::Frame outVals{};
    int disStartPos = 0;
    int selKanal = -1;
    int myMode = kDmxModeEditing;
    double m_sf = 1.0;
    PaintArea* pbMatrix = nullptr;
    QScrollBar* gbPos = nullptr;
    QSlider* gbDMX = nullptr;
};

}  // namespace dezimo
