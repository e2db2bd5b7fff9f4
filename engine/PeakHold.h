#pragma once
// `PeakHold`: the held peak of the measuring channel between two reads. A reader takes the
// held value and clears it (WerteVars::PeakHold1); each pass raises it to the pass's largest
// window sum. With the peak and impulse windows the held value decays by e^(-1/12) per 25 ms
// pass instead of dropping after a read.
//
// Thread affinity: the calculator's thread, while it holds `csWerte`. No allocation.

#include <cstdint>

namespace dezimo {

class PeakHold {
public:
    // Starts over for a window of `peakSamples` samples.
    void reset(std::int32_t peakSamples);

    // The held value after a pass whose largest sum is `passMax`, from the value `held` the
    // readers left.
    double update(double held, double passMax);

private:
    bool m_decays = false;    // peak or impulse window
    double m_decaying = 0.0;  // the held value as it decays since it last rose
};

}  // namespace dezimo
