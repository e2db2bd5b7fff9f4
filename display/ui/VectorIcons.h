#pragma once
// The program's vector icons (SVG, compiled into the library) rendered in any colour: the layout
// recolours them with its text colour. User-interface thread.

#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace dezimo {

enum class VectorIcon {
    Close,  // the close cross of the title strips
    Eye,    // the preview indicator of the value fields
    Up,     // scroll arrows of the short lists
    Down,
    Menu,     // the top bar: show the menu bar
    Stop,     // the top bar: end the measurement
    Start,    // the top bar: start a measurement ("Pfeil_Rechts")
    Battery,  // the status bar while the computer runs on battery
};

// The icon as a square pixmap of sizePx logical pixels (sizePx × dpr device pixels), every
// drawn pixel in `colour` with the icon's own coverage as alpha. Results are cached.
QPixmap RecolouredIcon(VectorIcon icon, const QColor& colour, int sizePx, qreal devicePixelRatio = 1.0);

// The program's own multi-coloured icon (window and tray icon).
QIcon ProgramIcon();

}  // namespace dezimo
