#pragma once
// `TCalcer`: the level calculator. Each pass takes the samples that arrived in the input rings
// since the previous pass, weights them (A, C, Z), updates the moving sums behind the peak and
// time-weighted level and the moving RMS values, and closes 125 ms blocks (6000 samples) that
// feed the equivalent levels: slot 0 (sliding window, fixed clock-aligned blocks or the whole
// measurement), slot 1 (the short Leq), the whole-measurement mean and the 2-hour Leq. At the
// end of each pass it publishes the results under `csWerte` (WerteVars.h), tracks maxima and the
// warning/limit states, closes clock-aligned blocks, emits a value record every save interval
// into `TWertCreate`, and posts notifications (EngineNotifications.h):
//
//   NewLevels            at least one 125 ms block completed in this pass
//   NewMaxPeak           a new maximum peak
//   ValueRecords (n)     value record n was emitted
//   NewMaxLeq            a new maximum Leq (only in a pass that completed a block)
//   BlockClosed (n)      fixed block closed, block counter now n; 0 = block mode set up at a reset
//   TimedStop            the timed measurement reached its end
//   LeqOverLimitInBlock  the Leq exceeded its limit for the first time in the current fixed block
//   PeakState, LeqKState, LeqState (state)  the peak / short-Leq / Leq state changed
//   EngineError          the calculator thread stopped on an error
// NewLevels to BlockClosed are posted only while EngineSettings::NotificationsOn(); the rest
// always.
//
// Time: `RunPass(utcMs)` is one tick, called with the system UTC time in milliseconds (without
// the network offset) from the injectable clock; the calculator adds its own latched network
// offset (`timeOffsetLatch`). The thread started by `Start` only schedules ticks every 25 ms
// on a grid aligned to the full second; tests and offline measurement call `RunPass` directly.
//
// Input samples that are not finite (from a broken float stream) count as 0, so that they
// cannot stay in the filter memories and moving sums. A requested stop closes the block and
// the value record also when no samples arrive any more.
//
// Capacity: the block history holds kLeqHistoryBlocks 125 ms blocks, so sliding windows and
// the short Leq may be up to kLeqHistoryBlocks - 1 = 57600 blocks (7200 s) long; a longer
// window makes the setup invalid. Fixed blocks of a whole number of minutes end on multiples of
// their length counted from the full hour; other fixed blocks (shorter than a minute, or not a
// whole number of minutes) end on multiples of their length counted from the full minute.
//
// Slot 2 runs either on a moving window of squared samples (peak, impulse, fast, slow) or on an
// exponential time weighting after IEC 61672-1 (F, S, I); the largest value within each pass
// feeds the held peak, the maxima, the value records and the peak state either way.
//
// Structure: each quantity is a component of its own (peak window, moving RMS, 125 ms block
// sums, the Leq windows, block clock and record, value records, correction sums, threshold
// states); `TCalcer` feeds them the weighted samples of each pass and publishes their results.
//
// Thread affinity: `RunPass` runs on one thread at a time (the calculator thread, or the caller
// when the thread is not started). `ResetCalculation`, `NewOffset`, `StopIt` and the correction
// comparison may be called from any thread.

#include <atomic>
#include <cstdint>
#include <thread>

#include "common/Clock.h"
#include "common/CommandSink.h"
#include "engine/AutoResetEvent.h"
#include "engine/BlockClock.h"
#include "engine/BlockRecord.h"
#include "engine/CorrectionSums.h"
#include "engine/EngineNotifications.h"
#include "engine/EngineSettings.h"
#include "engine/ExponentialWeighting.h"
#include "engine/LeqBlockSums.h"
#include "engine/MeasurementLeq.h"
#include "engine/MovingRms.h"
#include "engine/PeakHold.h"
#include "engine/PeakWindow.h"
#include "engine/PendingPosts.h"
#include "engine/RegulationLeq.h"
#include "engine/SampleRings.h"
#include "engine/ShortLeq.h"
#include "engine/SlotSignals.h"
#include "engine/ThresholdStates.h"
#include "engine/ValueRecordEmitter.h"
#include "engine/WeightedBlockQueue.h"
#include "engine/WertCreate.h"
#include "engine/WerteVars.h"

