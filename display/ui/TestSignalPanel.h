#pragma once
// The operator controls of the test signal, shown in place of the peak display while the
// loudest-place search runs. Three rows:
//  - "Rosa Rauschen" with the switch `sPinkNoise` (`TSchalterH`): w wide and round(w × 0.5151515)
//    high, the left half the off area ("AUS"), the right half the on area ("EIN"); the half of
//    the present state is filled (on: the normal state colour, off: the switch-off colour). A
//    click on the other half asks for that state, but only while the output runs; without an
//    output the switch is drawn greyed.
//  - the arrow field with the level: a press left of its centre lowers the level by 1 dB, right
//    of it raises it (`TPNLevel` repeats the step after 350 ms, then every 125 ms, while the
//    mouse stays pressed inside the panel; a step that changes nothing, the release and leaving
//    the panel end the repeat).
//  - the level bar from −80 to 0 dB: a click on it sets the level under the mouse, left of it
//    one dB less, right of it one more.
// The widget shows what the main window last gave it (SetState) and keeps a stepped level until
// the next SetState. User-interface thread.

#include <QTimer>
#include <functional>

#include "display/ui/PanelWidget.h"

namespace dezimo {

class TestSignalPanel final : public PanelWidget {
public:
    // `TPNLevel`: the first repeat of a held arrow, then the rhythm of the repeats.
    static constexpr int kRepeatDelayMs = 350;
    static constexpr int kRepeatIntervalMs = 125;

    explicit TestSignalPanel(QWidget* parent = nullptr);

    // The test signal as it is: its level in dB, whether it is audible, whether its output runs.
    void SetState(int levelDb, bool signalOn, bool outputRunning);
    int LevelDb() const { return m_levelDb; }
    bool SignalOn() const { return m_signalOn; }
    bool OutputRunning() const { return m_outputRunning; }
    bool Repeating() const { return m_repeat.isActive(); }

    // Where the controls lie in the panel.
    QRect SwitchRect() const;
    QRect ArrowFieldRect() const;
    QRect BarRect() const;

    // A click on the switch's other half while the output runs: the state asked for.
    std::function<void(bool on)> onSwitch;
    // A new level from the arrows or the bar (dB, within −80 … 0).
    std::function<void(int levelDb)> onLevel;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void Relayout() override;

private:
    QRect rowRect(int row) const;
    // One arrow step in m_stepDb; false (and the repeat stopped) when it changes nothing.
    bool step();
    void setLevel(int levelDb);
    void paintSwitch(QPainter& painter) const;
    void paintArrowField(QPainter& painter) const;
    void paintBar(QPainter& painter) const;

    int m_levelDb = -60;
    bool m_signalOn = false;
    bool m_outputRunning = false;
    int m_stepDb = 0;
    QTimer m_repeat;  // `TPNLevel`
    int m_captionPx = 8;
    int m_valuePx = 16;
};

}  // namespace dezimo
