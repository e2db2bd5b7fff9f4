/*
 * Shows the event name, its location and two rows per limit block, and splits the widget into an
 * upper-quarter event part and a lower regulation part. SetContent stores the texts and repaints
 * only on a change. paintEvent draws row by row from the top, advancing one line height per row.
 * partAt serves both the hover tint and the click dispatch, so both use the same boundary.
 */
#include "display/ui/LimitsPanel.h"

#include <QMouseEvent>
#include <QPainter>

#include "display/DisplayScale.h"
#include "display/LevelState.h"
#include "display/ui/DisplayLayout.h"

namespace dezimo {
namespace {

// This alpha tints the hovered part lightly with the accent colour.
constexpr int kHoverAlpha = 40;
// Values start at this share of the width.
constexpr double kValueColumn = 0.75;

}  // namespace

LimitsPanel::LimitsPanel(QWidget* parent) : PanelWidget("pbRunten", parent) {}

void LimitsPanel::SetContent(const QString& eventName, const QString& location,
                             const std::vector<LimitBlock>& blocks) {
    // Comparing with what is stored avoids repaints when the same content arrives again.
    if (eventName != m_eventName || location != m_location || blocks != m_blocks) {
        m_eventName = eventName;
        m_location = location;
        m_blocks = blocks;
        update();
    }
}

LimitsPanel::Part LimitsPanel::partAt(const QPoint& point) const {
    if (!rect().contains(point)) {
        return Part::None;
    }
    // The boundary is height / 4 in integers; e.g. at height 130 it is 32, so y 0 to 31 is the
    // event part.
    return point.y() < height() / 4 ? Part::Event : Part::Regulation;
}

void LimitsPanel::paintEvent(QPaintEvent*) {
    const LayoutPalette& c = CurrentPalette();
    const double sf = Scale();
    QPainter painter(this);
    painter.fillRect(rect(), ToColor(c.background));
    if (m_hovered == Part::Event) {
        painter.fillRect(QRect(0, 0, width(), height() / 4), ToColor(c.accent, kHoverAlpha));
    } else if (m_hovered == Part::Regulation) {
        // The lower part starts at the same height / 4 and takes the rest, so the two tints never
        // leave a gap.
        painter.fillRect(QRect(0, height() / 4, width(), height() - height() / 4),
                         ToColor(c.accent, kHoverAlpha));
    }
    painter.setRenderHint(QPainter::Antialiasing);
    const int margin = ScaledPx(6.0, sf);
    const int lineHeight = LineHeight();
    const int valueX = static_cast<int>(width() * kValueColumn);
    const int radius = ScaledPx(6.0, sf);
    int y = margin;
    // The helper draws at the captured y, so every caller must advance y itself between rows.
    const auto text = [&](int left, int right, const QString& s, bool bold) {
        painter.setFont(PanelFont(bold));
        painter.setPen(ToColor(c.text));
        // A negative width from narrow columns is clamped to 0.
        const QRect box(left, y, std::max(0, right - left), lineHeight);
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetrics(PanelFont(bold)).elidedText(s, Qt::ElideRight, box.width()));
    };
    const int right = width() - margin;
    text(margin, right, m_eventName, true);
    y += lineHeight;
    text(margin, right, m_location, false);
    y += lineHeight;
    // Each block takes two rows, the label with its limit and the maximum row; the second row
    // stays blank when there is no maximum.
    for (const LimitBlock& block : m_blocks) {
        const int labelEnd = valueX - margin;
        text(margin, labelEnd, QString::fromStdString(block.label), block.monitored);
        text(valueX, right, QString::fromStdString(block.limitText), block.monitored);
        y += lineHeight;
        if (block.hasMaximum) {
            int timeEnd = labelEnd;
            if (block.monitored) {
                const QColor marker = block.markerState == kStateLimit     ? ToColor(c.stateLimit)
                                      : block.markerState == kStateWarning ? ToColor(c.stateWarning)
                                                                           : ToColor(c.stateNormal);
                // The marker ends one margin left of the value column.
                const QPointF centre(valueX - margin - radius, y + lineHeight / 2.0);
                painter.setPen(Qt::NoPen);
                painter.setBrush(marker);
                painter.drawEllipse(centre, radius, radius);
                // The time text stops one margin before the marker; e.g. valueX 300, margin 6,
                // radius 6 put the centre at 288 and timeEnd at 276.
                timeEnd = valueX - 2 * margin - 2 * radius;
            }
            text(margin, timeEnd, QString::fromStdString(block.maximumTime), false);
            text(valueX, right, QString::fromStdString(block.maximumText), false);
        }
        // y advances even without a maximum, so every block takes the same height.
        y += lineHeight;
    }
}

void LimitsPanel::mouseMoveEvent(QMouseEvent* event) {
    const Part part = partAt(event->position().toPoint());
    if (part != m_hovered) {
        m_hovered = part;
        update();
    }
}

void LimitsPanel::leaveEvent(QEvent*) {
    // Leaving the widget clears the tint, which mouseMoveEvent alone would leave standing.
    if (m_hovered != Part::None) {
        m_hovered = Part::None;
        update();
    }
}

// Only a left-button release counts. The part is taken at the release point, and a release outside
// the widget calls neither callback.
void LimitsPanel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const Part part = partAt(event->position().toPoint());
    // Unset callbacks are skipped, so clicks need not be handled.
    if (part == Part::Event && onEventClicked) {
        onEventClicked();
    } else if (part == Part::Regulation && onRegulationClicked) {
        onRegulationClicked();
    }
}

}  // namespace dezimo
