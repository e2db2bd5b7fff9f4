/*
 * A fixed-size clickable square that paints a colour held as a 0x00BBGGRR integer, framed in the
 * current palette's text colour. A left-button release inside it opens the colour dialog. A
 * confirmed choice goes through setColour, which stores it and repaints.
 */
#include "app/ui/options/ColourSquare.h"

#include <QColorDialog>
#include <QMouseEvent>
#include <QPainter>

#include "display/graph/GraphColourSets.h"
#include "display/ui/DisplayLayout.h"
#include "display/ui/UiScale.h"

namespace dezimo {
namespace {

constexpr int kSidePx = 28;

}  // namespace

ColourSquare::ColourSquare(const char* name, QWidget* parent) : QWidget(parent) {
    setObjectName(QString::fromLatin1(name));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ColourSquare::setColour(int bgr) {
    m_bgr = bgr;
    update();
}

QSize ColourSquare::sizeHint() const {
    // The side is 28 px times the screen scale, for example 42 px at scale 1.5.
    const int side = static_cast<int>(kSidePx * ScreenScale(this));
    return {side, side};
}

void ColourSquare::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), ColorFromBgr(m_bgr));
    painter.setPen(ToColor(CurrentPalette().text));
    // Shrinking by one pixel keeps the right and bottom edges of the frame inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void ColourSquare::mouseReleaseEvent(QMouseEvent* event) {
    // A release outside the square cancels the click, as it does on a button.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) {
        return;
    }
    const QColor chosen = QColorDialog::getColor(ColorFromBgr(m_bgr), this);
    // A cancelled dialog gives an invalid colour, so the old colour stays.
    if (chosen.isValid()) {
        setColour(BgrFromColor(chosen));
    }
}

}  // namespace dezimo
