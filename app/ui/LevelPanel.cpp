/*
 * Shows up to three quantity rows, then an input line, a status line and the newest events, all
 * drawn in paintEvent from values the setters store. Each setter only stores its value and calls
 * update(), so several setters in a row cause one repaint. Rows are stacked from the top margin
 * and slots with an empty label are skipped, so the rows after them move up. Row height, fonts and
 * margins grow with the screen scale and the widget's height.
 */
#include "app/ui/LevelPanel.h"

#include <QPainter>
#include <algorithm>

#include "display/LevelNames.h"
#include "display/ui/DisplayLayout.h"
#include "display/ui/UiScale.h"
#include "regulation/PresetDescriptions.h"

namespace dezimo {
namespace {

// setEvents keeps at most this many lines and drops the older ones before painting.
constexpr int kShownEvents = 6;

}  // namespace

LevelPanel::LevelPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("levelPanel"));
    setMinimumSize(480, 360);
}

void LevelPanel::setQuantities(const std::array<PanelQuantity, 3>& quantities, int decimals, double leqProgress) {
    m_quantities = quantities;
    m_decimals = decimals;
    // Clamped so that the Leq bar never grows wider than its row or gets a negative width; 1.3
    // becomes 1.0 and -0.2 becomes 0.0.
    m_leqProgress = std::clamp(leqProgress, 0.0, 1.0);
    update();
}

void LevelPanel::setInputLine(const QString& text) {
    m_input = text;
    update();
}

void LevelPanel::setStatusLine(const QString& text) {
    m_status = text;
    update();
}

void LevelPanel::setEvents(const QStringList& newestFirst) {
    // mid(0, 6) keeps the first six entries, or all of them when there are fewer.
    m_events = newestFirst.mid(0, kShownEvents);
    update();
}

QString LevelPanel::valueText(int slot) const {
    // at() throws std::out_of_range for a slot outside 0 to 2.
    const PanelQuantity& q = m_quantities.at(static_cast<std::size_t>(slot));
    if (!q.level) {
        return QString::fromLatin1(NoValueText);
    }
    return QString::fromStdString(formatLevel(*q.level, m_decimals)) + QStringLiteral(" dB");
}

void LevelPanel::paintEvent(QPaintEvent*) {
    const LayoutPalette& colours = CurrentPalette();
    const double sf = ScreenScale(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), ToColor(colours.background));

    const int margin = static_cast<int>(16 * sf);
    // The row takes 18 % of the height but at least 48 scaled pixels; at height 360 and scale 1
    // that is 64 (64.8 truncated) against 48, so 64.
    const int rowHeight = std::max(static_cast<int>(height() * 0.18), static_cast<int>(48 * sf));
    int y = margin;
    for (int slot = 0; slot < 3; ++slot) {
        const PanelQuantity& q = m_quantities[static_cast<std::size_t>(slot)];
        if (q.label.isEmpty()) {
            continue;
        }
        // Half a margin is taken off each row as a gap to the next one: 64 - 8 = 56 pixels drawn.
        const QRect row(margin, y, width() - 2 * margin, rowHeight - margin / 2);
        // A coloured fill needs a value; without one, and for any state other than 1 or 2, the
        // field stays neutral.
        const Rgb fill = !q.level ? colours.neutralField
                         : q.state == 2 ? colours.stateLimit
                         : q.state == 1 ? colours.stateWarning
                                        : colours.neutralField;
        p.setPen(Qt::NoPen);
        p.setBrush(ToColor(fill));
        p.drawRoundedRect(row, 6 * sf, 6 * sf);

        const Rgb textColour = q.level && q.state > 0 ? colours.digitsOnState : colours.text;
        p.setPen(ToColor(textColour));
        // The label uses a quarter of the row height and the value 60 % of it, at least 12 and 16;
        // a 56-pixel row gives 14 and 33.
        p.setFont(ProgramFont(std::max(12, row.height() / 4), true));
        p.drawText(row.adjusted(margin, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, q.label);
        p.setFont(ProgramFont(std::max(16, row.height() * 6 / 10), true));
        p.drawText(row.adjusted(0, 0, -margin, 0), Qt::AlignRight | Qt::AlignVCenter, valueText(slot));

        // The Leq progress bar is drawn only under the first slot, and only once it has a value;
        // it runs along the row's bottom edge, so 448 pixels at progress 0.5 give 224.
        if (slot == 0 && q.level) {
            const int barHeight = std::max(3, static_cast<int>(4 * sf));
            const QRect bar(row.left(), row.bottom() - barHeight, static_cast<int>(row.width() * m_leqProgress), barHeight);
            p.fillRect(bar, ToColor(colours.progressBar));
        }
        y += rowHeight;
    }

    p.setPen(ToColor(colours.text));
    p.setFont(ProgramFont(static_cast<int>(13 * sf)));
    const int lineHeight = static_cast<int>(20 * sf);
    p.drawText(QRect(margin, y, width() - 2 * margin, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, m_input);
    y += lineHeight;
    p.drawText(QRect(margin, y, width() - 2 * margin, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, m_status);
    // An extra half margin separates the events from the status line.
    y += lineHeight + margin / 2;
    for (const QString& line : m_events) {
        // Drawing stops before a line would cross the bottom edge, so on a small widget fewer than
        // six events show.
        if (y + lineHeight > height()) {
            break;
        }
        p.drawText(QRect(margin, y, width() - 2 * margin, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += lineHeight;
    }
}

}  // namespace dezimo
