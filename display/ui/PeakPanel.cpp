/*
 * Draws the three peak rows as rounded fields, each with a caption strip above a centred value and
 * its "dB" unit, and reports clicks on the lower rows. SetRows and SetBoldValues rerun Relayout
 * only when the decimals, the separator or the boldness change, because only these alter the
 * widest value sample. Relayout derives the value and caption font sizes that paintEvent then uses
 * for every row. Field geometry comes from RowRect alone, so painting and hit testing agree.
 */
#include "display/ui/PeakPanel.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "display/DisplayScale.h"
#include "display/FieldGeometry.h"
#include "display/LevelState.h"
#include "display/ui/DisplayLayout.h"
#include "display/ui/UiScale.h"

namespace dezimo {
namespace {

constexpr double kCornerRadius = 6.0;  // scale units, as the value fields
// The widest value fills this share of a row's width; captions are this share of the value's
// size.
constexpr double kValueWidthShare = 0.45;
constexpr double kCaptionShare = 0.30;
// No font size computed here drops below 5 px.
constexpr int kMinPx = 5;
constexpr double kMinCaptionShareOfText = 0.85;
// The smallest share of its size a caption shrinks to before it is cut.
constexpr double kCaptionShrink = 0.7;
// The caption's line with its leading, in caption sizes.
constexpr double kCaptionLines = 1.5;

// Any state other than normal, warning or limit gets the zero colour.
QColor stateColour(int state, const LayoutPalette& c) {
    switch (state) {
        case kStateNormal:
            return ToColor(c.stateNormal);
        case kStateWarning:
            return ToColor(c.stateWarning);
        case kStateLimit:
            return ToColor(c.stateLimit);
        default:
            return ToColor(c.stateZero);
    }
}

}  // namespace

PeakPanel::PeakPanel(QWidget* parent) : PanelWidget("pbPeakDisplay", parent) {}

void PeakPanel::SetRows(const std::array<PeakRow, kPeakRows>& rows, int decimals, char decimalSeparator) {
    // Only the decimals and the separator change the widest sample, so only they force a refit,
    // and the layout is refreshed before the rows are stored.
    const bool refit = decimals != m_decimals || decimalSeparator != m_separator;
    m_decimals = decimals;
    m_separator = decimalSeparator;
    if (refit) {
        Relayout();
    }
    // A refit repaints even with unchanged rows, since the font sizes may have changed.
    if (refit || rows != m_rows) {
        m_rows = rows;
        update();
    }
}

void PeakPanel::SetBoldValues(bool bold) {
    if (bold != m_bold) {
        m_bold = bold;
        Relayout();
        update();
    }
}

QRect PeakPanel::RowRect(int row) const {
    // The height is split into equal rows, and any remainder of the integer division stays unused
    // at the bottom. The margin is split half above and half below each field, and a row shorter
    // than the margin gets zero height. Example: height 150 and margin 4 give 50 px rows, and row
    // 1's field starts at y 52 and is 46 px high.
    const int margin = ScaledPx(3.0, Scale());
    const int rowHeight = height() / kPeakRows;
    return {0, row * rowHeight + margin / 2, width(), std::max(0, rowHeight - margin)};
}

// The value font: "199", the separator and one "9" per decimal fill 45 % of the row width; the
// caption is 30 % of the value's size, but never smaller than 85 % of the column's text, so it
// stays readable from a distance; the value then keeps within the row below its caption.
void PeakPanel::Relayout() {
    const QRect row = RowRect(0);
    const QString sample = QString::fromStdString(WidestValueSample(m_decimals, m_separator));
    const QFontMetricsF reference(ProgramFont(kDigitReferencePx, m_bold));
    // Scales the reference font linearly. If the sample is 90 px wide at the reference size and
    // the row is 200 px wide, byWidth = reference × 0.45 × 200 / 90, which is the reference size
    // itself.
    const double byWidth =
        kDigitReferencePx * kValueWidthShare * row.width() / reference.horizontalAdvance(sample);
    // The caption is the largest of the 5 px floor, 30 % of the width-fitted value and 85 % of the
    // column text. With byWidth 40 and text 12 this is max(5, 12, 10) = 12.
    m_captionPx = std::max({kMinPx, static_cast<int>(std::lround(kCaptionShare * byWidth)),
                            static_cast<int>(std::lround(kMinCaptionShareOfText * TextPx()))});
    // The room left under a caption strip of 1.5 caption sizes limits the value by height. The
    // smaller of the two fits wins, truncated, and a negative room still ends at the 5 px floor.
    const double room = row.height() - kCaptionLines * m_captionPx;
    const double byHeight = kDigitReferencePx * room / reference.height();
    m_valuePx = std::max(kMinPx, static_cast<int>(std::min(byWidth, byHeight)));
}

void PeakPanel::paintEvent(QPaintEvent*) {
    const LayoutPalette& c = CurrentPalette();
    const bool sunny = DisplayLayout::instance().current() == kLayoutSunny;
    QPainter painter(this);
    painter.fillRect(rect(), ToColor(c.background));
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = kCornerRadius * Scale();
    const QFont valueFont = ProgramFont(m_valuePx, m_bold);
    // The unit is two fifths of the value size, at least 5 px.
    const QFont unitFont = ProgramFont(std::max(kMinPx, m_valuePx * 2 / 5));
    const QFont captionFont = ProgramFont(m_captionPx);
    for (int i = 0; i < kPeakRows; ++i) {
        const PeakRow& row = m_rows[static_cast<std::size_t>(i)];
        // A hidden row leaves its slot empty, showing only the background.
        if (!row.shown) {
            continue;
        }
        const QRectF field = RowRect(i);
        const QColor state = stateColour(row.state, c);
        QPainterPath path;
        path.addRoundedRect(field, radius, radius);
        painter.fillPath(path, sunny ? state : ToColor(c.neutralField));
        const QColor digits = sunny ? ToColor(c.digitsOnState) : state;

        // A pad of 4 % of the field width is kept on each side of the caption.
        const double pad = 0.04 * field.width();
        const QRectF captionBox(field.left() + pad, field.top(), field.width() - 2 * pad,
                                kCaptionLines * m_captionPx);
        // A caption wider than its row shrinks, down to kCaptionShrink of its size, before it is cut.
        const QString caption = QString::fromStdString(row.caption);
        const double captionWidth = QFontMetricsF(captionFont).horizontalAdvance(caption);
        // Shrinks in proportion to fit, but not below 70 % of the caption size; whatever still
        // overflows is cut with an ellipsis below. Example: size 12 and a caption 120 px wide in a
        // 100 px box give max(8, 10) = 10 px.
        const QFont fitted =
            captionWidth <= captionBox.width()
                ? captionFont
                : ProgramFont(std::max(static_cast<int>(kCaptionShrink * m_captionPx),
                                       static_cast<int>(m_captionPx * captionBox.width() / captionWidth)));
        painter.setFont(fitted);
        painter.setPen(sunny ? ToColor(c.digitsOnState) : ToColor(c.text));
        painter.drawText(captionBox, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(fitted).elidedText(caption, Qt::ElideRight, captionBox.width()));

        const QString value = QString::fromStdString(row.text);
        // The placeholders "CAL" and "---" are drawn without the unit.
        const bool withUnit = row.text != "CAL" && row.text != "---";
        const QFontMetricsF valueMetrics(valueFont);
        const QFontMetricsF unitMetrics(unitFont);
        const double gap = 0.3 * unitMetrics.averageCharWidth();
        const double total = valueMetrics.horizontalAdvance(value) +
                             (withUnit ? gap + unitMetrics.horizontalAdvance(QStringLiteral("dB")) : 0.0);
        const double valueTop = captionBox.bottom();
        // The baseline centres the value's cap height in the space below the caption strip, and
        // the value and unit together are centred horizontally.
        const double baseline = valueTop + (field.bottom() - valueTop + valueMetrics.capHeight()) / 2.0;
        const double left = field.left() + (field.width() - total) / 2.0;
        painter.setPen(digits);
        painter.setFont(valueFont);
        painter.drawText(QPointF(left, baseline), value);
        if (withUnit) {
            painter.setFont(unitFont);
            painter.drawText(QPointF(left + valueMetrics.horizontalAdvance(value) + gap, baseline),
                             QStringLiteral("dB"));
        }
    }
}

void PeakPanel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !onRowClicked) {
        return;
    }
    // Starts at row 1, so the top row never reports a click; hidden rows do not report one either.
    for (int row = 1; row < kPeakRows; ++row) {
        if (m_rows[static_cast<std::size_t>(row)].shown &&
            RowRect(row).contains(event->position().toPoint())) {
            onRowClicked(row, event->globalPosition().toPoint());
            return;
        }
    }
}

}  // namespace dezimo