namespace dezimo {

// Period of the calculator's ticks.
inline constexpr std::int64_t kCalcerPeriodMs = 25;

class TCalcer {
public:
    // `settings` null means there is no main window yet: every reset leaves the calculation
    // off. `wertCreate` and `sink` may be null too.
    TCalcer(Clock& clock, SampleRings& rings, WerteVars& werte, TWertCreate* wertCreate,
            const EngineSettings* settings, CommandSink* sink);
    ~TCalcer();  // terminates and joins the thread when it runs

    TCalcer(const TCalcer&) = delete;
    TCalcer& operator=(const TCalcer&) = delete;

    // Starts the scheduling thread (once). Terminate stops and joins it.
    void Start();
    void Terminate();
    bool IsRunning() const { return m_running.load(); }

    // One tick at system UTC time `utcMs`: a pending reset, or one pass when the setup is valid.
    void RunPass(std::int64_t utcMs);
    // The same with the tick's samples weighted elsewhere (the offline pipeline) in place of
    // the input rings: a ChannelWeighting fed channel 1 (InRing2 when MeasuresSecondInput()),
    // and channel 2 when MeasuresTwoChannels(), with the C weighting. The results equal those of
    // RunPass on the same samples, bit for bit. A block that meets a pending reset is skipped.
    void RunPassWeighted(std::int64_t utcMs, const WeightedBlock& block);
    // Channel 2 is measured as the only channel; both channels are measured. Set by a reset.
    bool MeasuresSecondInput() const { return useSecond; }
    bool MeasuresTwoChannels() const { return doTwo; }

    // Latches the network offset and requests a reset at the next tick.
    void ResetCalculation(std::int64_t timeOffsetMs);
    // Replaces the network offset without a reset.
    void NewOffset(std::int64_t timeOffsetMs);
    // Requests the stop: the next tick closes the current fixed block, emits the last value
    // record and then sets EvCalcerStopped (at once when the calculation is off).
    void StopIt();
    AutoResetEvent EvCalcerStopped;

    // Local time the Leq first exceeded its limit in the current fixed block (0 = not yet).
    TDateTime GetLeqHighTime() const;

    // Correction comparison: collect the sums of squared A-, C- and Z-weighted samples of the
    // measuring channel (and of channel 2 with two microphones) from the next pass on. The
    // results are linear RMS values relative to full scale; 0 when nothing was collected.
    void StartGetKorr();
    void StopGetKorr(double& valA, double& valC, double& valZ);
    bool GetKorrVal(double& valA, double& valC, double& valZ) const;  // true when all > 0
    void GetKorrVgl(double& valA, double& valC, double& valZ) const;  // channel 2

    // Introspection for the run controller's tests and diagnostics; read on the calculating
    // thread or while no tick runs.
    bool IsValidSetup() const { return validSetup; }
    std::int32_t GetBlockCountSoll() const { return m_blockRecord.expectedBlocks(); }
    std::int32_t GetSaveCount() const { return m_values.count(); }

    // Notifications dropped because a pass had more than PendingPosts holds: 0 unless the
    // count behind its capacity is wrong. Any thread.
    std::uint64_t DroppedPosts() const { return m_droppedPosts.load(std::memory_order_relaxed); }
    // Input samples the calculator never measured, or measured while the producer overwrote
    // them, because it fell more than a ring (15 s) behind the input: 0 unless the calculating
    // thread stalled. Counted since the calculator was created. Any thread.
    std::uint64_t LostSamples() const { return m_lostSamples.load(std::memory_order_relaxed); }

private:
    struct Setup;
    struct PassTime;

    void threadLoop();

    // A reset: the settings taken over, the components started afresh and the shared values
    // cleared.
    void DoReset(std::int64_t utcMs);
    void startLevels(const Setup& setup);
    void startTimeline(const Setup& setup, std::int64_t correctedMs, PendingPosts& posts);
    void publishReset(const Setup& setup, std::int64_t utcMs);

