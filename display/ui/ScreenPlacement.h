#pragma once
// Where the program's own windows go on the desktop: work areas of monitors, keeping a window
// fully on screen, and placing an information window at an anchor point. The geometry functions
// are pure; only the work-area look-ups ask Qt for the screens. User-interface thread.

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace dezimo {

// The available geometry (without panels and docks) of the monitor nearest `point`; an empty
// rectangle when there is no screen.
QRect WorkAreaNear(const QPoint& point);
// The work area of the monitor that shows `widget` (the primary monitor when it shows nothing).
QRect WorkAreaOf(const QWidget* widget);

// `window` limited to the size of `workArea` and moved so that it lies fully inside it.
QRect MoveFullyOnScreen(const QRect& window, const QRect& workArea);

// Moves `dialog`, at its current size, centred over the window of `owner` (centred in the work
// area of the owner's monitor while that window is hidden, or of the dialog's without an owner)
// and fully onto the screen.
void PlaceCentredOver(QWidget* dialog, const QWidget* owner);

// How (x, y) relates to an information window.
enum class InfoAnchor { TopLeft = 0, Centre = 1, BottomRight = 2 };

// Top-left corner of an information window of `size` placed at (x, y) by `anchor`. x < 0 centres
// it horizontally in the work area, y above the work area's top centres it vertically; then the
// window is kept inside the work area (a window larger than the work area keeps its top-left
// corner, with the title strip, on screen).
QPoint PlaceAnchored(int x, int y, InfoAnchor anchor, const QSize& size, const QRect& workArea);

}  // namespace dezimo
