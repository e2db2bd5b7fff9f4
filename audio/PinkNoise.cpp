#include "audio/PinkNoise.h"

#include <cmath>

namespace dezimo::audio {
namespace {

// Kellet's refined pink filter: y = sum of the one-pole sections b_i (b_i = p_i b_i + c_i w)
// + kDirect w[n] + kDelayed w[n-1]. Designed at 44.1 kHz; at 48 kHz it keeps the -3 dB/octave
// slope from about 10 Hz to 20 kHz.
constexpr std::array<double, 6> kPole{0.99886, 0.99332, 0.96900, 0.86650, 0.55000, -0.7616};
constexpr std::array<double, 6> kGain{0.0555179, 0.0750759, 0.1538520, 0.3104856, 0.5329522, -0.0168980};
constexpr double kDirect = 0.5362;
constexpr double kDelayed = 0.115926;

// Sum over k of h[k]^2 for h[k] = sum_i c_i p_i^k + kDirect delta[k] + kDelayed delta[k-1].
double impulseResponseEnergy() {
    double energy = kDirect * kDirect + kDelayed * kDelayed;
    for (std::size_t i = 0; i < kPole.size(); ++i) {
        energy += 2.0 * kGain[i] * (kDirect + kDelayed * kPole[i]);
        for (std::size_t j = 0; j < kPole.size(); ++j) {
            energy += kGain[i] * kGain[j] / (1.0 - kPole[i] * kPole[j]);
        }
    }
    return energy;
}

std::uint64_t splitMix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

std::uint64_t rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

}  // namespace

PinkNoise::PinkNoise(std::uint64_t seed) {
    for (std::uint64_t& word : m_rng) {
        word = splitMix64(seed);
    }
    // Uniform white noise in [-1, 1) has variance 1/3.
    m_scale = 1.0 / std::sqrt(impulseResponseEnergy() / 3.0);
}

double PinkNoise::nextWhite() {
    // xoshiro256**
    const std::uint64_t result = rotl(m_rng[1] * 5, 7) * 9;
    const std::uint64_t t = m_rng[1] << 17;
    m_rng[2] ^= m_rng[0];
    m_rng[3] ^= m_rng[1];
    m_rng[1] ^= m_rng[2];
    m_rng[0] ^= m_rng[3];
    m_rng[2] ^= t;
    m_rng[3] = rotl(m_rng[3], 45);
    // 53 random bits to [0, 1), then to [-1, 1).
    return static_cast<double>(result >> 11) * 0x1.0p-52 - 1.0;
}

double PinkNoise::next() {
    const double white = nextWhite();
    double pink = kDirect * white + m_delayedWhite;
    for (std::size_t i = 0; i < kPole.size(); ++i) {
        m_poleState[i] = kPole[i] * m_poleState[i] + kGain[i] * white;
        pink += m_poleState[i];
    }
    m_delayedWhite = kDelayed * white;
    return pink * m_scale;
}

}  // namespace dezimo::audio
