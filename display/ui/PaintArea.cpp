/*
 * Paints only through the owner's onPaint callback; without one, a paint event draws nothing.
 */
#include "display/ui/PaintArea.h"

#include <QPainter>

namespace dezimo {

void PaintArea::paintEvent(QPaintEvent*) {
    if (onPaint) {
        QPainter painter(this);
        onPaint(painter);
    }
}

}  // namespace dezimo
