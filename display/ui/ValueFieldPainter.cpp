/*
 * Renders one value field off-screen in a fixed order: background, rounded field, progress bar,
 * preview indicator, then the value and the caption on top. The exported UnitFontFor,
 * ValueTextWidth and FittedDigitPx use the same width model as paintValue, so the fitted size and
 * the drawn width agree. The geometry of bar, baseline and caption comes from helpers working on a
 * FieldRect; this file chooses colours, fonts and positions within those rectangles. Layout Sunny
 * puts the state colour on the field, while other layouts put it on the digits.
 */
#include "display/ui/ValueFieldPainter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "display/FieldGeometry.h"
#include "display/LevelState.h"
#include "display/ui/DisplayLayout.h"
#include "display/ui/GlyphCache.h"
#include "display/ui/UiScale.h"
#include "display/ui/VectorIcons.h"
#include "display/ui/WrappedText.h"
#include "texts/LevelNames.h"

namespace dezimo {
namespace {

constexpr double kCornerRadius = 6.0;  // scale units
// Largest share of the field width the value may take; the smaller share applies beside the
// progress bar.
constexpr double kMaxValueShare = 0.98;
constexpr double kMaxValueShareBesideBar = 0.88;
// Lower bound for both digit and unit font sizes.
constexpr int kMinDigitPx = 5;

// Any state other than normal, warning or limit is drawn in the zero colour.
Rgb stateColour(int drawnState, const LayoutPalette& c) {
    switch (drawnState) {
        case kStateNormal:
            return c.stateNormal;
        case kStateWarning:
            return c.stateWarning;
        case kStateLimit:
            return c.stateLimit;
        default:
            return c.stateZero;
    }
}

// The unit follows numbers only: "---" and "CAL" stand alone.
QString unitOf(const FieldView& view) {
    if (view.mainText == NoValueText || view.mainText == "CAL") {
        return {};
    }
    // Trimming keeps stray blanks in the unit text from widening the gap set by unitGap.
    return QString::fromStdString(view.unitText).trimmed();
}

// The blank between digits and unit: the unit font's own space.
qreal unitGap(const QFont& unitFont) {
    // The gap scales with the unit font, so it shrinks together with the digits.
    return QFontMetricsF(unitFont).horizontalAdvance(QLatin1Char(' '));
}

QFont withPixelSize(const QFont& font, int px) {
    QFont sized = font;
    // Clamped to 1 because QFont needs a positive pixel size.
    sized.setPixelSize(std::max(1, px));
    return sized;
}

FieldRect toFieldRect(const QRectF& r) {
    return FieldRect{r.x(), r.y(), r.width(), r.height()};
}

// A strip along the field's right edge from `top` to `bottom`, with the field's rounded corner
// where it meets the field's top or bottom edge (drawn as a shape rather than clipped: a clip to
// the rounded field makes every later fill go through a mask).
QPainterPath rightEdgeStrip(const FieldRect& strip, double top, double bottom, const FieldRect& field,
                            double radius) {
    const double right = strip.right();
    // The top corner is rounded when the strip starts within one radius of the field's top, and
    // the bottom one when it reaches the field's bottom within half a pixel; with radius 6 and a
    // field 0 to 100, a fill from 40 to 100 gets only the bottom arc.
    const double topRadius = top <= field.y + radius ? radius : 0.0;
    const double bottomRadius = bottom >= field.bottom() - 0.5 ? radius : 0.0;
    QPainterPath path;
    path.moveTo(strip.x, topRadius > 0.0 ? field.y : top);
    if (topRadius > 0.0) {
        path.lineTo(right - topRadius, field.y);
        // Qt counts angles anticlockwise, so starting at 90° (top of the corner circle) and
        // sweeping -90° runs clockwise to its right side.
        path.arcTo(QRectF(right - 2.0 * topRadius, field.y, 2.0 * topRadius, 2.0 * topRadius), 90.0, -90.0);
    } else {
        path.lineTo(right, top);
    }
    if (bottomRadius > 0.0) {
        path.lineTo(right, bottom - bottomRadius);
        // From 0° (right side) a -90° sweep runs clockwise down to the bottom of the corner
        // circle.
        path.arcTo(QRectF(right - 2.0 * bottomRadius, bottom - 2.0 * bottomRadius, 2.0 * bottomRadius,
                          2.0 * bottomRadius),
                   0.0, -90.0);
    } else {
        path.lineTo(right, bottom);
    }
    // The left side stays straight because the strip's left edge lies inside the field.
    path.lineTo(strip.x, bottom);
    path.closeSubpath();
    return path;
}

// An opaque mix of two colours (share of `over` 0..1).
QColor mixed(const QColor& under, const QColor& over, double share) {
    // Each channel is mixed linearly and rounded; under 0, over 200 and share 0.35 give 70.
    const auto mix = [share](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * share)); };
    return QColor(mix(under.red(), over.red()), mix(under.green(), over.green()),
                  mix(under.blue(), over.blue()));
}

