#include "display/ui/ValueFieldPainter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "display/FieldGeometry.h"
#include "display/LevelNames.h"
#include "display/LevelState.h"
#include "display/ui/DisplayLayout.h"
#include "display/ui/UiScale.h"
#include "display/ui/VectorIcons.h"
#include "display/ui/WrappedText.h"

namespace dezimo {
namespace {

constexpr double kCornerRadius = 6.0;  // scale units
constexpr double kMaxValueShare = 0.98;
constexpr double kMaxValueShareBesideBar = 0.88;
constexpr int kMinDigitPx = 5;

Rgb stateColour(int drawnState, const LayoutPalette& c) {
    switch (drawnState) {
        case kStateNormal: return c.stateNormal;
        case kStateWarning: return c.stateWarning;
        case kStateLimit: return c.stateLimit;
        default: return c.stateZero;
    }
}

// The unit follows numbers only: "---" and "CAL" stand alone.
QString unitOf(const FieldView& view) {
    if (view.mainText == NoValueText || view.mainText == "CAL") {
        return {};
    }
    return QString::fromStdString(view.unitText).trimmed();
}

// The blank between digits and unit: the unit font's own space.
qreal unitGap(const QFont& unitFont) {
    return QFontMetricsF(unitFont).horizontalAdvance(QLatin1Char(' '));
}

QFont withPixelSize(const QFont& font, int px) {
    QFont sized = font;
    sized.setPixelSize(std::max(1, px));
    return sized;
}

FieldRect toFieldRect(const QRectF& r) {
    return FieldRect{r.x(), r.y(), r.width(), r.height()};
}

QRectF toQRect(const FieldRect& r) {
    return QRectF(r.x, r.y, r.width, r.height);
}

void paintProgressBar(QPainter& painter, const QPainterPath& field, const FieldRect& rect, int percent,
                      const FieldStyle& style) {
    painter.save();
    painter.setClipPath(field);
    const QColor barColour = ToColor(style.colours.progressBar);
    QColor track = barColour;
    track.setAlpha(90);
    painter.fillRect(toQRect(ProgressBarRect(rect)), track);
    painter.fillRect(toQRect(ProgressFillRect(rect, percent / 100.0)), barColour);
    // Marks at a quarter, half and three quarters of the window.
    const FieldRect bar = ProgressBarRect(rect);
    QColor mark = ToColor(style.colours.text);
    mark.setAlpha(150);
    painter.setPen(QPen(mark, std::max(1.0, style.sf)));
    for (const double share : {0.25, 0.5, 0.75}) {
        const double y = bar.bottom() - share * bar.height;
        painter.drawLine(QPointF(bar.x, y), QPointF(bar.right(), y));
    }
    painter.restore();
}

// The preview indicator's line at the top left of the field: where it ends below.
double previewIndicatorBottom(const FieldRect& rect, const FieldStyle& style) {
    return rect.y + 8.0 * style.sf + QFontMetricsF(style.previewFont).height();
}

void paintPreviewIndicator(QPainter& painter, const FieldView& view, const FieldRect& rect, const QColor& colour,
                           const FieldStyle& style) {
    const QFontMetricsF metrics(style.previewFont);
    const int iconSize = static_cast<int>(std::lround(metrics.height()));
    const double pad = 8.0 * style.sf;
    const QPointF iconAt(rect.x + pad, rect.y + pad);
    painter.drawPixmap(iconAt, RecolouredIcon(VectorIcon::Eye, colour, iconSize, painter.device()->devicePixelRatioF()));
    painter.setFont(style.previewFont);
    painter.setPen(colour);
    const double textX = iconAt.x() + iconSize + 0.4 * iconSize;
    const double maxWidth = rect.right() - pad - textX;
    const QString text =
        metrics.elidedText(QString::fromStdString(view.previewCaption), Qt::ElideRight, std::max(0.0, maxWidth));
    painter.drawText(QPointF(textX, iconAt.y() + (iconSize - metrics.height()) / 2.0 + metrics.ascent()), text);
}

void paintValue(QPainter& painter, const FieldView& view, const FieldRect& rect, const QColor& colour,
                const FieldStyle& style) {
    const QString digits = QString::fromStdString(view.mainText);
    const QString unit = unitOf(view);
    int px = FittedDigitPx(digits, unit, style.digitFont, rect.width, view.progressBar);
    if (view.previewKind != 0) {
        // The digits stay below the preview indicator: their top, half their height above the
        // centre line, must not reach its line.
        const double room = 2.0 * (DigitBaseline(rect, 0.0) - previewIndicatorBottom(rect, style) - 2.0 * style.sf);
        const double capHeight = QFontMetricsF(withPixelSize(style.digitFont, px)).capHeight();
        if (capHeight > room && capHeight > 0.0) {
            px = std::max(kMinDigitPx, static_cast<int>(std::floor(px * room / capHeight)));
        }
    }
    const QFont digitFont = withPixelSize(style.digitFont, px);
    const QFont unitFont = UnitFontFor(digitFont);
    const QFontMetricsF digitMetrics(digitFont);
    const qreal digitsWidth = digitMetrics.horizontalAdvance(digits);
    const qreal total = ValueTextWidth(digits, unit, digitFont);
    const double usableWidth = rect.width - (view.progressBar ? ProgressBarRect(rect).width : 0.0);
    const double left = rect.x + (usableWidth - total) / 2.0;
    const double baseline = DigitBaseline(rect, digitMetrics.capHeight());

    painter.setPen(colour);
    painter.setFont(digitFont);
    painter.drawText(QPointF(left, baseline), digits);
    if (!unit.isEmpty()) {
        painter.setFont(unitFont);
        painter.drawText(QPointF(left + digitsWidth + unitGap(unitFont), baseline), unit);
    }
}

void paintCaption(QPainter& painter, const FieldView& view, const FieldRect& rect, const FieldStyle& style) {
    const QString caption = QString::fromStdString(view.caption);
    const double width = CaptionWidth(rect, view.progressBar);
    const QSizeF size = MeasureWrappedText(style.captionFont, caption, width);
    const double usableWidth = rect.width - (view.progressBar ? ProgressBarRect(rect).width : 0.0);
    const QPointF topLeft(rect.x + (usableWidth - width) / 2.0, CaptionBottom(rect, style.sf) - size.height());
    painter.setPen(ToColor(style.colours.text));
    DrawWrappedText(painter, topLeft, style.captionFont, caption, width, Qt::AlignHCenter);
}

}  // namespace

QFont UnitFontFor(const QFont& digitFont) {
    QFont unit = digitFont;
    unit.setBold(false);
    unit.setPixelSize(std::max(kMinDigitPx, static_cast<int>(std::lround(digitFont.pixelSize() * kUnitShareOfDigits))));
    return unit;
}

qreal ValueTextWidth(const QString& digits, const QString& unit, const QFont& digitFont) {
    qreal width = QFontMetricsF(digitFont).horizontalAdvance(digits);
    if (!unit.isEmpty()) {
        const QFont unitFont = UnitFontFor(digitFont);
        width += unitGap(unitFont) + QFontMetricsF(unitFont).horizontalAdvance(unit);
    }
    return width;
}

int FittedDigitPx(const QString& digits, const QString& unit, const QFont& digitFont, qreal fieldWidth,
                  bool besideProgressBar) {
    const double maxWidth = (besideProgressBar ? kMaxValueShareBesideBar : kMaxValueShare) * fieldWidth;
    return FitPxToWidth(digitFont.pixelSize(), kMinDigitPx, maxWidth, [&](int px) {
        return ValueTextWidth(digits, unit, withPixelSize(digitFont, px));
    });
}

QPixmap PaintValueField(const FieldView& view, QSize size, qreal dpr, const FieldStyle& style) {
    QPixmap picture(size * dpr);
    picture.setDevicePixelRatio(dpr);
    const LayoutPalette& c = style.colours;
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

    if (view.empty) {
        painter.fillPath(field, ToColor(c.neutralField));
        return picture;
    }
    const bool sunny = style.layoutId == kLayoutSunny;
    const QColor stateColor = ToColor(stateColour(view.drawnState, c));
    painter.fillPath(field, sunny ? stateColor : ToColor(c.neutralField));
    const QColor digitColour = sunny ? ToColor(c.digitsOnState) : stateColor;

    if (view.progressBar) {
        paintProgressBar(painter, field, rect, view.progressPercent, style);
    }
    if (view.previewKind != 0) {
        paintPreviewIndicator(painter, view, rect, ToColor(c.text), style);
    }
    paintValue(painter, view, rect, digitColour, style);
    paintCaption(painter, view, rect, style);
    return picture;
}

}  // namespace dezimo