    // A pass: the new samples through the components, then the results published.
    void DoPass(std::int64_t utcMs);
    void DoWeightedPass(std::int64_t utcMs, const WeightedBlock& block);
    void startPass();
    void copyToRawRing(const double* source, std::int32_t from, std::int32_t count,
                       std::int32_t sourceLength);
    void processChunk(const SlotSignals::Chunk& chunk, std::int32_t count);
    template <bool kTwo, typename Slot2>
    void processSamples(const SlotSignals::Chunk& chunk, std::int32_t count, Slot2& slot2First,
                        Slot2& slot2Second);
    // The largest slot-2 value of the pass on channel 1 and 2.
    double passPeak1() const { return m_exponentialPeak ? m_weighted1.passMax() : m_peak1.passMax(); }
    double passPeak2() const { return m_exponentialPeak ? m_weighted2.passMax() : m_peak2.passMax(); }
    void completeBlock();
    void endOfPass(std::int64_t utcMs);
    // The parts of endOfPass, under csWerte.
    void publishLevels(WerteVars& w);
    bool updateMaxima(WerteVars& w, TDateTime correctedLocal, PendingPosts& posts);
    void trackBlock(WerteVars& w, TDateTime local, PendingPosts& posts);
    bool closeFixedBlock(WerteVars& w, const PassTime& time, bool stopping);
    bool emitValueRecord(WerteVars& w, std::int64_t correctedMs, bool stopping, PendingPosts& posts);

    // Posts to the sink; an informational notification only while the switch is on.
    void post(EngineNotification code, std::int64_t arg);
    void send(const PendingPosts& posts);

    // Times derived from one tick.
    std::int64_t correctedUtcMs(std::int64_t utcMs) const { return utcMs + timeOffsetLatch.load(); }
    TDateTime localTime(std::int64_t utcMs) const;           // local, no network offset
    TDateTime localCorrectedTime(std::int64_t utcMs) const;  // local plus network offset
    TDateTime correctedUtcToLocal(std::int64_t correctedUtcMs) const;

    Clock& m_clock;
    SampleRings& m_rings;
    WerteVars& m_werte;
    TWertCreate* m_wertCreate;
    const EngineSettings* m_settings;
    CommandSink* m_sink;

    // Requests from any thread.
    std::atomic<bool> resetRequest{true};
    std::atomic<bool> stopRec{false};
    std::atomic<std::int64_t> timeOffsetLatch{0};  // ms

    // The setup of the last reset.
    bool validSetup = false;
    bool useSecond = false;     // measure channel 2 as the only channel
    bool doTwo = false;         // two microphones
    bool IsLeqFull = false;     // slot 0 is the whole measurement
    bool isLeqBlock = false;    // slot 0 runs in fixed clock-aligned blocks
    std::int64_t stopZeit = 0;  // end of a timed measurement, ms UTC plus network offset; 0 = none
    // Slot 2 runs on an exponential time weighting (m_weighted1/2) instead of m_peak1/2.
    bool m_exponentialPeak = false;

    // The components (calculator thread; those published under csWerte are changed under it).
    SlotSignals m_signals;
    // The slot-2 source of channels 1 and 2 with an exponential time weighting.
    ExponentialWeighting m_weighted1, m_weighted2;
    PeakWindow m_peak1, m_peak2;   // slot-2 source of channels 1 and 2
    PeakHold m_peakHold;           // channel 1's held peak
    MovingRms m_rmsMeasured;       // slot-0 source of channel 1
    MovingRms m_rmsSecond;         // slot-0 source of channel 2 (slow only)
    MovingRms m_rmsPeakSource;     // slot-2 source of channel 1
    LeqBlockSums m_blockSums;      // the 125 ms block in progress
    RegulationLeq m_leq;           // slot 0
    ShortLeq m_shortLeq;           // slot 1
    MeasurementLeq m_measurement;  // whole measurement and 2 hours
    ThresholdStates m_states;
    BlockClock m_blockClock;
    BlockRecord m_blockRecord;  // changed under csWerte
    ValueRecordEmitter m_values;
    CorrectionSums m_korr;  // partly under csWerte

    // Pass bookkeeping.
    RingReader m_reader;  // the next sample to take; counts the samples overwritten unread
    bool m_blockCompletedInPass = false;
    char m_decimalSeparator = '.';                 // of the block remark
    std::atomic<std::uint64_t> m_droppedPosts{0};  // written by the calculating thread
    std::atomic<std::uint64_t> m_lostSamples{0};   // m_reader.lost(), published for other threads

    std::thread m_thread;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_terminate{false};
};

}  // namespace dezimo
