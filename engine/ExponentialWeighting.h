#pragma once
// `ExponentialWeighting`: the exponential time weightings F, S and I of IEC 61672-1 on the squared
// samples of one channel, and the largest weighted value within the current pass. It stands in
// for `PeakWindow` when the peak slot uses one of the kPeakWeightingIec codes.
//
// F and S are one-pole low-passes of the squares with the time constants 125 ms and 1 s. I
// follows the squares with 35 ms and holds the result in a peak detector that falls with 1.5 s
// (2.9 dB/s) while the averaged square stays below the held value. Per sample, with T = 1/48 kHz:
//
//   mean = e^(-T/tau) * mean + (1 - e^(-T/tau)) * square
//   held = max(mean, held * e^(-T/1.5 s))      (I; F and S have no detector: held = mean)
//
// The values are mean squares relative to full scale: a value v reads 10*log10(v) plus the
// slot's offset, like a moving window's sum divided by its length.
//
// The interface follows `PeakWindow`, so that the calculator's per-sample loop takes either: the
// state goes out as a `Run` kept in registers by that loop and comes back through `endRun`.
//
// Thread affinity: the calculator's thread. No allocation.

#include <algorithm>
#include <cstdint>
#include <limits>

namespace dezimo {

class ExponentialWeighting {
public:
    // Starts from silence with the weighting `code`, one of the kPeakWeightingIec codes.
    void reset(int code);

    // A pass starts: the pass maximum begins at 0.
    void startPass() { m_passMax = 0.0; }
    // The largest weighted value since startPass.
    double passMax() const { return m_passMax; }

    // Any number of samples fits a run.
    static std::int32_t runLimit() { return std::numeric_limits<std::int32_t>::max(); }

    struct Run {
        double keep;   // e^(-T/tau)
        double gain;   // 1 - e^(-T/tau)
        double decay;  // the held value's factor per sample; 0 without a detector
        double mean;   // the averaged square
        double held;   // the weighted value
        double max;

        // `j`, the sample's index within the run, is not needed here.
        void push(std::int32_t /*j*/, double square) {
            mean = keep * mean + gain * square;
            held = std::max(mean, held * decay);
            max = std::max(max, held);
        }
    };
    Run beginRun() const { return {m_keep, m_gain, m_decay, m_mean, m_held, m_passMax}; }
    void endRun(const Run& run, std::int32_t length);

private:
    double m_keep = 0.0;
    double m_gain = 0.0;
    double m_decay = 0.0;
    double m_mean = 0.0;
    double m_held = 0.0;
    double m_passMax = 0.0;
};

}  // namespace dezimo
