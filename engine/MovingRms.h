#pragma once
// `MovingRms`: the moving sums of squared samples of one signal over the last second
// (kRmsHistory samples, the slow RMS) and the last 125 ms (kRmsFastSamples, the fast RMS), both
// from one history.
//
// Like `PeakWindow` it hands out its state as a `Run` for the calculator's loop over the
// samples. Per sample each sum gains the difference of the new square and the square leaving
// its window, in sample order.
//
// Thread affinity: the calculator's thread. Only the constructor allocates.

#include <algorithm>
#include <cstdint>
#include <vector>

namespace dezimo {

// Length of the RMS history: one second.
inline constexpr std::int32_t kRmsHistory = 48000;
// Length of the fast RMS window: 125 ms.
inline constexpr std::int32_t kRmsFastSamples = 6000;

class MovingRms {
public:
    MovingRms();

    // Empties both windows.
    void reset();

    // Samples until the history wraps: the longest run.
    std::int32_t runLimit() const { return kRmsHistory - std::max(m_add, m_remove); }

    struct Run {
        double* in;         // the run's squares go here, over the squares leaving the slow window
        const double* out;  // the squares leaving the fast window
        double slow;
        double fast;

        void push(std::int32_t j, double square) {
            slow += square - in[j];
            fast += square - out[j];
            in[j] = square;
        }
        // The slow sum only, for a signal whose fast value nobody reads.
        void pushSlow(std::int32_t j, double square) {
            slow += square - in[j];
            in[j] = square;
        }
    };
    Run beginRun() { return {m_history.data() + m_add, m_history.data() + m_remove, m_slow, m_fast}; }
    // Takes back a run of `length` samples (at most runLimit()).
    void endRun(const Run& run, std::int32_t length) {
        m_slow = run.slow;
        m_fast = run.fast;
        m_add = wrapped(m_add + length);
        m_remove = wrapped(m_remove + length);
    }

    // Linear RMS values; a sum that is not above 0 (rounding residue after silence) reads 0.
    double slowRms() const;
    double fastRms() const;
    double slowSum() const { return m_slow; }

private:
    static std::int32_t wrapped(std::int32_t index) { return index == kRmsHistory ? 0 : index; }

    std::vector<double> m_history;  // the last kRmsHistory squares, a ring
    std::int32_t m_add = 0;         // ring index of the next square and of the one leaving the slow window
    std::int32_t m_remove = kRmsHistory - kRmsFastSamples;  // ring index of the one leaving the fast window
    double m_slow = 0.0;                                    // sum of the squares of the last second
    double m_fast = 0.0;                                    // sum of the squares of the last 125 ms
};

}  // namespace dezimo
