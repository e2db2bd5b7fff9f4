/*
 * Places the up and down arrows as squares at the top-right and bottom-right corners of the list
 * rectangle, hit-tests them and paints them. Hit testing and painting both consult ListScroll, so
 * an arrow that cannot scroll is neither drawn nor clickable. SetArea has to run before the
 * rectangles reflect the list.
 */
#include "display/ui/ScrollArrows.h"

#include <QPainter>

#include "display/DisplayScale.h"
#include "display/ui/DisplayLayout.h"
#include "display/ui/VectorIcons.h"

namespace dezimo {
namespace {

// Opacity of the highlight behind a hovered arrow.
constexpr int kHoverAlpha = 90;

}  // namespace

void ScrollArrows::SetArea(const QRect& list, double sf) {
    m_list = list;
    // The square's side follows the display scale: 22 px at scale 1, 33 px at 1.5.
    m_width = ScaledPx(22.0, sf);
}

QRect ScrollArrows::UpRect() const {
    // right() + 1 is the first column past the list, so the square ends on the list's last column.
    return {m_list.right() + 1 - m_width, m_list.top(), m_width, m_width};
}

QRect ScrollArrows::DownRect() const {
    return {m_list.right() + 1 - m_width, m_list.bottom() + 1 - m_width, m_width, m_width};
}

ArrowPart ScrollArrows::At(const QPoint& point, const ListScroll& scroll) const {
    // Up is tested first, so where both squares overlap in a very short list, the up arrow wins.
    if (scroll.CanScrollUp() && UpRect().contains(point)) {
        return ArrowPart::Up;
    }
    if (scroll.CanScrollDown() && DownRect().contains(point)) {
        return ArrowPart::Down;
    }
    return ArrowPart::None;
}

bool ScrollArrows::Click(const QPoint& point, ListScroll& scroll) const {
    switch (At(point, scroll)) {
        case ArrowPart::Up:
            scroll.ScrollUp();
            return true;
        case ArrowPart::Down:
            scroll.ScrollDown();
            return true;
        case ArrowPart::None:
            break;
    }
    return false;
}

void ScrollArrows::Paint(QPainter& painter, const ListScroll& scroll, ArrowPart hovered) const {
    const LayoutPalette& colours = CurrentPalette();
    const qreal dpr = painter.device()->devicePixelRatioF();
    // The hover highlight goes beneath the icon, and the icon is recoloured to the text colour at
    // the device pixel ratio.
    const auto draw = [&](ArrowPart part, const QRect& rect, VectorIcon icon) {
        if (hovered == part) {
            painter.fillRect(rect, ToColor(colours.accent, kHoverAlpha));
        }
        painter.drawPixmap(rect.topLeft(), RecolouredIcon(icon, ToColor(colours.text), m_width, dpr));
    };
    if (scroll.CanScrollUp()) {
        draw(ArrowPart::Up, UpRect(), VectorIcon::Up);
    }
    if (scroll.CanScrollDown()) {
        draw(ArrowPart::Down, DownRect(), VectorIcon::Down);
    }
}

}  // namespace dezimo
