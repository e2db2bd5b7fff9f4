/*
 * Computes the level-history graph's vertical scale, the records a drawing shows, both grids, the
 * column-to-time mapping and the slider bar as plain values. ComputeSection chooses the records
 * from the total, the plot width and the anchor that GraphAnchor keeps. LayOutSlider and
 * SliderAnchorAt read a GraphStatus, and GetTime and GetXPos a GraphMapping, both describing what
 * the last drawing showed. GraphAnchor is the only shared state, held in atomics so the slider,
 * the menu and the drawing may change it from different threads.
 */
#include "display/LeqGraphView.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace dezimo {

// --- Vertical scale ---

int EffectiveGraRange(int stored) {
    // A stored 0 or 20 gives 80; 21 stays 21.
    return stored <= 20 ? kDefaultGraRange : stored;
}

bool RangeChoiceEnabled(int range, int graGap) {
    // Only range 100 together with an upper limit of 80 dB or less is disabled.
    return range != 100 || graGap > 80;
}

bool RangeChoiceAccepted(int range, int graGap) {
    return RangeChoiceEnabled(range, graGap) && range <= graGap;
}

bool GapChoiceEnabled(int graGap, int range) {
    // Only upper limit 80 together with a range of 100 dB or more is disabled.
    return graGap != 80 || range < 100;
}

bool GapChoiceAccepted(int graGap, int range) {
    return GapChoiceEnabled(graGap, range) && graGap >= range;
}

double LevelScale::y(double level) const {
    const double floor = graGap - graRange;
    // With gap 140, range 80, top 0 and bottom 400 there are 5 px per dB and the floor is 60 dB,
    // so 100 dB lands at 400 - 40 × 5 = 200.
    if (!(level > floor)) {  // also NaN
        return bottom - 1.0;
    }
    return bottom - (level - floor) * pixelsPerDb();
}

double DbGridStep(int range) {
    switch (range) {
        case 40:
        case 60:
            return 10.0;
        case 120:
        case 140:
            return 25.0;
        default:
            return 20.0;
    }
}

std::vector<double> DbGridLevels(int graGap, int range) {
    const double step = DbGridStep(range);
    std::vector<double> levels;
    // Gap 140, range 80 and step 20 give 130, 110, 90 and 70; 50 is not above the floor of 60.
    for (double v = graGap - step / 2.0; v > graGap - range; v -= step) {
        levels.push_back(v);
    }
    return levels;
}

// --- Section ---

GraphSection ComputeSection(const SectionRequest& r) {
    GraphSection s;
    s.anchorAfter = r.anchor;
    s.mode = r.anchor == kAnchorFollow ? GraphMode::Follow : GraphMode::Section;
    // Nothing to show: first and count stay 0, with the mode already taken from the anchor.
    if (r.total <= 0 || r.width <= 0) {
        return s;
    }
    // The width is spread over one interval, e.g. 300 px over 60 records gives 5 px each; a block
    // near the end may hold fewer records than an interval.
    if (r.block && !r.drawAll) {
        const int perBlock = std::max(1, r.recordsPerBlock);
        s.mode = GraphMode::Block;
        s.pixelsPerRecord = static_cast<double>(r.width) / perBlock;
        s.first = std::clamp(r.blockFirst, 0, r.total);
        s.count = std::min(r.total - s.first, perBlock);
        return s;
    }
    if (r.drawAll) {
        s.count = r.total;
        s.pixelsPerRecord = static_cast<double>(r.width) / r.total;
        return s;
    }
    // The screen: one pixel per record.
    const int lastStart = std::max(0, r.total - r.width);
    // Following, the end marker, or an anchor past the last full screen show the newest records,
    // e.g. 1000 records on 300 px start at 700; any other negative anchor starts at 0.
    if (r.anchor == kAnchorFollow || r.anchor == kAnchorEnd || r.anchor > lastStart) {
        s.first = lastStart;
    } else {
        s.first = std::max(0, r.anchor);
    }
    s.count = std::min(r.width, r.total - s.first);
    // Only the end marker is resolved to a position; following keeps -1, so the next drawing moves
    // on with new records.
    if (r.anchor == kAnchorEnd) {
        s.anchorAfter = lastStart;
    }
    return s;
}

