#pragma once
// Drives one calibration run with the engine's levels of a sample source (offline on a virtual
// clock, or paced in real time) or of a sound device: the engine runs with the calibration's
// settings (CalibrationEngine.h), every 250 ms of input the run gets its levels, and the
// measurement starts as soon as the live check allows it, as a user who presses "Weiter" at once
// would. The dialog of the desktop program drives the run from its own timer instead.
//
// Thread affinity: the caller's thread; in real time the calculator runs on a thread of its own
// inside the call.

#include <functional>

#include "audio/DeviceInput.h"
#include "audio/SampleSource.h"
#include "calibration/CalibrationRun.h"
#include "common/Clock.h"
#include "common/Result.h"
#include "engine/EngineSettings.h"

namespace dezimo {

// How a driven run ended. Values cross no boundary.
enum class FeedEnd {
    Finished,    // a result exists
    Aborted,     // the level wandered by more than 1.5 dB
    NotReady,    // the live check did not allow a measurement within the wait
    InputEnded,  // the input ended before the run did
    Stopped,     // the caller stopped
};

struct FeedOptions {
    // Longest live check before giving up, in seconds of input.
    double maxLiveCheckSeconds = 30.0;
    // Called after every 250 ms tick of the run; returning false stops.
    std::function<bool(const CalibrationRun&)> afterTick;
};

class CalibrationFeed {
public:
    // `base`: the program's engine settings (filters, channel mode), which the calibration
    // overrides where it must.
    CalibrationFeed(CalibrationRun& run, const EngineSettings& base, FeedOptions options);

    // The source as fast as possible on `clock` (its time advances with the samples).
    Result<FeedEnd> runOffline(audio::SampleSource& source, VirtualClock& clock);
    // The source paced in real time, or the device as it delivers, on `clock`.
    Result<FeedEnd> runRealtime(audio::SampleSource& source, Clock& clock);
    Result<FeedEnd> runDevice(audio::DeviceInput& device, Clock& clock);

private:
    struct Engine;
    // One 250 ms tick: the levels to the run, the measurement started when ready. False when
    // the run has ended (or the caller stops); `m_end` then says how.
    bool step(Engine& engine);
    Result<FeedEnd> ending(const Status& status) const;

    CalibrationRun& m_run;
    const EngineSettings& m_base;
    FeedOptions m_options;
    int m_liveTicks = 0;
    FeedEnd m_end = FeedEnd::InputEnded;
};

}  // namespace dezimo
