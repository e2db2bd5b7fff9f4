#pragma once
// The scroll arrows of the short lists (special events, completed intervals): an "up" icon at
// the top and a "down" icon at the bottom of the list's right edge, each round(22 × sf) wide,
// shown only when there are rows above or below; hovering highlights one. User-interface thread.

#include <QRect>

#include "display/ListScroll.h"

class QPainter;

namespace dezimo {

enum class ArrowPart { None, Up, Down };

class ScrollArrows {
public:
    // The list's rectangle and the display scale.
    void SetArea(const QRect& list, double sf);
    int Width() const { return m_width; }
    QRect UpRect() const;
    QRect DownRect() const;
    // The arrow at a point, only where the arrow is shown.
    ArrowPart At(const QPoint& point, const ListScroll& scroll) const;
    // A click at `point`: on a shown arrow it moves the list by one row and returns true; the
    // caller then repaints. Elsewhere nothing changes and it returns false.
    bool Click(const QPoint& point, ListScroll& scroll) const;
    void Paint(QPainter& painter, const ListScroll& scroll, ArrowPart hovered) const;

private:
    QRect m_list;
    int m_width = 22;
};

}  // namespace dezimo
