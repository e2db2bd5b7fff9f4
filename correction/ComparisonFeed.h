#pragma once
// A two-microphone comparison on a recorded (or generated) two-channel source, without any
// window: the level calculator runs on the source (channel 1 = M at the measuring position,
// channel 2 = R at the loudest place), the comparison is polled as the dialog's timer would poll
// it, and the factors come from R's and M's RMS values with the calibration difference.
// dezimo-cli determines the correction this way from a recording of both microphones.
//
// Thread affinity: the caller's thread.

#include "audio/SampleSource.h"
#include "common/Clock.h"
#include "common/Result.h"
#include "correction/ComparisonMeasurement.h"
#include "correction/CorrectionFactors.h"
#include "engine/EngineSettings.h"

namespace dezimo {

struct ComparisonFeedResult {
    ComparisonState state = ComparisonState::Waiting;  // Waiting or Running: the input ended first
    WeightedRms measuring;
    WeightedRms reference;
    CorrectionFactors factors;
};

// Runs the comparison on `source` as fast as possible on `clock`. `settings` are the engine
// settings to measure with (two inputs); `calibrationDifferenceDb` = R's minus M's calibration.
Result<ComparisonFeedResult> runDualComparison(audio::SampleSource& source, VirtualClock& clock,
                                               const EngineSettings& settings, const ComparisonSetup& setup,
                                               double calibrationDifferenceDb);

}  // namespace dezimo
