#include "display/ui/MeterPanel.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "display/ui/DisplayLayout.h"
#include "display/ui/UiScale.h"

namespace dezimo {
namespace {

// Share of the meter's width the segment columns take; the scale labels use the rest.
constexpr double kBarsShare = 0.55;
// The faint bottom segment of a silent input and the overlay of the too-low correction range.
constexpr int kFaintAlpha = 0x3C;
constexpr int kOverlayAlpha = 0x32;
// Caption boxes: 15 % of the meter width for one microphone, 7 % each for two.
constexpr double kMicBoxShare = 0.15;
constexpr double kChannelBoxShare = 0.07;

QColor lightColour(SegmentLight light, const LayoutPalette& c) {
    switch (light) {
        case SegmentLight::Red:
            return ToColor(c.stateLimit);
        case SegmentLight::Yellow:
            return ToColor(c.stateWarning);
        case SegmentLight::Green:
            return ToColor(c.stateNormal);
        case SegmentLight::FaintGreen:
            return ToColor(c.stateNormal, kFaintAlpha);
        case SegmentLight::Off:
            break;
    }
    return ToColor(c.background);
}

}  // namespace

MeterPanel::MeterPanel(QWidget* parent) : PanelWidget("pbVU", parent) {}

void MeterPanel::SetLevels(const MeterLevels& levels) {
    m_levels = levels;
    if (m_clip.Update(levels.peakMeasurement) && onClip) {
        onClip();
    }
    update();
}

void MeterPanel::SetColumns(bool twoMicrophones, bool referenceOnRight) {
    if (twoMicrophones != m_two || referenceOnRight != m_referenceRight) {
        m_two = twoMicrophones;
        m_referenceRight = referenceOnRight;
        update();
    }
}

void MeterPanel::SetCorrectionMinimum(std::optional<double> linear) {
    m_correctionMinimum = linear;
    update();
}

void MeterPanel::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && onResetPeakHold) {
        onResetPeakHold();
    }
}

void MeterPanel::Relayout() {
    m_barsWidth = static_cast<int>(std::lround(width() * kBarsShare));
    m_captionHeight = LineHeight();
    // The top label ("CLIP") is centred on the top segment and at most two steps high: one step
    // of room above the segments keeps it whole.
    const int usable = std::max(0, height() - m_captionHeight);
    m_step = MeterStep(usable * kMeterSegments / (kMeterSegments + 1));
    m_top = m_step;
    m_labelsLayout = -1;
}

// The scale labels: bold, the font fitted so that "CLIP" is at most twice a step high and fits
// the room right of the columns; drawn once per size and layout.
void MeterPanel::buildLabels() {
    const int labelWidth = width() - m_barsWidth;
    const qreal dpr = devicePixelRatioF();
    m_labels = QPixmap(QSize(std::max(1, labelWidth), std::max(1, height())) * dpr);
    m_labels.setDevicePixelRatio(dpr);
    m_labels.fill(ToColor(CurrentPalette().background));
    m_labelsLayout = DisplayLayout::instance().current();
    if (m_step <= 0 || labelWidth <= 2) {
        return;
    }
    int px = std::max(3, 2 * m_step);
    QFont font = ProgramFont(px, true);
    const qreal room = labelWidth - 2.0;
    while (px > 3 && (QFontMetricsF(font).horizontalAdvance(QStringLiteral("CLIP")) > room ||
                      QFontMetricsF(font).height() > 2.0 * m_step)) {
        font = ProgramFont(--px, true);
    }
    const QFontMetricsF metrics(font);
    const auto shown = ShownScaleLabels(m_step, static_cast<int>(std::ceil(metrics.height())));
    QPainter p(&m_labels);
    p.setFont(font);
    p.setPen(ToColor(CurrentPalette().text));
    for (int i = 0; i < kMeterSegments; ++i) {
        if (!shown[static_cast<std::size_t>(i)]) {
            continue;
        }
        const double centre = m_top + i * m_step + SegmentHeight(m_step) / 2.0;
        const QRectF box(2.0, centre - metrics.height() / 2.0, room, metrics.height());
        p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromUtf8(
                       MeterScale()[static_cast<std::size_t>(i)].label.data(),
                       static_cast<qsizetype>(MeterScale()[static_cast<std::size_t>(i)].label.size())));
    }
}

