#pragma once
// The level-history graph without drawing: which value records a drawing shows and where, the
// vertical scale and its grid, the time grid, the mapping between pixel columns and times, the
// view anchor, and the slider bar under the graph. Positions are pixels of the graph's bitmap
// (x = 0 at its left edge; the plot starts at the left margin `deltaL`). Pure values; the view
// anchor `GraphAnchor` may be used from any thread.

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "common/DateTime.h"

namespace dezimo {

// --- Vertical scale ---

// A stored range of 20 dB or less (an old or empty record) is shown, and written back, as 80 dB.
inline constexpr int kDefaultGraRange = 80;
int EffectiveGraRange(int stored);
// Choices of the popup menu: the 100 dB range needs an upper limit above 80 dB and no range may
// exceed the upper limit; the 80 dB upper limit needs a range below 100 dB and no upper limit
// may lie below the range.
bool RangeChoiceEnabled(int range, int graGap);
bool RangeChoiceAccepted(int range, int graGap);
bool GapChoiceEnabled(int graGap, int range);
bool GapChoiceAccepted(int graGap, int range);

// dB per pixel row: the plot from `top` to `bottom` spans `GraGap - GraRange` .. `GraGap`.
struct LevelScale {
    double top = 0.0;
    double bottom = 0.0;
    int graGap = 140;
    int graRange = 80;

    double pixelsPerDb() const { return (bottom - top) / graRange; }
    // Levels at or below the bottom edge sit one pixel above it.
    double y(double level) const;
};

// Levels of the horizontal grid lines, top down: half a step below the top edge, then every
// step while above the bottom edge. Steps: 10 dB for ranges 40 and 60, 25 dB for 120 and 140,
// 20 dB otherwise.
double DbGridStep(int range);
std::vector<double> DbGridLevels(int graGap, int range);

// --- Section of the records a drawing shows ---

// The view anchor `antPos`.
inline constexpr int kAnchorFollow = -1;  // the newest records, scrolling along
inline constexpr int kAnchorEnd = -2;     // the newest records once, then fixed there

// `TGraphStatus::status`; the numbers are those the report reads.
enum class GraphMode { Follow = 0, Block = 1, Section = 2 };

struct SectionRequest {
    int total = 0;  // value records of the measurement
    int width = 0;  // plot width in pixels
    int anchor = kAnchorFollow;
    bool drawAll = false;  // all records spread over the width (report)
    // Block view: requested, the regulation has fixed intervals and not drawAll. Then the plot
    // spans one interval of `recordsPerBlock` records, starting with record `blockFirst`.
    bool block = false;
    int blockFirst = 0;
    int recordsPerBlock = 1;
};

struct GraphSection {
    GraphMode mode = GraphMode::Follow;
    int first = 0;  // first drawn record
    int count = 0;  // records drawn
    double pixelsPerRecord = 1.0;
    int anchorAfter = kAnchorFollow;  // the anchor after this drawing (-2 becomes a position)

    int end() const { return first + count; }
    // x of a record relative to the plot's left edge.
    double x(int record) const { return (record - first) * pixelsPerRecord; }
};

GraphSection ComputeSection(const SectionRequest& request);

// --- Time axis ---

// Seconds between vertical grid lines: the first of 1, 2, 5, 10, 15, 30, 60, 120, 240 minutes
// (doubling beyond) at least 50 pixels wide; in the block view a quarter of it when a record is
// wider than 20 pixels, half when wider than 10; doubled while the grid step times the pixels
// per record stays below 60.
int TimeGridSeconds(int intervalSeconds, double pixelsPerRecord, bool blockView);

struct TimeGridLine {
    double x = 0.0;     // relative to the plot's left edge
    std::string label;  // "HH:MM", or "HH:MM:SS" when the seconds are not zero
};
// The lines on whole multiples of the step in clock time, from the time of the first record
// `start` over `width` pixels.
std::vector<TimeGridLine> TimeGrid(TDateTime start, int intervalSeconds, double pixelsPerRecord, int width,
                                   bool blockView);

// Seconds per value record as a drawing uses them: 60 when the record holds less than 1.
int EffectiveInterval(int storedSeconds);

// --- Pixel columns and times of the last drawing ---

struct GraphMapping {
    TDateTime startIntern = 0.0;  // time of the first drawn record
    double faktorIntern = 1.0;    // records per pixel
    int intervalIntern = 60;      // seconds per record
    int drawRange = 0;            // plot width in pixels
    int xOffsetPoints = 0;        // left plot edge in pixels
    bool blockIntern = false;

    // startIntern without milliseconds and its seconds rounded down to a multiple of the interval.
    TDateTime graphStart() const;
    // Time of the record under column x; 0 outside the drawn range.
    TDateTime GetTime(int x) const;
    // Column of a time; -1 when it is not after the graph start.
    int GetXPos(TDateTime t) const;
};

// What the last drawing showed, for the slider bar and the report.
struct GraphStatus {
    GraphMode status = GraphMode::Follow;
    int total = 0;
    int showStart = 0;
    int showEnd = 0;  // one past the last drawn record
    int bmSize = 0;   // bitmap width
    int bmLeft = 0;   // left plot edge
};

// The view anchor `antPos` and the block switch, shared by the slider, the menu and the
// drawing (atomics: any thread).
class GraphAnchor {
public:
    int GetAntPos() const { return m_antPos.load(); }
    // False when the position did not change. Switches the block view off.
    bool SetAntPos(int newPos);
    void AntStart() { SetAntPos(kAnchorFollow); }
    void AntEnd() { SetAntPos(kAnchorEnd); }
    // Moves the section by `points` records (negative: back) from the anchor, or from
    // `shownFirst` (the first record drawn last) while following or going to the end; never
    // below 0. Switches the block view off.
    void Move(int points, int shownFirst);
    // After a drawing: an anchor of -2 becomes the position the drawing jumped to.
    void SettleEnd(int position);

    bool GetBlock() const { return m_block.load(); }
    void SetBlock(bool useBlock) { m_block.store(useBlock); }

private:
    std::atomic<int> m_antPos{kAnchorFollow};
    std::atomic<bool> m_block{false};
};

// --- Slider bar under the graph ---

enum class KnobShape { Triangle, Square, Circle };

struct SliderGeometry {
    int iconLeft = 0, iconSize = 0;  // the square set-up icon
    int trackY = 0;
    int trackStart = 0;  // x where the record sequence begins (under the plot's left edge)
    int shownStart = 0;  // the shown section, drawn in the accent colour
    int shownEnd = 0;
    int trackEnd = 0;  // right end of the part after the section; == shownEnd when all fit
    int knobSize = 0;  // 40 % of the bar height, centred on (shownEnd, trackY)
    KnobShape knob = KnobShape::Triangle;
};

// `margin` is m, the x where the graph's bitmap begins in the window.
SliderGeometry LayOutSlider(const GraphStatus& status, int margin, int barHeight);
// The anchor for the knob dragged to x: the section then ends under x. Never below 0.
int SliderAnchorAt(int x, const GraphStatus& status, int margin);
// Whether x, y lies on the knob (a square around it, a little larger for the finger).
bool OnSliderKnob(int x, int y, const SliderGeometry& geometry);

}  // namespace dezimo
