/*
 * Derives the level meter's lit segments, colours, labels and layout from one fixed table of 27
 * dBFS thresholds ordered from the top down. SegmentThreshold turns each entry once into a linear
 * amplitude and keeps it. LightColumn, TooLowForCorrection and ClipLatch compare the caller's
 * linear levels with those values, so the table order is also the drawing order. The geometry
 * helpers and ShownScaleLabels work in whole pixels from the step that MeterStep derives from the
 * meter height.
 */
#include "display/InputMeter.h"

#include <algorithm>
#include <cmath>

#include "display/DisplayScale.h"

namespace dezimo {
namespace {

// Thresholds fall strictly from top to bottom; LightColumn takes the first segment below the peak
// as the top of the lit bar.
constexpr std::array<MeterSegment, kMeterSegments> kScale{{
    {-0.5, "CLIP"}, {-3.0, ""},  {-6.0, "-6"},   {-8.0, ""},  {-10.0, "-10"}, {-12.0, ""},
    {-14.0, "-14"}, {-16.0, ""}, {-18.0, "-18"}, {-20.0, ""}, {-22.0, "-22"}, {-24.0, ""},
    {-26.0, "-26"}, {-28.0, ""}, {-30.0, "-30"}, {-32.5, ""}, {-35.0, "-35"}, {-37.5, ""},
    {-40.0, "-40"}, {-45.0, ""}, {-50.0, "-50"}, {-55.0, ""}, {-60.0, "-60"}, {-65.0, ""},
    {-70.0, "-70"}, {-75.0, ""}, {-80.0, "-80"},
}};

// Arrangement settings of the meter columns (basic settings).
constexpr int kArrangementReferenceLeft = 484;
constexpr int kArrangementByChannel = 485;

// Colours of the peak and of the RMS: the RMS turns green sooner below the top.
constexpr int kLastYellowByPeak = 5;
constexpr int kLastYellowByRms = 3;

// Segment 0 is red in both passes; segment 4, for example, is yellow when lit by the peak (last
// yellow 5) but green when lit by the RMS (last yellow 3).
SegmentLight colourOf(int segment, int lastYellow) {
    if (segment == 0) {
        return SegmentLight::Red;
    }
    return segment <= lastYellow ? SegmentLight::Yellow : SegmentLight::Green;
}

std::array<double, kMeterSegments> thresholds() {
    std::array<double, kMeterSegments> t{};
    for (int i = 0; i < kMeterSegments; ++i) {
        t[static_cast<std::size_t>(i)] = std::pow(10.0, kScale[static_cast<std::size_t>(i)].dbfs / 20.0);
    }
    return t;
}

}  // namespace

const std::array<MeterSegment, kMeterSegments>& MeterScale() {
    return kScale;
}

double SegmentThreshold(int segment) {
    // Computed once, on the first call; segment must lie in 0..26 because it indexes the array
    // directly.
    static const std::array<double, kMeterSegments> kThresholds = thresholds();
    return kThresholds[static_cast<std::size_t>(segment)];
}

std::array<SegmentLight, kMeterSegments> LightColumn(double peak, double rms) {
    std::array<SegmentLight, kMeterSegments> lights{};
    bool peakLit = false;
    for (int i = 0; i < kMeterSegments; ++i) {
        const double threshold = SegmentThreshold(i);
        SegmentLight& light = lights[static_cast<std::size_t>(i)];
        // Segments above the peak stay Off. Only the first segment below the peak gets the peak
        // colour, and each lower one is judged by the RMS: a peak of 0.5 (about -6 dBFS) stays
        // under segment 2's 0.501, so segment 3 is lit yellow by the peak.
        if (!peakLit) {
            if (threshold < peak) {
                light = colourOf(i, kLastYellowByPeak);
                peakLit = true;
            }
        } else if (threshold < rms) {
            light = colourOf(i, kLastYellowByRms);
        }
    }
    // A peak of 0 or NaN lights nothing, and then the RMS is never tested, so only the faint
    // bottom segment shows.
    if (!peakLit) {
        lights.back() = SegmentLight::FaintGreen;
    }
    return lights;
}

std::array<bool, kMeterSegments> TooLowForCorrection(const std::array<SegmentLight, kMeterSegments>& lights,
                                                     double minimumLinear) {
    std::array<bool, kMeterSegments> marked{};
    for (int i = 0; i < kMeterSegments; ++i) {
        const auto index = static_cast<std::size_t>(i);
        // A faintly lit bottom segment still counts as unlit here.
        const bool unlit = lights[index] == SegmentLight::Off || lights[index] == SegmentLight::FaintGreen;
        marked[index] = unlit && SegmentThreshold(i) <= minimumLinear;
    }
    return marked;
}

bool ClipLatch::Update(double peak) {
    // The latch follows the level at every update: it clears as soon as the peak is at or below
    // about 0.944 (-0.5 dBFS) and can set again on the next rise.
    const bool above = peak > SegmentThreshold(0);
    const bool sets = above && !m_clipped;
    m_clipped = above;
    return sets;
}

int MeterWidth(double sf) {
    return 6 * ScaledPx(16.0, sf);
}

int MeterStep(int meterHeight) {
    // Integer division truncates: a 300 px meter gives 11 px steps, leaving 3 px unused at the
    // bottom.
    return meterHeight > 0 ? meterHeight / kMeterSegments : 0;
}

int SegmentHeight(int step) {
    // At least one pixel tall; a step of 11 gives round(3.3) = 3.
    return std::max(1, static_cast<int>(std::lround(0.3 * step)));
}

std::vector<std::pair<int, int>> MeterColumnSpans(int width, bool twoMicrophones) {
    if (!twoMicrophones) {
        return {{0, width}};
    }
    // Width 200 gives [0, 90) and [110, 200), a 10 % gap between the columns.
    const auto at = [width](double share) { return static_cast<int>(std::lround(width * share)); };
    return {{0, at(0.45)}, {at(0.55), width}};
}

std::array<bool, kMeterSegments> ShownScaleLabels(int step, int labelHeight) {
    std::array<bool, kMeterSegments> shown{};
    bool any = false;
    double previousBottom = 0.0;
    for (int i = 0; i < kMeterSegments; ++i) {
        if (kScale[static_cast<std::size_t>(i)].label.empty()) {
            continue;
        }
        // Labels are placed top down and compared only with the last drawn one, so the first label
        // is always shown; with step 11 and label height 14, "CLIP" ends at 8.5 and "-6" starts at
        // 16.5, so both show.
        const double centre = i * step + SegmentHeight(step) / 2.0;
        const double top = centre - labelHeight / 2.0;
        if (any && top < previousBottom) {
            continue;
        }
        shown[static_cast<std::size_t>(i)] = true;
        any = true;
        previousBottom = top + labelHeight;
    }
    return shown;
}

bool ReferenceOnRight(bool twoInputsUsed, int arrangement, int measurementChannel, int referenceChannel) {
    // A single input, or any arrangement other than 484 and 485 (such as 483), puts the reference
    // on the right.
    if (!twoInputsUsed) {
        return true;
    }
    if (arrangement == kArrangementReferenceLeft) {
        return false;
    }
    if (arrangement == kArrangementByChannel) {
        // Equal channel numbers put the reference on the left.
        return referenceChannel > measurementChannel;
    }
    return true;
}

}  // namespace dezimo
