#pragma once
// `pbIpInfo`: the network strip at the bottom of the main window. On the left the addresses under
// which the web interface can be reached (a click opens their settings), on the right the clock:
// the time of day, or the running or remaining time of a measurement (a click switches or opens
// the clock menu). It only draws the texts it is given and reports clicks; the window decides
// what they say. User-interface thread.

#include <QString>
#include <functional>

#include "display/ui/PanelWidget.h"

class QPoint;

namespace dezimo {

class NetworkStrip final : public PanelWidget {
public:
    explicit NetworkStrip(QWidget* parent = nullptr);

    // The address text (may be empty), the clock text and whether a measurement runs; repaints
    // when any of them changed.
    void SetTexts(const QString& address, const QString& clock, bool measuring);

    // Hit rectangles: the address text with a margin on each side (empty without text), and the
    // clock from three quarters of the width to the right margin.
    QRect AddressRect() const;
    QRect ClockRect() const;

    // A left click on the address text outside a measurement (global position of the strip's
    // top-left corner).
    std::function<void(const QPoint& at)> onAddressClicked;
    // A left click on the clock during a measurement.
    std::function<void()> onClockToggled;
    // The clock menu is due (left click outside a measurement, right click at any time), to be
    // opened at `below` (global, under the clock).
    std::function<void(const QPoint& below)> onClockMenu;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int Margin() const;
    int ClockX() const;
    // Where the address text may be drawn: from the margin to a margin before the clock.
    int AddressAreaEnd() const;

    QString m_address;
    QString m_clock;
    bool m_measuring = false;
    enum class Hover { None, Address, Clock } m_hover = Hover::None;
};

}  // namespace dezimo
