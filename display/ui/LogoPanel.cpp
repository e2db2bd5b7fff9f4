/*
 * Paints the logo entirely from the widget's height: rising bars in the state colours and the name
 * beside them, shrunk to fit the width. A left-button release inside the widget calls the optional
 * onClicked.
 */
#include "display/ui/LogoPanel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "display/ui/DisplayLayout.h"
#include "display/ui/UiScale.h"

namespace dezimo {
namespace {

constexpr int kBars = 5;

}  // namespace

LogoPanel::LogoPanel(QWidget* parent) : PanelWidget("pbLogo", parent) {
    setCursor(Qt::PointingHandCursor);
}

void LogoPanel::paintEvent(QPaintEvent*) {
    const LayoutPalette& c = CurrentPalette();
    QPainter painter(this);
    painter.fillRect(rect(), ToColor(c.background));
    painter.setRenderHint(QPainter::Antialiasing);
    const double h = height();
    // Everything scales with height; e.g. h 100 gives pad 15 and bars 70 high.
    const double pad = 0.15 * h;
    const double barsHeight = h - 2.0 * pad;
    // Five rising bars in the state colours, from green to red.
    const Rgb colours[kBars] = {c.stateNormal, c.stateNormal, c.stateNormal, c.stateWarning, c.stateLimit};
    // The bars are 12 % of the bar height wide and spaced 1.6 widths apart; at h 100 they are 8.4
    // wide and 14, 28, 42, 56 and 70 high.
    const double barWidth = 0.12 * barsHeight;
    double x = pad;
    for (int i = 0; i < kBars; ++i) {
        const double barHeight = barsHeight * (i + 1) / kBars;
        painter.setPen(Qt::NoPen);
        painter.setBrush(ToColor(colours[i]));
        painter.drawRoundedRect(QRectF(x, pad + barsHeight - barHeight, barWidth, barHeight), barWidth / 4,
                                barWidth / 4);
        x += 1.6 * barWidth;
    }
    // The product name beside them, as high as the bars allow.
    QFont font = ProgramFont(std::max(4, static_cast<int>(0.75 * barsHeight)), true);
    font.setLetterSpacing(QFont::PercentageSpacing, 104);
    const QRectF nameBox(x + barWidth, 0.0, width() - x - barWidth - pad, h);
    const QFontMetricsF metrics(font);
    const QString name = QStringLiteral("DEZIMO");
    // A name too wide for its box is shrunk in proportion to the excess, again not below 4; a box
    // of zero or negative width leaves the font as it is.
    if (metrics.horizontalAdvance(name) > nameBox.width() && nameBox.width() > 0) {
        font.setPixelSize(std::max(
            4, static_cast<int>(font.pixelSize() * nameBox.width() / metrics.horizontalAdvance(name))));
    }
    painter.setFont(font);
    painter.setPen(ToColor(c.text));
    painter.drawText(nameBox, Qt::AlignLeft | Qt::AlignVCenter, name);
}

void LogoPanel::mouseReleaseEvent(QMouseEvent* event) {
    // Only a release inside counts, so pressing and dragging off the logo cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClicked) {
        onClicked();
    }
}

}  // namespace dezimo
