/*
 * Drives one comparison as a state machine advanced only by poll(). It waits until the level
 * passes the start threshold. It then runs for duration × 10 polls, checking the level or level
 * ratio against the latched reference. It ends in Finished, LevelTooLow or Fluctuation. The engine
 * port supplies the slow RMS values and the collected weighted sums.
 */
#include "correction/ComparisonMeasurement.h"

#include <cmath>

namespace dezimo {

double fluctuationBand(bool music) {
    // 10^1.25 ≈ 17.8 is ±25 dB in amplitude, and √2 is ±3 dB.
    return music ? std::pow(10.0, 1.25) : std::sqrt(2.0);
}

ComparisonMeasurement::ComparisonMeasurement(ComparisonEngine& engine, const ComparisonSetup& setup)
    : m_engine(engine),
      m_setup(setup),
      m_end(setup.durationSeconds * 10),
      m_band(fluctuationBand(setup.music)),
      // At the measuring position the band always applies; at a candidate place music may
      // vary too much over a long comparison.
      m_checkJitter(setup.place == ComparisonPlace::MeasuringPosition ||
                    !(setup.music && setup.durationSeconds >= 60)) {}

bool ComparisonMeasurement::withinBand(double ratio) const {
    // Example with noise: latch 0.01 and ratio 0.013 give 1.3, inside [0.707, 1.414]; ratio 0.015
    // gives 1.5 and fails.
    const double relative = ratio / m_latch;
    return relative >= 1.0 / m_band && relative <= m_band;
}

int ComparisonMeasurement::remainingSeconds() const {
    // Example: duration 15 gives m_end 150; after 5 counted polls, (150 − 5) / 10 + 1 = 15 s. The
    // +1 keeps the last partial second from showing 0.
    return m_state == ComparisonState::Waiting ? m_setup.durationSeconds : (m_end - m_count) / 10 + 1;
}

ComparisonState ComparisonMeasurement::poll() {
    const double m = m_engine.rmsSlow(0);
    const bool dual = m_setup.twoMicrophones && m_setup.place == ComparisonPlace::Candidate;
    switch (m_state) {
        case ComparisonState::Waiting: {
            const double r = dual ? m_engine.rmsSlow(1) : 0.0;
            const bool above = m > m_setup.startThreshold && (!dual || r > m_setup.startThreshold);
            if (above) {
                // With two microphones the ratio M / R is latched, so a level change common to
                // both microphones does not count as fluctuation.
                m_latch = dual ? m / r : m;
                m_engine.startCollecting();
                m_count = 0;
                m_state = ComparisonState::Running;
            } else if (++m_waitPolls > kComparisonStartPolls) {
                m_state = ComparisonState::LevelTooLow;
            }
            return m_state;
        }
        case ComparisonState::Running:
            break;
        default:
            return m_state;
    }
    const int before = m_count++;
    // The m_end-th running poll skips the band check and ends the collection with the results.
    if (before + 1 < m_end) {
        double ratio = m;
        if (dual) {
            const double r = m_engine.rmsSlow(1);
            ratio = r > 0.0 ? m / r : 0.0;
        }
        if (m_checkJitter && !withinBand(ratio)) {
            m_engine.stopCollecting();
            m_state = ComparisonState::Fluctuation;
        }
        return m_state;
    }
    m_measuring = m_engine.stopCollecting();
    if (dual) {
        m_reference = m_engine.referenceSoFar();
    }
    m_state = ComparisonState::Finished;
    return m_state;
}

}  // namespace dezimo
