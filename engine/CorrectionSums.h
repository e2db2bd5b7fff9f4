#pragma once
// `CorrectionSums`: the correction comparison. While it is requested, the calculator sums the
// squares of the A-, C- and Z-weighted samples of the measuring channel (and of channel 2 with
// two microphones) and publishes a snapshot of the sums at the end of each pass; the results are
// linear RMS values relative to full scale, 0 while nothing was collected.
//
// A request takes effect at the end of the next pass, which starts the sums over: the samples
// from the following pass on are collected. A withdrawn request keeps the last snapshot.
//
// Thread affinity: `request`, `cancel`, `publish` and the results need `csWerte` held by the
// caller (any thread); `collecting` and `collect` run on the calculator's thread.

#include <cstdint>

#include "engine/SlotSignals.h"

namespace dezimo {

struct WeightedRms {
    double a = 0.0;
    double c = 0.0;
    double z = 0.0;
};

class CorrectionSums {
public:
    void request(bool on) { m_requested = on; }
    // At a reset: no request and no collection.
    void cancel();

    bool collecting() const { return m_collecting; }
    void collect(const WeightedChannel& channel1, const WeightedChannel& channel2, std::int32_t count,
                 bool secondChannel);
    // End of a pass: takes over the request and publishes the sums.
    void publish();

    WeightedRms measuringChannel() const;
    WeightedRms secondChannel() const;

private:
    struct Sums {
        double a1 = 0.0, c1 = 0.0, z1 = 0.0;  // channel 1
        double a2 = 0.0, c2 = 0.0, z2 = 0.0;  // channel 2
        std::int64_t count = 0;               // samples per channel
    };
    static WeightedRms rms(double a, double c, double z, std::int64_t count);

    Sums m_sums;                // calculator thread
    bool m_collecting = false;  // calculator thread
    Sums m_published;           // under csWerte
    bool m_requested = false;   // under csWerte
};

}  // namespace dezimo
