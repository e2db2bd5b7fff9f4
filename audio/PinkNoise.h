#pragma once
// Pink noise (power density falling by 3 dB per octave) for the signal generator: uniform white
// noise from a seeded xoshiro256** generator shaped by Paul Kellet's refined parallel filter
// (six one-pole sections plus a direct and a one-sample-delayed path). The output is scaled to
// an RMS of exactly 1.0 in the long-term mean; the scale comes from the filter's impulse-response
// energy in closed form. Deterministic for a given seed. Not thread-safe; one owner.

#include <array>
#include <cstdint>

namespace dezimo::audio {

class PinkNoise {
public:
    explicit PinkNoise(std::uint64_t seed = 0x5DEECE66DULL);

    // Next sample; long-term RMS 1.0.
    double next();

private:
    double nextWhite();  // uniform in [-1, 1)

    std::array<std::uint64_t, 4> m_rng{};
    std::array<double, 6> m_poleState{};
    double m_delayedWhite = 0.0;
    double m_scale = 1.0;
};

}  // namespace dezimo::audio
