/*
 * Draws the address text on the left and the clock text on the right, highlights whichever hit
 * rectangle the mouse is over, and hands clicks to the callbacks. All geometry comes from a scaled
 * margin: the clock starts three quarters across the width inside the margins, and the address
 * area ends two margins before it. SetTexts repaints only when a text or the measuring flag
 * changed.
 */
#include "app/ui/NetworkStrip.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "display/DisplayScale.h"
#include "display/ui/DisplayLayout.h"

namespace dezimo {

NetworkStrip::NetworkStrip(QWidget* parent) : PanelWidget("pbIpInfo", parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setMouseTracking(true);
}

QSize NetworkStrip::sizeHint() const {
    return {200, LineHeight() + ScaledPx(8.0, Scale())};
}

void NetworkStrip::SetTexts(const QString& address, const QString& clock, bool measuring) {
    if (address == m_address && clock == m_clock && measuring == m_measuring) {
        return;
    }
    m_address = address;
    m_clock = clock;
    m_measuring = measuring;
    update();
}

int NetworkStrip::Margin() const {
    return ScaledPx(16.0, Scale());
}

int NetworkStrip::ClockX() const {
    // Three quarters of the width inside the margins, plus the left margin; width 800 with margin
    // 16 gives 768 × 0.75 + 16 = 592.
    return static_cast<int>(std::lround((width() - 2 * Margin()) * 0.75)) + Margin();
}

int NetworkStrip::AddressAreaEnd() const {
    // At least one margin, so that the address width cannot go negative on a narrow strip; with
    // the numbers above 592 - 32 = 560.
    return std::max(Margin(), ClockX() - 2 * Margin());
}

QRect NetworkStrip::AddressRect() const {
    if (m_address.isEmpty()) {
        return {};
    }
    const int textWidth = QFontMetrics(PanelFont()).horizontalAdvance(m_address);
    // The text width plus a margin on each side, but never past the address area plus one margin;
    // a 100-pixel text gives 132.
    return {0, 0, std::min(textWidth + 2 * Margin(), AddressAreaEnd() + Margin()), height()};
}

QRect NetworkStrip::ClockRect() const {
    // Starts one margin left of three quarters of the full width: 600 - 16 = 584, and 800 - 16 -
    // 584 = 200 wide.
    const int left = static_cast<int>(std::lround(width() * 0.75)) - Margin();
    return {left, 0, width() - Margin() - left, height()};
}

void NetworkStrip::paintEvent(QPaintEvent*) {
    const LayoutPalette& c = CurrentPalette();
    QPainter painter(this);
    painter.fillRect(rect(), ToColor(c.background));
    // The address is highlighted only when a click on it would act, that is outside a measurement
    // and with some text.
    if (m_hover == Hover::Address && !m_measuring && !m_address.isEmpty()) {
        painter.fillRect(AddressRect(), ToColor(c.highlight));
    }
    if (m_hover == Hover::Clock) {
        painter.fillRect(ClockRect(), ToColor(c.highlight));
    }
    painter.setPen(ToColor(c.text));
    const QFont normal = PanelFont();
    painter.setFont(normal);
    const int addressWidth = AddressAreaEnd() - Margin();
    painter.drawText(QRect(Margin(), 0, addressWidth, height()), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(normal).elidedText(m_address, Qt::ElideRight, addressWidth));
    const QFont bold = PanelFont(true);
    painter.setFont(bold);
    painter.drawText(QRect(ClockX(), 0, width() - ClockX(), height()), Qt::AlignLeft | Qt::AlignVCenter,
                     m_clock);
}

void NetworkStrip::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const Hover hover = AddressRect().contains(at) ? Hover::Address
                        : ClockRect().contains(at) ? Hover::Clock
                                                   : Hover::None;
    if (hover != m_hover) {
        m_hover = hover;
        update();
    }
}

void NetworkStrip::leaveEvent(QEvent*) {
    if (m_hover != Hover::None) {
        m_hover = Hover::None;
        update();
    }
}

void NetworkStrip::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // On the clock, a left click during a measurement toggles it; any other button, or any click
    // outside a measurement, asks for the menu.
    if (ClockRect().contains(at)) {
        const QPoint below = mapToGlobal(QPoint(ClockRect().left(), height()));
        if (event->button() == Qt::LeftButton && m_measuring) {
            if (onClockToggled) {
                onClockToggled();
            }
        } else if (onClockMenu) {
            onClockMenu(below);
        }
    } else if (event->button() == Qt::LeftButton && !m_measuring && AddressRect().contains(at) &&
               onAddressClicked) {
        // Passes the strip's top-left corner in global coordinates.
        onAddressClicked(mapToGlobal(QPoint(0, 0)));
    }
}

}  // namespace dezimo
