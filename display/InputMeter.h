#pragma once
// The input level meter of the main window without its drawing: the 27 segments with their
// thresholds and scale labels, which segment is lit by the peak and by the RMS and in which
// colour, the faint bottom segment of a silent input, the range marked as too low during a
// correction-factor measurement, the clip latch, and the meter's geometry. Levels are linear
// amplitudes relative to full scale (1.0 = 0 dBFS), as the meter thread gives them. Pure
// functions and a small value type, any thread.

#include <array>
#include <string_view>
#include <utility>
#include <vector>

namespace dezimo {

inline constexpr int kMeterSegments = 27;

struct MeterSegment {
    double dbfs;             // the segment lights when the level is above this threshold
    std::string_view label;  // scale label, empty when the segment has none
};

// Segment 0 is the top ("CLIP" at -0.5 dBFS), segment 26 the bottom (-80 dBFS).
const std::array<MeterSegment, kMeterSegments>& MeterScale();
// A segment's threshold as a linear amplitude: 10^(dBFS / 20).
double SegmentThreshold(int segment);

enum class SegmentLight {
    Off,  // background
    Green,
    Yellow,
    Red,
    FaintGreen,  // the bottom segment while nothing is lit: the meter is alive
};

// One column from the top down: until the peak has lit a segment, a segment lights when its
// threshold is below the peak (red for 0, yellow for 1..5, green below); after the first lit
// segment the rest light when their threshold is below the RMS (red for 0, yellow for 1..3,
// green below). When the peak lights nothing, the bottom segment is faint green.
std::array<SegmentLight, kMeterSegments> LightColumn(double peak, double rms);

// Unlit segments whose threshold lies at or below the minimum level of a correction-factor
// measurement (linear): the range too low for a valid correction.
std::array<bool, kMeterSegments> TooLowForCorrection(const std::array<SegmentLight, kMeterSegments>& lights,
                                                     double minimumLinear);

// `vuClip`: set when the measurement channel's peak exceeds the top threshold, cleared when it
// falls to the threshold or below.
class ClipLatch {
public:
    // True only at the update that sets the latch (the window then comes to the front once).
    bool Update(double peak);
    bool Clipped() const { return m_clipped; }

private:
    bool m_clipped = false;
};

// Geometry: the meter is 6 m wide (m = round(16 × sf)); each of the 27 equal steps (truncated)
// draws its segment in the upper 30 %.
int MeterWidth(double sf);
int MeterStep(int meterHeight);
int SegmentHeight(int step);
// Horizontal spans [left, right) of the columns: one over the full width, or for two
// microphones 0..45 % and 55..100 %.
std::vector<std::pair<int, int>> MeterColumnSpans(int width, bool twoMicrophones);
// Which segments get their scale label drawn: a label of `labelHeight` centred on its segment is
// skipped when it would overlap the previous label drawn.
std::array<bool, kMeterSegments> ShownScaleLabels(int step, int labelHeight);

// Whether the reference channel's column is on the right. `arrangement` is the basic setting's
// text id (483 by function: measurement left, 484 reference left, 485 by input channel, where
// the lower input number is on the left).
bool ReferenceOnRight(bool twoInputsUsed, int arrangement, int measurementChannel, int referenceChannel);

}  // namespace dezimo
