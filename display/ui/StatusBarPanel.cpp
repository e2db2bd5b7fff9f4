/*
 * Draws the status bar and turns a click on its battery icon into the onBatteryClicked callback.
 * SetStatusText and SetOnBattery store state and request a repaint only when something changed.
 * paintEvent reads that state back, asks PlaceStatusTexts where the three texts go, and elides
 * each text to its slot. BatteryRect serves both painting and mouseReleaseEvent, so the drawn icon
 * and the clickable area always match.
 */
#include "display/ui/StatusBarPanel.h"

#include <QMouseEvent>
#include <QPainter>

#include "display/DisplayScale.h"
#include "display/ui/DisplayLayout.h"
#include "display/ui/VectorIcons.h"

namespace dezimo {

StatusBarPanel::StatusBarPanel(QWidget* parent) : PanelWidget("pbStatus", parent) {
    // A fixed vertical policy keeps the bar at its hinted height however the window is resized.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize StatusBarPanel::sizeHint() const {
    return {200, LineHeight() + ScaledPx(6.0, Scale())};
}

void StatusBarPanel::SetStatusText(const QString& text, int index) {
    // Set reports whether the stored text changed, so repeating the same text neither repaints nor
    // counts.
    if (m_texts.Set(text.toStdString(), index)) {
        ++m_repaints;
        update();
    }
}

QString StatusBarPanel::StatusText(int index) const {
    return index >= 0 && index < kStatusTextCount ? QString::fromStdString(m_texts.Text(index)) : QString();
}

void StatusBarPanel::SetOnBattery(bool onBattery) {
    if (onBattery != m_onBattery) {
        m_onBattery = onBattery;
        update();
    }
}

QRect StatusBarPanel::BatteryRect() const {
    // While on mains an empty rectangle makes paintEvent skip the icon and no click lands inside
    // it.
    if (!m_onBattery) {
        return {};
    }
    // The icon is square, 24 × scale but never taller than the bar, vertically centred and 4 ×
    // scale from the left edge.
    const int size = std::min(height(), ScaledPx(24.0, Scale()));
    return {ScaledPx(4.0, Scale()), (height() - size) / 2, size, size};
}

void StatusBarPanel::paintEvent(QPaintEvent*) {
    const LayoutPalette& c = CurrentPalette();
    QPainter painter(this);
    painter.fillRect(rect(), ToColor(c.background));
    painter.setPen(ToColor(c.secondaryText));
    painter.drawLine(0, 0, width(), 0);
    const QRect battery = BatteryRect();
    if (!battery.isEmpty()) {
        painter.drawPixmap(battery.topLeft(), RecolouredIcon(VectorIcon::Battery, ToColor(c.stateLimit),
                                                             battery.width(), devicePixelRatioF()));
    }
    painter.setFont(PanelFont());
    painter.setPen(ToColor(c.text));
    const QFontMetrics metrics(PanelFont());
    const QString left = StatusText(0);
    const QString centre = StatusText(1);
    const QString right = StatusText(2);
    const StatusBarPlacement p = PlaceStatusTexts(
        width(), battery.isEmpty() ? 0 : battery.right() + 1, metrics.horizontalAdvance(left),
        metrics.horizontalAdvance(centre), metrics.horizontalAdvance(right), ScaledPx(8.0, Scale()));
    const auto draw = [&](double x, double w, const QString& text) {
        const int width = static_cast<int>(w);
        // The width was truncated to int, so one pixel is given back to both the rectangle and the
        // elision.
        painter.drawText(QRect(static_cast<int>(x), 0, width + 1, height()), Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(text, Qt::ElideRight, width + 1));
    };
    // The left text runs up to the next text shown.
    const double leftEnd = !centre.isEmpty() ? p.centreX : !right.isEmpty() ? p.rightX : width();
    // For example, at scale 1 with the centre text empty and the right one at 600, a left text
    // starting at 30 gets 600 − 30 − 8 = 562 pixels.
    draw(p.leftX, std::max(0.0, leftEnd - p.leftX - ScaledPx(8.0, Scale())), left);
    draw(p.centreX, p.centreWidth, centre);
    draw(p.rightX, p.rightWidth, right);
}

void StatusBarPanel::mouseReleaseEvent(QMouseEvent* event) {
    // onBatteryClicked may be unset, so it is tested before the call.
    if (event->button() == Qt::LeftButton && BatteryRect().contains(event->position().toPoint()) &&
        onBatteryClicked) {
        onBatteryClicked();
    }
}

}  // namespace dezimo