void MeterPanel::paintEvent(QPaintEvent*) {
    const LayoutPalette& c = CurrentPalette();
    QPainter painter(this);
    painter.fillRect(rect(), ToColor(c.background));
    if (m_labelsLayout != DisplayLayout::instance().current() || m_labels.isNull()) {
        buildLabels();
    }
    painter.drawPixmap(m_barsWidth, 0, m_labels);
    // The measurement column on the left when the reference is on the right.
    const int measurementColumn = m_two && !m_referenceRight ? 1 : 0;
    paintColumn(painter, measurementColumn, m_levels.peakMeasurement, m_levels.rmsMeasurement);
    if (m_two) {
        paintColumn(painter, 1 - measurementColumn, m_levels.peakReference, m_levels.rmsReference);
    }
    paintCaption(painter);
}

QRect MeterPanel::SegmentRect(int column, int segment) const {
    const auto spans = MeterColumnSpans(m_barsWidth, m_two);
    const auto& [left, right] =
        spans[static_cast<std::size_t>(std::clamp(column, 0, static_cast<int>(spans.size()) - 1))];
    return {left, m_top + segment * m_step, std::max(1, right - left), SegmentHeight(m_step) + 1};
}

void MeterPanel::paintColumn(QPainter& painter, int column, double peak, double rms) const {
    const LayoutPalette& c = CurrentPalette();
    const auto lights = LightColumn(peak, rms);
    const auto tooLow = m_correctionMinimum ? TooLowForCorrection(lights, *m_correctionMinimum)
                                            : std::array<bool, kMeterSegments>{};
    for (int i = 0; i < kMeterSegments; ++i) {
        // The segment with its frame: a thin segment would show little but frame, so a lit one
        // is filled whole in its colour and only the others show the frame colour around them.
        const QRect segment = SegmentRect(column, i);
        const SegmentLight light = lights[static_cast<std::size_t>(i)];
        const bool lit = light != SegmentLight::Off && light != SegmentLight::FaintGreen;
        painter.fillRect(segment, lit ? lightColour(light, c) : ToColor(c.frame));
        if (!lit) {
            const QRect inside = segment.adjusted(1, 1, -1, -1);
            painter.fillRect(inside, ToColor(c.background));
            painter.fillRect(inside, lightColour(light, c));
        }
        if (tooLow[static_cast<std::size_t>(i)]) {
            painter.fillRect(segment, ToColor(c.text, kOverlayAlpha));
        }
    }
}

void MeterPanel::paintCaption(QPainter& painter) const {
    const LayoutPalette& c = CurrentPalette();
    const int top = height() - m_captionHeight;
    const int w = width();
    painter.setFont(PanelFont(true));
    painter.setPen(ToColor(c.frame));
    const auto box = [&](int left, int boxWidth, const QString& text) {
        const QRect r(left, top, boxWidth, m_captionHeight - 1);
        painter.setPen(ToColor(c.frame));
        painter.drawRect(r);
        painter.setPen(ToColor(c.text));
        painter.drawText(r, Qt::AlignCenter, text);
    };
    // The boxes are at least as wide as their text needs.
    const QFontMetrics metrics(PanelFont(true));
    if (!m_two) {
        const int boxWidth = std::max(static_cast<int>(w * kMicBoxShare),
                                      metrics.horizontalAdvance(QStringLiteral("MIC")) + 6);
        box(std::max(0, (m_barsWidth - boxWidth) / 2), boxWidth, QStringLiteral("MIC"));
        return;
    }
    const int boxWidth =
        std::max(static_cast<int>(w * kChannelBoxShare), metrics.horizontalAdvance(QStringLiteral("M")) + 6);
    const auto spans = MeterColumnSpans(m_barsWidth, true);
    const QString leftText = m_referenceRight ? QStringLiteral("M") : QStringLiteral("R");
    const QString rightText = m_referenceRight ? QStringLiteral("R") : QStringLiteral("M");
    box((spans[0].first + spans[0].second - boxWidth) / 2, boxWidth, leftText);
    box((spans[1].first + spans[1].second - boxWidth) / 2, boxWidth, rightText);
}

}  // namespace dezimo
