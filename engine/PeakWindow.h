#pragma once
// `PeakWindow`: the moving sum of squared samples over the last `length` samples behind the peak
// and time-weighted level of one channel (2 samples peak, 1680 impulse, 6000 fast, 48000 slow,
// at most kPeakHistory), and the largest sum within the current pass.
//
// The calculator runs all its moving sums in one loop over the samples, so the window hands
// out its state as a `Run`: a copy for a stretch of samples that ends before the history wraps,
// kept in registers by that loop and stored back by `endRun`. Per sample the sum gains the
// difference of the new square and the square leaving the window, in sample order.
//
// Thread affinity: the calculator's thread. Only the constructor allocates.

#include <algorithm>
#include <cstdint>
#include <vector>

namespace dezimo {

// Length of the peak history in samples: the longest window.
inline constexpr std::int32_t kPeakHistory = 262144;

class PeakWindow {
public:
    PeakWindow();

    // Empties the window and sets its length in samples, 1 to kPeakHistory.
    void reset(std::int32_t length);

    // A pass starts: the pass maximum begins at 0.
    void startPass() { m_passMax = 0.0; }
    // The largest sum since startPass.
    double passMax() const { return m_passMax; }

    // Samples until the history wraps: the longest run.
    std::int32_t runLimit() const { return kPeakHistory - std::max(m_add, m_remove); }

    struct Run {
        double* in;         // the run's squares go here
        const double* out;  // the squares leaving the window
        double sum;
        double max;

        void push(std::int32_t j, double square) {
            sum += square - out[j];
            in[j] = square;
            max = std::max(max, sum);
        }
    };
    Run beginRun() { return {m_history.data() + m_add, m_history.data() + m_remove, m_sum, m_passMax}; }
    // Takes back a run of `length` samples (at most runLimit()).
    void endRun(const Run& run, std::int32_t length) {
        m_sum = run.sum;
        m_passMax = run.max;
        m_add = wrapped(m_add + length);
        m_remove = wrapped(m_remove + length);
    }

private:
    static std::int32_t wrapped(std::int32_t index) { return index == kPeakHistory ? 0 : index; }

    std::vector<double> m_history;  // the last kPeakHistory squares, a ring
    std::int32_t m_add = 0;         // ring index of the next square
    std::int32_t m_remove = 0;      // ring index of the square that leaves the window next
    double m_sum = 0.0;             // sum of the squares in the window
    double m_passMax = 0.0;         // largest m_sum since startPass
};

}  // namespace dezimo
