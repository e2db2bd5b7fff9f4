/*
 * Shows a scrollable list of event lines in the order given, one elided line per row, with the
 * scroll arrows beside the text. m_scroll holds the first row and how many rows fit, and m_arrows
 * holds the arrow area. Relayout must run after the size or the content changes so that both match
 * listRect. A click outside the arrows calls onShowAll.
 */
#include "display/ui/EventListPanel.h"

#include <QMouseEvent>
#include <QPainter>

#include "display/DisplayScale.h"
#include "display/ui/DisplayLayout.h"

namespace dezimo {

EventListPanel::EventListPanel(QWidget* parent) : PanelWidget("pbInfoMessung", parent) {}

QRect EventListPanel::listRect() const {
    const int margin = ScaledPx(6.0, Scale());
    return rect().adjusted(margin, margin / 2, -margin, -margin / 2);
}

void EventListPanel::Relayout() {
    m_arrows.SetArea(listRect(), Scale());
    // Only whole lines count as visible rows: a 100-pixel list with 18-pixel lines shows 5. max
    // keeps a panel that is too small at 0 rows.
    m_scroll.SetSize(static_cast<int>(m_events.size()), std::max(0, listRect().height() / LineHeight()));
}

void EventListPanel::SetEvents(const QStringList& newestFirst) {
    if (newestFirst != m_events) {
        m_events = newestFirst;
        Relayout();
        update();
    }
}

void EventListPanel::paintEvent(QPaintEvent*) {
    const LayoutPalette& c = CurrentPalette();
    QPainter painter(this);
    painter.fillRect(rect(), ToColor(c.background));
    const QRect list = listRect();
    const int textWidth = list.width() - m_arrows.Width() - ScaledPx(4.0, Scale());
    painter.setFont(PanelFont());
    painter.setPen(ToColor(c.text));
    const QFontMetrics metrics(PanelFont());
    const int lineHeight = LineHeight();
    for (int row = 0; row < m_scroll.VisibleRows(); ++row) {
        const int index = m_scroll.First() + row;
        // Stops early when the list is shorter than the visible rows.
        if (index >= m_events.size()) {
            break;
        }
        QString line = m_events[index];
        // A multi-line event is joined into one row before it is elided.
        line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        painter.drawText(QRect(list.left(), list.top() + row * lineHeight, textWidth, lineHeight),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(line, Qt::ElideRight, textWidth));
    }
    m_arrows.Paint(painter, m_scroll, m_hovered);
}

void EventListPanel::mouseMoveEvent(QMouseEvent* event) {
    const ArrowPart part = m_arrows.At(event->position().toPoint(), m_scroll);
    if (part != m_hovered) {
        m_hovered = part;
        update();
    }
}

void EventListPanel::leaveEvent(QEvent*) {
    if (m_hovered != ArrowPart::None) {
        m_hovered = ArrowPart::None;
        update();
    }
}

void EventListPanel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    if (m_arrows.Click(event->position().toPoint(), m_scroll)) {
        update();
        return;
    }
    // A click elsewhere opens the full list only when a handler is set and there are events.
    if (onShowAll && !m_events.isEmpty()) {
        onShowAll();
    }
}

}  // namespace dezimo
