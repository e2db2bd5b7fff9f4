#include "engine/ExponentialWeighting.h"

#include <cmath>

#include "engine/SampleRings.h"
#include "records/DzmRecords.h"

namespace dezimo {
namespace {

constexpr double kImpulseDecaySeconds = 1.5;

// Values below this (-300 dB relative to full scale) become 0 at the end of a run, so that a
// long silence neither leaves subnormal numbers in the loop nor a level that never ends.
constexpr double kSilent = 1e-30;

}  // namespace

void ExponentialWeighting::reset(int code) {
    const double samples = -static_cast<double>(code);  // the code is the negative time constant
    m_keep = std::exp(-1.0 / samples);
    m_gain = -std::expm1(-1.0 / samples);
    m_decay = code == kPeakWeightingIecImpulse ? std::exp(-1.0 / (kImpulseDecaySeconds * kSampleRate)) : 0.0;
    m_mean = m_held = m_passMax = 0.0;
}

void ExponentialWeighting::endRun(const Run& run, std::int32_t /*length*/) {
    m_mean = run.mean < kSilent ? 0.0 : run.mean;
    m_held = run.held < kSilent ? 0.0 : run.held;
    m_passMax = run.max;
}

}  // namespace dezimo
