/*
 * Runs one measurement without the main window. It opens a sample source or sound device from the
 * options and builds an Engine of rings, level values, command queue and calculator on the clock
 * of the chosen mode. It then drives that engine either offline on a virtual clock or in real time
 * on the system clock. After every calculator tick or device block, deliverRecords drains the
 * engine's queue and hands value and block records to the RecordSink. After the run,
 * deliverClosedBlock picks up the block the stop closed, and endEngine keeps the loss counts
 * before the engine is destroyed. The engine exists only during a run, so the record methods and
 * liveLine work only inside runOffline or runRealtime.
 */
#include "app/measure/MeasureSession.h"

#include <cmath>
#include <cstdio>

#include "audio/FileSource.h"
#include "audio/SignalGenerator.h"
#include "audio/SourceDriver.h"
#include "audio/alsa/AlsaInput.h"
#include "audio/jack/JackInput.h"
#include "audio/pulse/PulseInput.h"
#include "common/Clock.h"
#include "common/CommandSink.h"
#include "common/FixedNumber.h"
#include "engine/Calcer.h"
#include "engine/EngineNotifications.h"
#include "engine/SampleRings.h"
#include "engine/VuThread.h"
#include "engine/WertCreate.h"
#include "engine/WerteVars.h"
#include "records/DzmRecords.h"

namespace dezimo::measure {
namespace {

// Real-time status line period.
constexpr std::int64_t kLiveLineMs = 1000;
// How long the end of a real-time measurement waits for the calculator's last tick.
constexpr int kStopWaitMs = 2500;

// Maps the filter code to the level name prefix: 1 gives "LA", 2 gives "LC" and any other code the
// bare "L".
std::string weightingPrefix(int filter) {
    return filter == 1 ? "LA" : filter == 2 ? "LC" : "L";
}

// The peak slot's quantity after its weighting prefix: "peak" for LCpeak, "Fmax" for LAFmax.
std::string timeWeightingSuffix(int code) {
    switch (code) {
        case kPeakWeightingPeak:
            return "peak";
        case kPeakWeightingImpulse:
            return "impulse";
        case kPeakWeightingFast:
            return "fast";
        case kPeakWeightingIecFast:
            return "Fmax";
        case kPeakWeightingIecSlow:
            return "Smax";
        case kPeakWeightingIecImpulse:
            return "Imax";
        default:
            return "slow";
    }
}

// Whole minutes are written in minutes: 600 gives "10min", 90 gives "90s" and 0 gives "0min".
std::string formatSeconds(int seconds) {
    if (seconds % 60 == 0) {
        return std::to_string(seconds / 60) + "min";
    }
    return std::to_string(seconds) + "s";
}

// A level of exactly 0 dB marks a missing value and shows as "---", as does a level FormatFixed
// cannot format.
std::string levelText(double db) {
    if (db == 0.0) {
        return "---";
    }
    return FormatFixed(db, 1).value_or("---");
}

}  // namespace

// The generator takes precedence over an input file and gets two channels only when two are asked
// for, while the file source receives options.channels unchanged. A file that cannot be opened
// passes its error on.
Result<std::unique_ptr<audio::SampleSource>> openSource(const MeasureOptions& options) {
    if (options.generator) {
        return std::unique_ptr<audio::SampleSource>(
            std::make_unique<audio::SignalGenerator>(*options.generator, options.channels == 2 ? 2 : 1));
    }
    Result<std::unique_ptr<audio::FileSource>> file =
        audio::FileSource::open(options.inputPath, options.channels);
    if (!file) {
        return Error{file.error()};
    }
    return std::unique_ptr<audio::SampleSource>(std::move(file).value());
}

// options.device must hold a selection, since it is dereferenced without a check. JACK and
// PulseAudio are tested first, and any other selection is taken as ALSA. Only the JACK input gets
// the notice port and the event callback.
std::unique_ptr<audio::DeviceInput> openDevice(const MeasureOptions& options, UserInterfacePort& ui,
                                               std::function<void(const std::string& event)> onEvent) {
    const int channels = options.channels == 2 ? 2 : 1;
    if (const auto* jack = std::get_if<audio::JackSelection>(&*options.device)) {
        return std::make_unique<audio::JackInput>(*jack, channels, ui, std::move(onEvent));
    }
    if (const auto* pulse = std::get_if<audio::PulseSelection>(&*options.device)) {
        return std::make_unique<audio::PulseInput>(*pulse, channels);
    }
    return std::make_unique<audio::AlsaInput>(std::get<audio::AlsaSelection>(*options.device), channels);
}

// The Leq and short Leq sample settings are divided by 8 to give seconds. With filter 1, 80 gives
// "LAeq,10s block", -480 gives "LAeq,1min sliding", -2 gives ",whole" and 0 adds nothing.
QuantityNames quantityNames(const EngineSettings& settings) {
    QuantityNames names;
    names.leq = weightingPrefix(settings.GetFilter(0)) + "eq";
    const int leqSamples = settings.GetLeqSamples();
    if (leqSamples > 0) {
        names.leq += "," + formatSeconds(leqSamples / 8) + " block";
    } else if (leqSamples == -2) {
        names.leq += ",whole";
    } else if (leqSamples < 0) {
        names.leq += "," + formatSeconds(-leqSamples / 8) + " sliding";
    }
    names.shortLeq =
        weightingPrefix(settings.GetFilter(1)) + "eq," + formatSeconds(settings.GetSamplesLeqKurz() / 8);
    names.peak = weightingPrefix(settings.GetFilter(2)) + timeWeightingSuffix(settings.GetPeakSamples());
    return names;
}

// The engine of one measurement, on the clock of its mode.
struct MeasureSession::Engine {
    // Members are built in declaration order, so rings, werte and queue exist before wertCreate
    // and calcer receive references and pointers to them, and calcer is destroyed before them.
    // settings must outlive the engine, and the session passes its own m_settings.
    Engine(Clock& clock, const EngineSettings& settings)
        : clock(clock),
          wertCreate(werte, clock),
          calcer(clock, rings, werte, &wertCreate, &settings, &queue) {}

