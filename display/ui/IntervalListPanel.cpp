/*
 * Paints the interval table inside listRect: a header row, then data rows starting at
 * m_scroll.First(), with the arrows covering the area below the header. SetRows and Relayout keep
 * the ListScroll sized to the row count and the number of visible lines, while SetColumns only
 * repaints. columnSpan divides the width left of the arrows into quarters, and headerPx shrinks
 * the header font so the labels fit. A hover over the list tints the whole panel. A click goes to
 * the arrows first and only otherwise to onShowNotes.
 */
#include "display/ui/IntervalListPanel.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include "display/DisplayScale.h"
#include "display/FieldGeometry.h"
#include "display/ui/DisplayLayout.h"
#include "display/ui/UiScale.h"

namespace dezimo {
namespace {

// Alpha out of 255 for the accent tint laid over the whole panel while the pointer is over the
// list but not over an arrow.
constexpr int kHoverAlpha = 40;
// The header's labels ("LAeq30min") are longer than the values below them: their font shrinks
// to fit the columns, down to this share of the list's text.
constexpr double kMinHeaderShare = 0.7;

}  // namespace

IntervalListPanel::IntervalListPanel(QWidget* parent) : PanelWidget("pbMInfo", parent) {}

QRect IntervalListPanel::listRect() const {
    const int margin = ScaledPx(6.0, Scale());
    // The top and bottom insets are half the side margin.
    return rect().adjusted(margin, margin / 2, -margin, -margin / 2);
}

void IntervalListPanel::Relayout() {
    const QRect list = listRect();
    // Below the header row.
    m_arrows.SetArea(list.adjusted(0, LineHeight(), 0, 0), Scale());
    // The first line is the header, so the number of visible rows is the lines that fit minus one,
    // and never below zero. Example: a height of 200 with a line height of 40 gives 5 lines and 4
    // rows.
    m_scroll.SetSize(static_cast<int>(m_rows.size()), std::max(0, list.height() / LineHeight() - 1));
}

void IntervalListPanel::SetColumns(const std::array<IntervalColumn, 3>& columns) {
    // Compares only the fields that are painted; unchanged columns cause no repaint.
    bool same = true;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        same = same && columns[i].active == m_columns[i].active &&
               columns[i].monitored == m_columns[i].monitored && columns[i].label == m_columns[i].label;
    }
    if (!same) {
        m_columns = columns;
        update();
    }
}

void IntervalListPanel::SetRows(const std::vector<IntervalRow>& newestFirst) {
    // IntervalRow has defaulted equality, so an identical list skips both the relayout and the
    // repaint.
    if (newestFirst != m_rows) {
        m_rows = newestFirst;
        Relayout();
        update();
    }
}

// Values at 1/4, 2/4 and 3/4 of the width after the time column; a column widens into the next
// when the next slot is off.
std::pair<int, int> IntervalListPanel::columnSpan(int slot, int listWidth) const {
    // Example with listWidth 400, so quarter is 100: for slot 0, end starts at 2 and moves to 3
    // and then 4 while slots 1 and 2 are off. That gives left 100 and width 300; with every slot
    // active the width stays 100. For slot 2, end is 4 from the start, so the width is 400 - 300 =
    // 100.
    const int quarter = listWidth / 4;
    int end = slot + 2;
    while (end <= 3 && !m_columns[static_cast<std::size_t>(end - 1)].active) {
        ++end;
    }
    return {(slot + 1) * quarter, std::min(end, 4) * quarter - (slot + 1) * quarter};
}

int IntervalListPanel::headerPx(int listWidth) const {
    // The floor is at least 1 pixel. Example: with TextPx 20 the header font can go down to 14.
    const int minPx = std::max(1, static_cast<int>(kMinHeaderShare * TextPx()));
    int px = TextPx();
    for (int slot = 0; slot < 3; ++slot) {
        const IntervalColumn& column = m_columns[static_cast<std::size_t>(slot)];
        if (column.active) {
            // The 2 pixels match the cellWidth - 2 text box used when the cell is painted.
            const int room = columnSpan(slot, listWidth).second - 2;
            // px is handed from one active column to the next, so every label shares the single
            // size this returns.
            px = FitPxToWidth(px, minPx, room, [&column](int size) {
                return QFontMetricsF(ProgramFont(size, true)).horizontalAdvance(column.label);
            });
        }
    }
    return px;
}