// --- Time axis ---

int EffectiveInterval(int storedSeconds) {
    return storedSeconds < 1 ? 60 : storedSeconds;
}

int TimeGridSeconds(int intervalSeconds, double pixelsPerRecord, bool blockView) {
    constexpr std::array kMinutes{1, 2, 5, 10, 15, 30, 60, 120, 240};
    constexpr double kMinGridPx = 50.0;
    const int interval = EffectiveInterval(intervalSeconds);
    // A span of seconds is divided into records and then multiplied by the pixels per record.
    const auto widthOf = [&](long long seconds) {
        return static_cast<double>(seconds) / interval * pixelsPerRecord;
    };
    // Ten years bound the doubling for a degenerate scale.
    constexpr long long kLongest = 10LL * 365 * 86'400;
    // The largest listed step is the fallback when none is wide enough. With 60 s records at 1 px
    // each, 60 minutes is the first step of at least 50 px, so the grid is 3600 s.
    long long step = kMinutes.back() * 60LL;
    for (const int minutes : kMinutes) {
        if (widthOf(minutes * 60LL) >= kMinGridPx) {
            step = minutes * 60LL;
            break;
        }
    }
    while (widthOf(step) < kMinGridPx && step < kLongest) {
        step *= 2;
    }
    // With 60 s records at 30 px each, 2 minutes already spans 60 px and is quartered to 30 s.
    if (blockView && pixelsPerRecord > 20.0) {
        step /= 4;
    } else if (blockView && pixelsPerRecord > 10.0) {
        step /= 2;
    }
    while (static_cast<double>(step) * pixelsPerRecord < 60.0 && step < kLongest) {
        step *= 2;
    }
    // Never below one second.
    return static_cast<int>(std::max(1LL, step));
}

namespace {

std::int64_t wholeSeconds(TDateTime t) {
    return floorDiv(unixMsFromDateTime(t), 1000);
}

std::string clockLabel(std::int64_t unixSeconds) {
    const DateTimeParts p = decodeDateTime(dateTimeFromUnixMs(unixSeconds * 1000));
    char text[16];
    if (p.second != 0) {
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", p.hour, p.minute, p.second);
    } else {
        std::snprintf(text, sizeof text, "%02d:%02d", p.hour, p.minute);
    }
    return text;
}

}  // namespace

std::vector<TimeGridLine> TimeGrid(TDateTime start, int intervalSeconds, double pixelsPerRecord, int width,
                                   bool blockView) {
    std::vector<TimeGridLine> lines;
    // NaN or a non-positive scale, or no width, give no lines; the negated comparison also catches
    // NaN.
    if (!(pixelsPerRecord > 0.0) || width <= 0) {
        return lines;
    }
    const int interval = EffectiveInterval(intervalSeconds);
    const std::int64_t step = TimeGridSeconds(interval, pixelsPerRecord, blockView);
    const std::int64_t first = wholeSeconds(start);
    for (std::int64_t t = -floorDiv(-first, step) * step;; t += step) {
        // The seconds since the first record are turned into records and then into pixels; a line
        // exactly on the right edge is still kept.
        const double x = static_cast<double>(t - first) / interval * pixelsPerRecord;
        if (x > width) {
            break;
        }
        lines.push_back({x, clockLabel(t)});
    }
    return lines;
}

// --- Mapping ---

TDateTime GraphMapping::graphStart() const {
    std::int64_t s = wholeSeconds(startIntern);
    // Only a start off a whole minute is pulled back by its seconds modulo the interval: 12:00:45
    // with 30 s records becomes 12:00:30, while 12:01:00 stays.
    const std::int64_t second = s - floorDiv(s, 60) * 60;
    if (second != 0) {
        s -= second % EffectiveInterval(intervalIntern);
    }
    return dateTimeFromUnixMs(s * 1000);
}

