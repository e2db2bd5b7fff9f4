#pragma once
// One comparison measurement of the correction: at a candidate loudest place (one microphone, or
// both at the same time) or at the measuring position. It is polled by its owner's timer: the
// first poll 1000 ms after `start`, then every 100 ms (kComparisonPollMs).
//
// Waiting for the start: the measurement starts as soon as the 1 s RMS of M (and, with two
// microphones, of R) lies above the start threshold (10^(minimum level / 20)); it is given up
// with LevelTooLow when the 31st poll still finds it below. The start latches the reference for
// the fluctuation check (RMS of M, with two microphones M / R) and starts the calculator's
// collection of the weighted sums. Then each poll counts 100 ms; a level (ratio) that leaves
// the band [1/jump, jump] around the reference ends it with Fluctuation (not checked at a
// candidate place when measuring with music for 60 s or more). After duration x 10 polls the
// collection ends and the result holds M's (and R's) RMS per weighting.
//
// Thread affinity: the owner's thread; the engine port is called on it.

#include <cstdint>
#include <optional>

#include "engine/CorrectionSums.h"

namespace dezimo {

// What the comparison reads of the level calculator; linear RMS relative to full scale.
class ComparisonEngine {
public:
    virtual ~ComparisonEngine() = default;
    // The 1 s moving RMS of the Leq slot's weighting: channel 0 = M, 1 = R.
    virtual double rmsSlow(int channel) const = 0;
    // Starts collecting the weighted sums from the next pass on.
    virtual void startCollecting() = 0;
    // Ends the collection; M's RMS values over it (0 when nothing was collected).
    virtual WeightedRms stopCollecting() = 0;
    // M's RMS values so far, when all three are above 0.
    virtual std::optional<WeightedRms> measuringSoFar() const = 0;
    // R's RMS values of the collection.
    virtual WeightedRms referenceSoFar() const = 0;
};

inline constexpr int kComparisonFirstPollMs = 1000;
inline constexpr int kComparisonPollMs = 100;
// Polls allowed for the level to pass the start threshold after the first.
inline constexpr int kComparisonStartPolls = 30;

enum class ComparisonPlace { Candidate, MeasuringPosition };

struct ComparisonSetup {
    ComparisonPlace place = ComparisonPlace::Candidate;
    bool twoMicrophones = false;
    int durationSeconds = 15;
    double startThreshold = 0.001;  // linear, 10^(-60/20)
    bool music = false;             // programme material instead of pink noise
};

// The fluctuation band's upper factor: +-3 dB (sqrt 2) with noise, +-25 dB with music.
double fluctuationBand(bool music);

enum class ComparisonState { Waiting, Running, Finished, LevelTooLow, Fluctuation };

class ComparisonMeasurement {
public:
    ComparisonMeasurement(ComparisonEngine& engine, const ComparisonSetup& setup);

    // One poll; returns the state after it. Polls after the end change nothing.
    ComparisonState poll();

    ComparisonState state() const { return m_state; }
    const ComparisonSetup& setup() const { return m_setup; }
    // Seconds left while running, for "Restdauer %ds".
    int remainingSeconds() const;
    // M's RMS values at the end (0 without values).
    const WeightedRms& measuring() const { return m_measuring; }
    // R's RMS values at the end (two microphones).
    const WeightedRms& reference() const { return m_reference; }

private:
    bool withinBand(double ratio) const;

    ComparisonEngine& m_engine;
    ComparisonSetup m_setup;
    ComparisonState m_state = ComparisonState::Waiting;
    int m_waitPolls = 0;
    int m_count = 0;
    int m_end;
    double m_latch = 0.0;
    double m_band;
    bool m_checkJitter;
    WeightedRms m_measuring;
    WeightedRms m_reference;
};

}  // namespace dezimo
