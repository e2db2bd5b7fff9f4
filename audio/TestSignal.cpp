#include "audio/TestSignal.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace dezimo::audio {
namespace {

// The one-pole sections: state = pole * state + gain * white; the pink sample is their sum.
constexpr std::array<double, 6> kPole{0.997, 0.987, 0.95, 0.85, 0.62, 0.25};
constexpr std::array<double, 6> kGain{0.029591, 0.032534, 0.048056, 0.090579, 0.10899, 0.255784};
// The filter's settling: its first outputs are not part of the period.
constexpr int kDiscarded = 200;
constexpr std::uint32_t kSeed = 38745;

}  // namespace

std::vector<double> GenerateTestSignal() {
    const std::size_t length = kTestSignalLength;
    std::vector<double> signal;
    signal.reserve(length);
    std::uint32_t x = kSeed;
    std::array<double, 6> state{};
    double peak = 0.0;
    for (std::size_t n = 0; n < length + kDiscarded; ++n) {
        // x <- (x * 134775813 + 1) mod 2^32, then to [-1, 1).
        x = x * 134775813u + 1u;
        const double white = 2.0 * (static_cast<double>(x) / 4294967296.0) - 1.0;
        double pink = 0.0;
        for (std::size_t i = 0; i < state.size(); ++i) {
            state[i] = kPole[i] * state[i] + kGain[i] * white;
            pink += state[i];
        }
        if (n >= kDiscarded) {
            signal.push_back(pink);
            peak = std::max(peak, std::abs(pink));
        }
    }
    if (peak > 0.0) {
        for (double& sample : signal) {
            sample /= peak;
        }
    }
    return signal;
}

}  // namespace dezimo::audio