TDateTime GraphMapping::GetTime(int x) const {
    // Records per pixel turn the column into a record index: factor 2 and offset 40 map x 50 to
    // record 20; indices past drawRange × factor give 0.
    const long long i = std::llround(faktorIntern * (x - xOffsetPoints));
    if (i < 0 || i > std::llround(drawRange * faktorIntern)) {
        return 0.0;
    }
    return graphStart() + static_cast<double>(i * EffectiveInterval(intervalIntern)) * kOneSecond;
}

int GraphMapping::GetXPos(TDateTime t) const {
    const TDateTime start = graphStart();
    // NaN and times at or before the start give -1, as does a factor that is not positive.
    if (!(t > start) || !(faktorIntern > 0.0)) {
        return -1;
    }
    // Integer division truncates to the record the time lies in; dividing by records per pixel
    // then gives the column.
    const std::int64_t i = (wholeSeconds(t) - wholeSeconds(start)) / EffectiveInterval(intervalIntern);
    return static_cast<int>(std::llround(static_cast<double>(i) / faktorIntern)) + xOffsetPoints;
}

// --- Anchor ---

bool GraphAnchor::SetAntPos(int newPos) {
    m_block.store(false);
    // The block flag is cleared even when the anchor does not change; exchange writes the new
    // anchor and reads the old one in one atomic step.
    return m_antPos.exchange(newPos) != newPos;
}

void GraphAnchor::Move(int points, int shownFirst) {
    const int from = m_antPos.load();
    // While following (-1) or at the end marker (-2) the move starts from shownFirst: 700 and -50
    // give 650; a negative result becomes 0.
    SetAntPos(std::max(0, (from >= 0 ? from : shownFirst) + points));
}

void GraphAnchor::SettleEnd(int position) {
    int expected = kAnchorEnd;
    // Replaces only -2, so an anchor set elsewhere since the drawing is left as it is.
    m_antPos.compare_exchange_strong(expected, position);
}

// --- Slider ---

namespace {

double trackScale(const GraphStatus& status) {
    const int plotWidth = status.bmSize - status.bmLeft;
    // Track pixels per record, capped at 1: a 300 px plot and 1200 records give 0.25; no records
    // give 1.
    return status.total > 0 ? std::min(1.0, static_cast<double>(plotWidth) / status.total) : 1.0;
}

}  // namespace

SliderGeometry LayOutSlider(const GraphStatus& status, int margin, int barHeight) {
    SliderGeometry g;
    g.iconLeft = margin;
    g.iconSize = barHeight;
    g.trackY = barHeight / 2;
    g.trackStart = margin + status.bmLeft;
    const double r = trackScale(status);
    const auto at = [&](int records) { return g.trackStart + static_cast<int>(std::lround(records * r)); };
    g.shownStart = at(status.showStart);
    g.shownEnd = at(status.showEnd);
    // Never left of shownEnd, even when rounding puts the total before it.
    g.trackEnd = std::max(g.shownEnd, at(status.total));
    g.knobSize = static_cast<int>(std::lround(0.4 * barHeight));
    g.knob = status.status == GraphMode::Follow  ? KnobShape::Triangle
             : status.status == GraphMode::Block ? KnobShape::Square
                                                 : KnobShape::Circle;
    return g;
}

int SliderAnchorAt(int x, const GraphStatus& status, int margin) {
    const int plotWidth = status.bmSize - status.bmLeft;
    if (plotWidth <= 0) {
        return 0;
    }
    // The knob's x is scaled back to the record at the section's end, and the section length is
    // subtracted: margin 16, bmLeft 0, a 300 px plot, 1200 records and a 300-record section turn x
    // 166 into 600 - 300 = 300.
    const long long end =
        std::llround(static_cast<double>(x - margin - status.bmLeft) * status.total / plotWidth);
    return static_cast<int>(std::max(0LL, end - (status.showEnd - status.showStart)));
}

bool OnSliderKnob(int x, int y, const SliderGeometry& g) {
    // A square of 2 × knobSize + 1 pixels on each side, centred on the knob.
    return std::abs(x - g.shownEnd) <= g.knobSize && std::abs(y - g.trackY) <= g.knobSize;
}

}  // namespace dezimo