void IntervalListPanel::paintEvent(QPaintEvent*) {
    const LayoutPalette& c = CurrentPalette();
    QPainter painter(this);
    painter.fillRect(rect(), ToColor(c.background));
    // With no rows only the background is painted: no header, no arrows and no hover tint.
    if (m_rows.empty()) {
        return;
    }
    if (m_listHovered) {
        painter.fillRect(rect(), ToColor(c.accent, kHoverAlpha));
    }
    const QRect list = listRect();
    const int lineHeight = LineHeight();
    // The columns use the width left of the arrows, so no text runs under them.
    const int width = list.width() - m_arrows.Width();
    const QFont headerFont = ProgramFont(headerPx(width), true);
    const auto cell = [&](int left, int cellWidth, int row, const QString& text, const QFont& font,
                          const QColor& colour) {
        painter.setFont(font);
        painter.setPen(colour);
        const QRect box(list.left() + left, list.top() + row * lineHeight, cellWidth - 2, lineHeight);
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(font).elidedText(text, Qt::ElideRight, box.width()));
    };
    const QColor text = ToColor(c.text);
    for (int slot = 0; slot < 3; ++slot) {
        const IntervalColumn& column = m_columns[static_cast<std::size_t>(slot)];
        if (column.active) {
            const auto [left, cellWidth] = columnSpan(slot, width);
            cell(left, cellWidth, 0, column.label,
                 column.monitored ? headerFont : ProgramFont(headerFont.pixelSize()), text);
        }
    }
    // The visible row count can be larger than the number of rows left after First, so the loop
    // stops at the end of the list.
    for (int shown = 0; shown < m_scroll.VisibleRows(); ++shown) {
        const std::size_t index =
            static_cast<std::size_t>(m_scroll.First()) + static_cast<std::size_t>(shown);
        if (index >= m_rows.size()) {
            break;
        }
        const IntervalRow& row = m_rows[index];
        // The end time takes the first quarter, the column before slot 0's left edge.
        cell(0, width / 4, shown + 1, row.endTime, PanelFont(), text);
        for (int slot = 0; slot < 3; ++slot) {
            const IntervalColumn& column = m_columns[static_cast<std::size_t>(slot)];
            if (!column.active) {
                continue;
            }
            const auto [left, cellWidth] = columnSpan(slot, width);
            // Only monitored columns show the limit colour, even when overLimit is set.
            const bool over = column.monitored && row.overLimit[static_cast<std::size_t>(slot)];
            cell(left, cellWidth, shown + 1, row.values[static_cast<std::size_t>(slot)],
                 PanelFont(column.monitored), over ? ToColor(c.stateLimit) : text);
        }
    }
    // The arrows are painted last so they sit on top of the cells.
    m_arrows.Paint(painter, m_scroll, m_hovered);
}

void IntervalListPanel::setHover(ArrowPart part, bool overList) {
    // Repaints only when the arrow part or the list hover actually changes, not on every mouse
    // move.
    if (part != m_hovered || overList != m_listHovered) {
        m_hovered = part;
        m_listHovered = overList;
        update();
    }
}

void IntervalListPanel::mouseMoveEvent(QMouseEvent* event) {
    const ArrowPart part = m_arrows.At(event->position().toPoint(), m_scroll);
    // The list counts as hovered only off the arrows and only when there are rows.
    setHover(part, part == ArrowPart::None && !m_rows.empty());
}

void IntervalListPanel::leaveEvent(QEvent*) {
    setHover(ArrowPart::None, false);
}

void IntervalListPanel::mouseReleaseEvent(QMouseEvent* event) {
    // Without rows a click does nothing, neither on the arrows nor as a request for the notes.
    if (event->button() != Qt::LeftButton || m_rows.empty()) {
        return;
    }
    // A click that hits an arrow scrolls and repaints; it does not also ask for the notes.
    if (m_arrows.Click(event->position().toPoint(), m_scroll)) {
        update();
        return;
    }
    if (onShowNotes) {
        onShowNotes();
    }
}

}  // namespace dezimo