    Clock& clock;
    SampleRings rings;
    WerteVars werte;
    TWertCreate wertCreate;
    CommandQueue queue;
    AudioFlags flags;
    TCalcer calcer;
    // Made only in runRealtime; liveLine reads the input levels from it.
    std::unique_ptr<TVuThread> meter;  // real time only
};

// options is kept by reference and must outlive the session. The settings are a copy whose input
// assignment follows the source: 3 for two channels, 1 otherwise.
MeasureSession::MeasureSession(const MeasureOptions& options, audio::SampleSource& source,
                               RecordSink& records)
    : m_options(options),
      m_settings(options.engine),
      m_source(&source),
      m_channels(source.channelCount()),
      m_records(records) {
    m_settings.inputAssign = m_channels == 2 ? 3 : 1;
}

MeasureSession::MeasureSession(const MeasureOptions& options, audio::DeviceInput& device, RecordSink& records)
    : m_options(options),
      m_settings(options.engine),
      m_device(&device),
      m_channels(device.channelCount()),
      m_records(records) {
    m_settings.inputAssign = m_channels == 2 ? 3 : 1;
}

MeasureSession::~MeasureSession() = default;

const EngineSettings& MeasureSession::settings() const {
    return m_settings;
}

void MeasureSession::deliverRecords() {
    // Each drained command is handled once, and commands with other codes are dropped; a
    // BlockClosed with an argument of 0 or less delivers nothing.
    for (const Command& command : m_engine->queue.drain()) {
        if (command.code == notificationCode(EngineNotification::BlockClosed) && command.arg > 0) {
            deliverClosedBlock();
        } else if (command.code == notificationCode(EngineNotification::ValueRecords)) {
            // Every record up to the announced number; the ring keeps the last 20.
            for (std::int32_t id = m_lastValueId + 1; id <= command.arg; ++id) {
                // Example: after record 5 went out, an announcement of 8 fetches ids 6, 7 and 8.
                // An id that has already left the ring makes GetSaveData fail and is skipped.
                TSaveIT6 record;
                if (m_engine->wertCreate.GetSaveData(id, record)) {
                    m_records.valueRecord(record);
                }
            }
            // The mark moves to the announced number even when some ids could not be fetched, so
            // they are never asked for again.
            m_lastValueId = static_cast<std::int32_t>(command.arg);
        }
    }
}

void MeasureSession::deliverClosedBlock() {
    // Example: when block 4 has already been delivered, reading block 4 again after the stop is
    // ignored by the id check, while block 5 goes out.
    TBlockDaten7 block = m_engine->wertCreate.GetBlockData();
    if (m_settings.GetLimitCorrected(0) <= 0.0) {
        // Without a limit the calculator compares against 0 and marks every block as exceeding.
        block.LeqHighTime = 0.0;
    }
    if (block.id > m_lastBlockId) {
        m_lastBlockId = block.id;
        m_records.blockRecord(block);
    }
}

Status MeasureSession::runOffline(const std::function<bool(std::int64_t framesFed)>& afterTick) {
    // An offline run needs a sample source, so a session built on a device ends here.
    if (m_device != nullptr) {
        return Error{"a sound device is measured in real time only"};
    }
    std::unique_ptr<VirtualClock> clock;
    if (m_options.startLocalMs) {
        clock = std::make_unique<VirtualClock>(*m_options.startLocalMs, 0);
    } else {
        // Without a given start, the virtual clock begins at the current UTC time with the
        // system's current local offset, so record times are local.
        SystemClock system;
        const std::int64_t now = system.utcMs();
        clock = std::make_unique<VirtualClock>(now, system.localOffsetMs(now));
    }
    m_engine = std::make_unique<Engine>(*clock, m_settings);
    // The length in samples is seconds times kSampleRate, rounded to the nearest sample; -1 means
    // no length limit.
    const std::int64_t limit = m_options.seconds ? std::llround(*m_options.seconds * kSampleRate) : -1;
    audio::SourceDriver driver(*m_source, m_engine->rings, m_engine->flags, limit);
    // Records are delivered before afterTick, so the caller has seen them when it decides whether
    // to stop. The lambda captures driver by reference and is used only while driver lives.
    const auto tick = [&] {
        deliverRecords();
        return afterTick(driver.framesFed());
    };
    const Status status = m_options.offlinePipeline
                              ? driver.runOfflinePipelined(*clock, m_engine->calcer, tick)
                              : driver.runOffline(*clock, m_engine->calcer, tick);
    // Must run before endEngine, which destroys the level values the block is read from.
    deliverClosedBlock();
    // endEngine destroys the engine while the local clock it references is still alive.
    endEngine();
    return status;
}

void MeasureSession::endEngine() {
    // Copied before the reset so lostSamples() and droppedPosts() still answer after the run.
    m_lostSamples = m_engine->calcer.LostSamples();
    m_droppedPosts = m_engine->calcer.DroppedPosts();
    m_engine.reset();
}

std::string MeasureSession::liveLine() {
    const TWertCreate& values = m_engine->wertCreate;
    double leq = 0.0, progress = 0.0, leqk = 0.0;
    std::int32_t leqkBlocks = 0;
    values.GetLeq(leq, progress);
    values.GetLeqk(leqk, leqkBlocks);
    double peak1 = 0.0, peak2 = 0.0;
    m_engine->wertCreate.GetPeak(peak1, peak2);
    // The linear peak becomes dB plus the peak correction GetKorr(2). Without a peak the result is
    // 0, which levelText shows as "---".
    const double peakDb = peak1 > 0.0 ? 20.0 * std::log10(peak1) + m_settings.GetKorr(2) : 0.0;
    double inPeak1 = 0.0, inPeak2 = 0.0, inRms1 = 0.0, inRms2 = 0.0;
    m_engine->meter->getLevels(inPeak1, inPeak2, inRms1, inRms2);
    // Input levels are relative to full scale: 0.5 gives about -6.0 dBFS, and 0 or less gives
    // "---".
    const auto dbfs = [](double linear) {
        return linear > 0.0 ? levelText(20.0 * std::log10(linear)) : "---";
    };

    const QuantityNames names = quantityNames(m_settings);
    const DateTimeParts now = decodeDateTime(m_engine->clock.nowLocal());
    // snprintf cuts off text beyond the buffer. progress is a fraction shown as a whole
    // percentage, so 0.25 shows as "25%".
    char line[320];
    std::snprintf(line, sizeof line,
                  "%02d:%02d:%02d  %s %s dB (%.0f%%)  %s %s dB  %s %s dB  input peak %s dBFS, rms %s dBFS",
                  now.hour, now.minute, now.second, names.leq.c_str(), levelText(leq).c_str(),
                  progress * 100.0, names.shortLeq.c_str(), levelText(leqk).c_str(), names.peak.c_str(),
                  levelText(peakDb).c_str(), dbfs(inPeak1).c_str(), dbfs(inRms1).c_str());
    std::string text = line;
    if (m_channels == 2) {
        text += "  | ch. 2 peak " + dbfs(inPeak2) + " dBFS, rms " + dbfs(inRms2) + " dBFS";
    }
    return text;
}

Status MeasureSession::runRealtime(const std::function<void(const std::string& line)>& live,
                                   const std::function<bool()>& keepGoing) {
    SystemClock clock;
    m_engine = std::make_unique<Engine>(clock, m_settings);
    // Both threads start before any samples are fed, and the meter made here is what liveLine
    // needs.
    m_engine->meter = std::make_unique<TVuThread>(clock, m_engine->rings, m_settings, &m_engine->queue);
    m_engine->calcer.Start();
    m_engine->meter->Start();

    const std::int64_t limit = m_options.seconds ? std::llround(*m_options.seconds * kSampleRate) : -1;
    // nextLiveMs advances by whole periods rather than from now, which keeps the lines on a
    // one-second grid. After a stall longer than a period, the following blocks each print one
    // line until the grid catches up.
    std::int64_t nextLiveMs = clock.utcMs() + kLiveLineMs;
    const auto afterBlock = [&] {
        deliverRecords();
        if (clock.utcMs() >= nextLiveMs) {
            nextLiveMs += kLiveLineMs;
            live(liveLine());
        }
        return keepGoing();
    };
    Status status;
    if (m_device != nullptr) {
        // Both paths run on the owner thread and call afterBlock between blocks; keepGoing
        // returning false ends them.
        status = m_device->run(m_engine->rings, m_engine->flags, clock, limit, afterBlock);
    } else {
        audio::SourceDriver driver(*m_source, m_engine->rings, m_engine->flags, limit);
        status = driver.runRealtime(clock, afterBlock);
    }

    // The calculator is stopped first, then waited for up to kStopWaitMs, so its final
    // notifications are in the queue before the last drain.
    m_engine->calcer.StopIt();
    m_engine->calcer.EvCalcerStopped.wait(kStopWaitMs);
    // A device that never started delivered nothing to close.
    if (m_device == nullptr || m_device->framesFed() > 0) {
        deliverRecords();
        deliverClosedBlock();
    }
    // The threads are terminated only after the final delivery, and before endEngine destroys the
    // engine they work on.
    m_engine->meter->Terminate();
    m_engine->calcer.Terminate();
    endEngine();
    return status;
}

}  // namespace dezimo::measure