void paintProgressBar(QPainter& painter, const FieldRect& rect, const QColor& fieldColour, int percent,
                      const FieldStyle& style) {
    const double radius = kCornerRadius * style.sf;
    const FieldRect bar = ProgressBarRect(rect);
    // percent is turned into a share of the bar, so 50 fills half of it.
    const FieldRect fill = ProgressFillRect(rect, percent / 100.0);
    const QColor barColour = ToColor(style.colours.progressBar);
    // The whole bar is drawn first as a 35 % tint over the field colour, then the filled part in
    // full colour on top of it.
    painter.fillPath(rightEdgeStrip(bar, bar.y, bar.bottom(), rect, radius),
                     mixed(fieldColour, barColour, 0.35));
    // Skipped when the fill has no height.
    if (fill.height > 0.0) {
        painter.fillPath(rightEdgeStrip(bar, fill.y, fill.bottom(), rect, radius), barColour);
    }
    // Marks at a quarter, half and three quarters of the window.
    painter.setPen(QPen(mixed(barColour, ToColor(style.colours.text), 0.6), std::max(1.0, style.sf)));
    for (const double share : {0.25, 0.5, 0.75}) {
        // Marks are measured up from the bar's bottom; a bar from y 10 with height 80 gets marks
        // at 70, 50 and 30.
        const double y = bar.bottom() - share * bar.height;
        painter.drawLine(QPointF(bar.x, y), QPointF(bar.right(), y));
    }
}

// The preview indicator's line at the top left of the field: where it ends below.
double previewIndicatorBottom(const FieldRect& rect, const FieldStyle& style) {
    // 8 × sf of padding plus one line of the preview font, the same layout paintPreviewIndicator
    // uses.
    return rect.y + 8.0 * style.sf + QFontMetricsF(style.previewFont).height();
}

void paintPreviewIndicator(QPainter& painter, const FieldView& view, const FieldRect& rect,
                           const QColor& colour, const FieldStyle& style) {
    const QFontMetricsF metrics(style.previewFont);
    // The eye icon is as tall as one line of the preview font.
    const int iconSize = static_cast<int>(std::lround(metrics.height()));
    const double pad = 8.0 * style.sf;
    const QPointF iconAt(rect.x + pad, rect.y + pad);
    painter.drawPixmap(
        iconAt, RecolouredIcon(VectorIcon::Eye, colour, iconSize, painter.device()->devicePixelRatioF()));
    painter.setFont(style.previewFont);
    painter.setPen(colour);
    // The caption starts 0.4 icon sizes after the icon.
    const double textX = iconAt.x() + iconSize + 0.4 * iconSize;
    const double maxWidth = rect.right() - pad - textX;
    const QString text = metrics.elidedText(QString::fromStdString(view.previewCaption), Qt::ElideRight,
                                            std::max(0.0, maxWidth));
    // The baseline centres the text line on the icon.
    painter.drawText(QPointF(textX, iconAt.y() + (iconSize - metrics.height()) / 2.0 + metrics.ascent()),
                     text);
}

void paintValue(QPainter& painter, const FieldView& view, const FieldRect& rect, const QColor& colour,
                const FieldStyle& style) {
    const QString digits = QString::fromStdString(view.mainText);
    const QString unit = unitOf(view);
    int px = FittedDigitPx(digits, unit, style.digitFont, rect.width, view.progressBar);
    if (view.previewKind != 0) {
        // The digits stay below the preview indicator: their top, half their height above the
        // centre line, must not reach its line.
        const double room =
            2.0 * (DigitBaseline(rect, 0.0) - previewIndicatorBottom(rect, style) - 2.0 * style.sf);
        const double capHeight = QFontMetricsF(withPixelSize(style.digitFont, px)).capHeight();
        // A cap height of zero is skipped, which also avoids dividing by zero.
        if (capHeight > room && capHeight > 0.0) {
            px = std::max(kMinDigitPx, static_cast<int>(std::floor(px * room / capHeight)));
        }
    }
    const QFont digitFont = withPixelSize(style.digitFont, px);
    const QFont unitFont = UnitFontFor(digitFont);
    const QFontMetricsF digitMetrics(digitFont);
    const qreal digitsWidth = digitMetrics.horizontalAdvance(digits);
    const qreal total = ValueTextWidth(digits, unit, digitFont);
    // Beside the progress bar the value is centred in the width left of it.
    const double usableWidth = rect.width - (view.progressBar ? ProgressBarRect(rect).width : 0.0);
    const double left = rect.x + (usableWidth - total) / 2.0;
    // The baseline comes from the cap height, so placement follows the visible digit height rather
    // than the full line height.
    const double baseline = DigitBaseline(rect, digitMetrics.capHeight());

    DrawCachedText(painter, QPointF(left, baseline), digits, digitFont, colour);
    if (!unit.isEmpty()) {
        // The unit starts one unit-font space after the digits, matching the sum in
        // ValueTextWidth.
        DrawCachedText(painter, QPointF(left + digitsWidth + unitGap(unitFont), baseline), unit, unitFont,
                       colour);
    }
}

