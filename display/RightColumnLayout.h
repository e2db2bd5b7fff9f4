#pragma once
// Where the panels of the main window's right column go: the input meter and the peak display
// side by side at the top, the special events below them down to the logo, the logo directly
// above the lower value area, the limits and maxima below the logo, and the completed intervals
// from there to the bottom. Also the text size of the column, which grows with the window so the
// panels stay readable from a metre away like the values beside them. Lengths are pixels.
// Pure functions, any thread.

#include "display/FieldGeometry.h"

namespace dezimo {

struct RightColumnRects {
    FieldRect meter;
    FieldRect peak;
    FieldRect events;
    FieldRect logo;
    FieldRect limits;
    FieldRect intervals;
};

// Text height of the column's panels: 12 px × sf at least; beyond that a twentieth of the
// column's width or a 45th of its height, whichever is smaller (14 px in a 1280 × 720 window,
// 22 px at 1920 × 1080), so the text grows with the window as the values do.
int PanelFontPx(int columnWidth, int columnHeight, double sf);

// Lines the limits panel needs: event name, location and two per slot block.
inline constexpr int kLimitsPanelLines = 8;

// `lowerAreaTop` is where the lower value area starts (the logo's bottom); `lineHeight` the
// height of one text line of the column's font.
RightColumnRects LayOutRightColumn(int width, int height, int lowerAreaTop, int lineHeight, double sf);

}  // namespace dezimo
