/*
 * Drives a calibration run from a sample source or a sound device. Each run call builds its own
 * engine (settings, rings, values, calculator) and lets the driver or device feed it. A callback
 * then calls `step` once per 250 ms of input: offline this is counted in calculator ticks,
 * otherwise by clock time. `step` advances the run, starts the measurement once it is ready, and
 * records in `m_end` why feeding stops. `ending` turns a failed driver status into an error and
 * otherwise returns `m_end`.
 */
#include "calibration/CalibrationFeed.h"

#include <cmath>

#include "audio/SourceDriver.h"
#include "calibration/CalibrationEngine.h"
#include "engine/Calcer.h"
#include "engine/SampleRings.h"
#include "engine/WertCreate.h"
#include "engine/WerteVars.h"

namespace dezimo {
namespace {

// Calculator ticks (25 ms) per calibration tick (250 ms) offline.
constexpr int kCalcerTicksPerStep = kCalibrationTickMs / static_cast<int>(kCalcerPeriodMs);

}  // namespace

// Members are built in declaration order, so settings, rings and werte exist before values and
// calcer take references to them.
struct CalibrationFeed::Engine {
    Engine(Clock& clock, const EngineSettings& base)
        : settings(base), values(werte, clock), calcer(clock, rings, werte, &values, &settings, nullptr) {}

    CalibrationEngineSettings settings;
    SampleRings rings;
    WerteVars werte;
    TWertCreate values;
    AudioFlags flags;
    TCalcer calcer;
};

CalibrationFeed::CalibrationFeed(CalibrationRun& run, const EngineSettings& base, FeedOptions options)
    : m_run(run), m_base(base), m_options(std::move(options)) {}

bool CalibrationFeed::step(Engine& engine) {
    // A freshly prepared run enters its live check on its first tick, so callers need not start
    // it.
    if (m_run.phase() == CalibrationPhase::Prepared) {
        m_run.startLiveCheck();
    }
    m_run.tick(readCalibrationLevels(engine.values, m_run.setup().microphone));
    if (m_run.readyToMeasure()) {
        m_run.startMeasurement();
    } else if (m_run.phase() == CalibrationPhase::LiveCheck) {
        // Only live-check ticks that did not start a measurement count toward the wait. With 30 s
        // the feed gives up on the 121st such tick (121 * 250 = 30250 > 30000).
        m_liveTicks += 1;
    }
    // The callback sees the run after this tick. Its answer is applied only after a finished or
    // aborted run is recorded, so the run's own end wins over a stop.
    const bool goOn = !m_options.afterTick || m_options.afterTick(m_run);
    switch (m_run.phase()) {
        case CalibrationPhase::Finished:
            m_end = FeedEnd::Finished;
            return false;
        case CalibrationPhase::Aborted:
            m_end = FeedEnd::Aborted;
            return false;
        default:
            break;
    }
    if (m_liveTicks * kCalibrationTickMs > std::lround(m_options.maxLiveCheckSeconds * 1000.0)) {
        m_end = FeedEnd::NotReady;
        return false;
    }
    if (!goOn) {
        m_end = FeedEnd::Stopped;
        return false;
    }
    return true;
}

Result<FeedEnd> CalibrationFeed::ending(const Status& status) const {
    if (!status) {
        return Error{status.error()};
    }
    return m_end;
}

Result<FeedEnd> CalibrationFeed::runOffline(audio::SampleSource& source, VirtualClock& clock) {
    Engine engine(clock, m_base);
    // Stays the answer when the source runs out before `step` returns false.
    m_end = FeedEnd::InputEnded;
    audio::SourceDriver driver(source, engine.rings, engine.flags);
    int calcerTicks = 0;
    const Status status = driver.runOffline(clock, engine.calcer, [&] {
        calcerTicks += 1;
        // True keeps the driver going. `step` runs only on every tenth calculator tick (250 ms /
        // 25 ms).
        return calcerTicks % kCalcerTicksPerStep != 0 || step(engine);
    });
    return ending(status);
}

Result<FeedEnd> CalibrationFeed::runRealtime(audio::SampleSource& source, Clock& clock) {
    Engine engine(clock, m_base);
    m_end = FeedEnd::InputEnded;
    engine.calcer.Start();
    // `due` moves on in fixed 250 ms steps, so a late callback catches up one tick per call
    // instead of drifting.
    std::int64_t due = clock.utcMs() + kCalibrationTickMs;
    audio::SourceDriver driver(source, engine.rings, engine.flags);
    const Status status = driver.runRealtime(clock, [&] {
        if (clock.utcMs() < due) {
            return true;
        }
        due += kCalibrationTickMs;
        return step(engine);
    });
    // The calculator thread is stopped before the engine is destroyed, whatever the driver
    // returned.
    engine.calcer.Terminate();
    return ending(status);
}

Result<FeedEnd> CalibrationFeed::runDevice(audio::DeviceInput& device, Clock& clock) {
    Engine engine(clock, m_base);
    m_end = FeedEnd::InputEnded;
    engine.calcer.Start();
    std::int64_t due = clock.utcMs() + kCalibrationTickMs;
    const Status status = device.run(engine.rings, engine.flags, clock, -1, [&] {
        if (clock.utcMs() < due) {
            return true;
        }
        due += kCalibrationTickMs;
        return step(engine);
    });
    engine.calcer.Terminate();
    return ending(status);
}

}  // namespace dezimo
