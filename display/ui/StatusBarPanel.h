#pragma once
// `pbStatus`: the status bar at the bottom of the main window. Three texts (left, centre,
// right; StatusBarTexts places them) and, while the computer runs on battery, a battery icon
// before the left text; a click on the icon asks for the power state to be checked again.
// User-interface thread.

#include <QString>
#include <functional>

#include "display/StatusBarTexts.h"
#include "display/ui/PanelWidget.h"

namespace dezimo {

class StatusBarPanel final : public PanelWidget {
public:
    explicit StatusBarPanel(QWidget* parent = nullptr);

    // Stores text 0..2 and repaints when it changed; other indices are ignored.
    void SetStatusText(const QString& text, int index);
    QString StatusText(int index) const;
    void SetOnBattery(bool onBattery);
    bool OnBattery() const { return m_onBattery; }
    // Repaints requested by text changes since construction (for tests).
    int RepaintRequests() const { return m_repaints; }
    QRect BatteryRect() const;

    std::function<void()> onBatteryClicked;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    StatusTexts m_texts;
    bool m_onBattery = false;
    int m_repaints = 0;
};

}  // namespace dezimo
