#pragma once
// One headless measurement: a sample source or a sound device feeds the engine (input rings, level
// calculator, level values, and in real time the input meter), and the value and block records the calculator
// emits are handed to a record sink with their levels in dB, read through `TWertCreate` as the program's main
// window reads them.
//
// Offline the calculator runs on a virtual clock that starts at the options' start time (its
// local time equals its UTC, so record times show the start time as given) or at the current
// time; the driver ticks it every 25 ms of samples. In real time the calculator and the meter
// run on their own threads on the system clock.
//
// Thread affinity: one owner thread runs the session; the engine's threads are started and
// joined inside `runRealtime`.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/measure/MeasureOptions.h"
#include "app/measure/RecordCsv.h"
#include "audio/DeviceInput.h"
#include "audio/SampleSource.h"
#include "common/Result.h"
#include "common/UserInterfacePort.h"

namespace dezimo::measure {

// Names of the three quantities after their weighting and time setting, e.g. "LAeq",
// "LAeq,10s", "LCpeak" (Z-weighted levels are named "L...").
struct QuantityNames {
    std::string leq;
    std::string shortLeq;
    std::string peak;
};
QuantityNames quantityNames(const EngineSettings& settings);

// The source the options name: the generator, or the input file (its first one or two channels).
Result<std::unique_ptr<audio::SampleSource>> openSource(const MeasureOptions& options);

// The sound device the options name (options.device must be set), one or two channels as
// options.channels says. `ui` gets its notices, `onEvent` its events (driver requests).
std::unique_ptr<audio::DeviceInput> openDevice(const MeasureOptions& options, UserInterfacePort& ui,
                                               std::function<void(const std::string& event)> onEvent);

class MeasureSession {
public:
    MeasureSession(const MeasureOptions& options, audio::SampleSource& source, RecordSink& records);
    // A live device, measured with `runRealtime` only.
    MeasureSession(const MeasureOptions& options, audio::DeviceInput& device, RecordSink& records);
    ~MeasureSession();

    // As fast as possible, by default in the pipeline of two threads (options.offlinePipeline:
    // the source and the weighting filters on a thread of their own). `afterTick(framesFed)`
    // runs after every calculator tick, on the calling thread; returning false stops early (the
    // measurement is still closed and its last records delivered).
    Status runOffline(const std::function<bool(std::int64_t framesFed)>& afterTick);

    // Paced in real time (or as the device delivers) until the source or the length ends,
    // `keepGoing` returns false (polled every 10 ms) or the device fails. `live` receives one line with the
    // current levels every second.
    Status runRealtime(const std::function<void(const std::string& line)>& live,
                       const std::function<bool()>& keepGoing);

    // The engine settings in force (the options with the channel mode of the source).
    const EngineSettings& settings() const;

    // What the calculator of the last run lost (TCalcer::LostSamples, DroppedPosts).
    std::uint64_t lostSamples() const { return m_lostSamples; }
    std::uint64_t droppedPosts() const { return m_droppedPosts; }

private:
    struct Engine;
    // Hands the records announced by the calculator's notifications to the sink.
    void deliverRecords();
    // Hands on the last closed block unless it went out already. A stop closes the current
    // fixed block without a notification, so this runs once more after the stop.
    void deliverClosedBlock();
    std::string liveLine();
    // Keeps the calculator's loss counts and ends the engine.
    void endEngine();

    const MeasureOptions& m_options;
    EngineSettingsValues m_settings;
    audio::SampleSource* m_source = nullptr;  // or
    audio::DeviceInput* m_device = nullptr;
    int m_channels;
    RecordSink& m_records;
    std::unique_ptr<Engine> m_engine;
    std::int32_t m_lastValueId = 0;
    std::int32_t m_lastBlockId = 0;
    std::uint64_t m_lostSamples = 0;
    std::uint64_t m_droppedPosts = 0;
};

}  // namespace dezimo::measure
