/*
 * Converts colours between the settings form (0x00BBGGRR) and QColor, and builds the graph's
 * colour set. On screen, the surroundings and limit band come from the layout palette and the
 * curves from the graph settings. In print, the plot is white with a black frame, and the curves
 * take the report's colours.
 */
#include "display/graph/GraphColourSets.h"

#include "display/Palette.h"

namespace dezimo {
namespace {

QColor fromRgb(Rgb rgb) {
    // Palette values are 0xRRGGBB, the reverse byte order of the settings: 0x123456 gives red
    // 0x12, green 0x34, blue 0x56.
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

}  // namespace

QColor ColorFromBgr(int bgr) {
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

int BgrFromColor(const QColor& colour) {
    return colour.red() | (colour.green() << 8) | (colour.blue() << 16);
}

GraphColours ScreenGraphColours(int layoutId, const GraphSettings& graph) {
    const LayoutPalette& palette = PaletteOf(layoutId);
    GraphColours c;
    c.background = fromRgb(palette.background);
    c.field = fromRgb(palette.neutralField);
    // A default QColor is invalid, and DrawDirect draws the frame only for a valid colour.
    c.frame = layoutId == kLayoutSunny ? QColor() : fromRgb(palette.frame);
    c.label = ColorFromBgr(graph.colourLabel);
    c.leq = ColorFromBgr(graph.colourLeq);
    c.leqShort = ColorFromBgr(graph.colourLeqK);
    c.peak = ColorFromBgr(graph.colourPeak);
    c.leqPercent = ColorFromBgr(graph.colourLeqP);
    c.limitBand = fromRgb(palette.stateLimit);
    return c;
}

GraphColours PrintGraphColours(const ReportSettings& report, const GraphSettings& graph) {
    GraphColours c;
    c.background = Qt::white;
    c.field = Qt::white;
    c.frame = Qt::black;
    c.label = ColorFromBgr(report.colourGrid);
    c.leq = ColorFromBgr(report.colourLeq);
    c.leqShort = ColorFromBgr(report.colourLeqK);
    c.peak = ColorFromBgr(report.colourPeak);
    c.leqPercent = ColorFromBgr(graph.colourLeqP);  // the report keeps no print colour of its own
    // Paper takes the Sunny limit colour whatever layout is on screen.
    c.limitBand = fromRgb(kSunnyPalette.stateLimit);
    return c;
}

}  // namespace dezimo
