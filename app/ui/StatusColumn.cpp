/*
 * The column draws its own contents. Each setter stores its text and schedules a repaint, and
 * paintEvent then draws the input line, the status line, a gap and the kept events from top to
 * bottom. Colours come from the current palette, and the font and spacing are scaled to the
 * screen. The input and status setters skip the repaint when the text is unchanged, while
 * setEvents always repaints.
 */
#include "app/ui/StatusColumn.h"

#include <QPainter>

#include "display/ui/DisplayLayout.h"
#include "display/ui/UiScale.h"

namespace dezimo {
namespace {

constexpr int kShownEvents = 12;

}  // namespace

StatusColumn::StatusColumn(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("statusColumn"));
}

void StatusColumn::setInputLine(const QString& text) {
    if (text != m_input) {
        m_input = text;
        update();
    }
}

void StatusColumn::setStatusLine(const QString& text) {
    if (text != m_status) {
        m_status = text;
        update();
    }
}

void StatusColumn::setEvents(const QStringList& newestFirst) {
    // mid(0, 12) keeps only the first twelve entries, which are the newest. A shorter list is kept
    // whole, and an empty list clears the events.
    m_events = newestFirst.mid(0, kShownEvents);
    update();
}

void StatusColumn::paintEvent(QPaintEvent*) {
    const LayoutPalette& colours = CurrentPalette();
    const double sf = ScreenScale(this);
    QPainter p(this);
    p.fillRect(rect(), ToColor(colours.background));
    p.setPen(ToColor(colours.text));
    p.setFont(ProgramFont(static_cast<int>(12 * sf)));

    const int margin = static_cast<int>(8 * sf);
    const int lineHeight = p.fontMetrics().height() + static_cast<int>(2 * sf);
    const int textWidth = width() - 2 * margin;
    int y = margin;
    // Each call draws one entry at the current y and moves y down by one line height.
    const auto line = [&](const QString& text) {
        // Texts may carry the table's CR LF breaks; the column shows one line per entry.
        QString flat = text;
        flat.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        // The entry is cut on the right to fit textWidth.
        p.drawText(QRect(margin, y, textWidth, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   p.fontMetrics().elidedText(flat, Qt::ElideRight, textWidth));
        y += lineHeight;
    };
    line(m_input);
    line(m_status);
    // This gap of one margin separates the events from the two fixed lines.
    y += margin;
    for (const QString& event : m_events) {
        // Events stop before one would reach past the bottom edge, whereas the input and status
        // lines are always drawn.
        if (y + lineHeight > height()) {
            break;
        }
        line(event);
    }
}

}  // namespace dezimo