void paintCaption(QPainter& painter, const FieldView& view, const FieldRect& rect, const FieldStyle& style) {
    const QString caption = QString::fromStdString(view.caption);
    const double width = CaptionWidth(rect, view.progressBar);
    const QSizeF size = MeasureWrappedText(style.captionFont, caption, width);
    // The caption is centred in the same usable width as the value, and its bottom sits at
    // CaptionBottom so extra wrapped lines grow upwards.
    const double usableWidth = rect.width - (view.progressBar ? ProgressBarRect(rect).width : 0.0);
    const QPointF topLeft(rect.x + (usableWidth - width) / 2.0,
                          CaptionBottom(rect, style.sf) - size.height());
    DrawCachedGlyphRuns(painter, topLeft,
                        WrappedGlyphRuns(style.captionFont, caption, width, Qt::AlignHCenter),
                        ToColor(style.colours.text));
}

}  // namespace

QFont UnitFontFor(const QFont& digitFont) {
    QFont unit = digitFont;
    unit.setBold(false);
    unit.setPixelSize(
        std::max(kMinDigitPx, static_cast<int>(std::lround(digitFont.pixelSize() * kUnitShareOfDigits))));
    return unit;
}

qreal ValueTextWidth(const QString& digits, const QString& unit, const QFont& digitFont) {
    // Digits, then, only with a unit, the unit-font space and the unit, exactly as paintValue
    // places them.
    qreal width = QFontMetricsF(digitFont).horizontalAdvance(digits);
    if (!unit.isEmpty()) {
        const QFont unitFont = UnitFontFor(digitFont);
        width += unitGap(unitFont) + QFontMetricsF(unitFont).horizontalAdvance(unit);
    }
    return width;
}

int FittedDigitPx(const QString& digits, const QString& unit, const QFont& digitFont, qreal fieldWidth,
                  bool besideProgressBar) {
    // A 200 px field allows 196 px, or 176 px beside the bar.
    const double maxWidth = (besideProgressBar ? kMaxValueShareBesideBar : kMaxValueShare) * fieldWidth;
    // The style's size is the starting point and kMinDigitPx the lower bound; each candidate size
    // is measured with ValueTextWidth.
    return FitPxToWidth(digitFont.pixelSize(), kMinDigitPx, maxWidth,
                        [&](int px) { return ValueTextWidth(digits, unit, withPixelSize(digitFont, px)); });
}

QPixmap PaintValueField(const FieldView& view, QSize size, qreal dpr, const FieldStyle& style) {
    // The buffer is in device pixels; 100×50 at dpr 2 becomes 200×100, while drawing still uses
    // logical coordinates.
    QPixmap picture(size * dpr);
    picture.setDevicePixelRatio(dpr);
    const LayoutPalette& c = style.colours;
    // Filling first leaves the background in the corners outside the rounded field, and is all an
    // empty size gets.
    picture.fill(ToColor(c.background));
    if (size.isEmpty()) {
        return picture;
    }
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    const QRectF area(0, 0, size.width(), size.height());
    const FieldRect rect = toFieldRect(area);
    QPainterPath field;
    const double radius = kCornerRadius * style.sf;
    field.addRoundedRect(area, radius, radius);

    // An empty field shows only the neutral shape, with no value, bar or caption.
    if (view.empty) {
        painter.fillPath(field, ToColor(c.neutralField));
        return picture;
    }
    const bool sunny = style.layoutId == kLayoutSunny;
    const QColor stateColor = ToColor(stateColour(view.drawnState, c));
    const QColor fieldColour = sunny ? stateColor : ToColor(c.neutralField);
    painter.fillPath(field, fieldColour);
    const QColor digitColour = sunny ? ToColor(c.digitsOnState) : stateColor;

    // The bar is drawn before the value so the digits lie on top of it.
    if (view.progressBar) {
        paintProgressBar(painter, rect, fieldColour, view.progressPercent, style);
    }
    if (view.previewKind != 0) {
        paintPreviewIndicator(painter, view, rect, ToColor(c.text), style);
    }
    paintValue(painter, view, rect, digitColour, style);
    paintCaption(painter, view, rect, style);
    return picture;
}

}  // namespace dezimo
