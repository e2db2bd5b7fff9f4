/*
 * Implements the panel base: the line height from the bold program font, and a relayout and
 * repaint whenever the text size changes or the panel is resized.
 */
#include "display/ui/PanelWidget.h"

#include <QFontMetrics>
#include <algorithm>

#include "display/ui/DisplayLayout.h"
#include "display/ui/UiScale.h"

namespace dezimo {

int PanelLineHeight(int textPx) {
    // The leading is a sixth of the text size, at least one pixel: 12 px text adds 2 px.
    return QFontMetrics(ProgramFont(textPx, true)).height() + std::max(1, textPx / 6);
}

PanelWidget::PanelWidget(const char* name, QWidget* parent) : QWidget(parent) {
    setObjectName(QString::fromLatin1(name));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    connect(&DisplayLayout::instance(), &DisplayLayout::changed, this, [this] { update(); });
}

void PanelWidget::SetTextPx(int px) {
    // Sizes of zero or less are ignored. Relayout runs before update, so the repaint already uses
    // the new layout.
    if (px != m_textPx && px > 0) {
        m_textPx = px;
        updateGeometry();
        Relayout();
        update();
    }
}

QFont PanelWidget::PanelFont(bool bold) const {
    return ProgramFont(m_textPx, bold);
}

double PanelWidget::Scale() const {
    return ScreenScale(this);
}

void PanelWidget::resizeEvent(QResizeEvent*) {
    Relayout();
}

}  // namespace dezimo
