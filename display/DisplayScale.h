#pragma once
// Sizes that scale with the display scale sf (pixels per inch of the window's monitor / 96) and
// the main window's arrangement rules that follow from them. Pure functions, any thread.

#include <cmath>

namespace dezimo {

// A length given in 96-dpi pixels, scaled and rounded to whole pixels.
inline int ScaledPx(double px, double sf) {
    return static_cast<int>(std::lround(px * sf));
}

// Pixel height of the standard dialog font (9 pt at 96 dpi with the program's 1.375 factor).
inline int DialogFontPx(double sf) {
    return ScaledPx(9.0 * 1.375, sf);
}

// Width of the main window's left part (the value fields). The right column takes a quarter of
// the window, but at least 320 scaled pixels (a window narrower than that has no value area).
inline int ValueAreaWidth(int windowWidth, double sf) {
    const int minRightColumn = ScaledPx(320.0, sf);
    const int quarter = static_cast<int>(std::lround(windowWidth * 0.25));
    if (minRightColumn < quarter) {
        return static_cast<int>(std::lround(windowWidth * 0.75));
    }
    return windowWidth > minRightColumn ? windowWidth - minRightColumn : 0;
}

// Height of the main window's top bar: it grows to take the menu bar's place while the menu bar
// is hidden, so its button stays easy to hit.
inline int TopBarHeight(bool menuShown, double sf) {
    return ScaledPx(menuShown ? 10.0 : 30.0, sf);
}

}  // namespace dezimo
