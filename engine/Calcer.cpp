/*
 * Runs the level calculation on its own thread: a loop wakes on a 25 ms grid of the corrected
 * clock and runs one pass per tick. A pass first takes any pending reset, which rereads the
 * settings and restarts the levels, the block clock and the value records. Otherwise it weighs the
 * new ring samples in chunks and feeds every moving sum sample by sample. At the end of the pass
 * it publishes the levels, maxima, closed blocks and value records under csWerte. Other threads
 * set atomic requests or use the correction values under csWerte, and notifications are gathered
 * and posted only after the lock is released.
 */
#include "engine/Calcer.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "common/DecimalSeparator.h"
#include "engine/LevelEnergy.h"
#include "engine/TimeGrid.h"
#include "records/DzmRecords.h"

namespace dezimo {

// The settings a reset takes over, read once.
struct TCalcer::Setup {
    // Every setting is read once here, so the whole reset works from the values taken at this
    // point.
    explicit Setup(const EngineSettings& settings)
        : useSecond(settings.UseSecondIn()),
          doTwo(!useSecond && settings.InputAssign() == 3),
          filters{settings.GetFilter(0), settings.GetFilter(1), settings.GetFilter(2)},
          offsetLeq(settings.GetKorr(0)),
          offsetLeqK(settings.GetKorr(1)),
          peakSamples(settings.GetPeakSamples()),
          leqSamples(settings.GetLeqSamples()),
          leqKSamples(settings.GetSamplesLeqKurz()),
          durationMin(settings.GetMessDauerMin()),
          saveIntervalSec(settings.GetSaveIntervalSec()),
          offsetPeak(settings.GetKorr(2)) {}

    // Slot 0 is on: a window, fixed blocks or the whole measurement.
    bool calculating() const { return leqSamples != 0; }
    // Slot 0 is on, slot 2 has a time weighting, and every window fits its history.
    bool valid() const {
        // longest is one less than the history holds. Sliding windows (negative leqSamples) may
        // reach down to -longest and the short Leq up to +longest; positive leqSamples has no
        // upper bound here.
        const std::int32_t longest = kLeqHistoryBlocks - 1;
        // A window peak must be 1..kPeakHistory samples long; an exponential weighting code passes
        // as it is.
        const bool peakUsable = exponentialPeak() || (peakSamples > 0 && peakSamples <= kPeakHistory);
        return peakUsable && calculating() && leqSamples >= -longest && leqKSamples > 0 &&
               leqKSamples <= longest;
    }
    bool exponentialPeak() const { return IsExponentialWeighting(peakSamples); }
    // The squared samples in one slot-2 value: the window length, or 1 for the mean square of an
    // exponential time weighting.
    std::int32_t peakSumLength() const { return exponentialPeak() ? 1 : peakSamples; }

    bool useSecond;
    bool doTwo;
    std::array<int, 3> filters;
    double offsetLeq;
    double offsetLeqK;
    std::int32_t peakSamples;  // the time weighting code: a window length, or kPeakWeightingIec...
    std::int32_t leqSamples;
    std::int32_t leqKSamples;
    int durationMin;
    int saveIntervalSec;
    double offsetPeak;
};

namespace {

// The samples of `channel` from index `start` on; buffers that are not there stay null.
WeightedChannel fromSample(const WeightedChannel& channel, std::int32_t start) {
    const auto at = [start](const double* samples) { return samples != nullptr ? samples + start : nullptr; };
    return {at(channel.z), at(channel.a), at(channel.c)};
}

}  // namespace

// The times of one pass.
struct TCalcer::PassTime {
    std::int64_t correctedMs;  // UTC plus the network offset
    TDateTime correctedLocal;  // local time plus the network offset
    TDateTime local;           // local time
};

TCalcer::TCalcer(Clock& clock, SampleRings& rings, WerteVars& werte, TWertCreate* wertCreate,
                 const EngineSettings* settings, CommandSink* sink)
    : m_clock(clock),
      m_rings(rings),
      m_werte(werte),
      m_wertCreate(wertCreate),
      m_settings(settings),
      m_sink(sink),
      m_decimalSeparator(UserDecimalSeparator()) {}

TCalcer::~TCalcer() {
    Terminate();
}

// ---------------------------------------------------------------------------------------------
// Thread

void TCalcer::Start() {
    // A running thread, or an ended one that has not been joined, blocks a second start; after
    // Terminate has joined, Start may run again.
    if (m_thread.joinable()) {
        return;
    }
    m_terminate = false;
    m_running = true;
    m_thread = std::thread([this] { threadLoop(); });
}

void TCalcer::Terminate() {
    if (!m_thread.joinable()) {
        return;
    }
    // The flag is set before the sleepers are woken, so the loop sees it as soon as sleepUntil
    // returns.
    m_terminate = true;
    m_clock.wakeSleepers();
    m_thread.join();
}

void TCalcer::threadLoop() {
    // Ticks lie on a 25 ms grid of the corrected clock that starts at the next full second.
    const auto nextGridPoint = [this](std::int64_t utcMs, std::int64_t stepMs) {
        // E.g. with offset 300 and step 1000, UTC 10250 is corrected 10550; the next full
        // corrected second is 11000, returned as UTC 10700.
        const std::int64_t offset = timeOffsetLatch.load();
        return floorToMultiple(utcMs + offset, stepMs) + stepMs - offset;
    };
    try {
        std::int64_t due = nextGridPoint(m_clock.utcMs(), kMsPerSecond);
        while (!m_terminate.load()) {
            const std::int64_t now = m_clock.utcMs();
            // A due time more than a second ahead means the clock jumped back, so the tick is
            // re-aligned to the next 25 ms point instead of sleeping out the gap.
            if (due - now > kMsPerSecond) {
                due = nextGridPoint(now, kCalcerPeriodMs);  // the clock was set back
            }
            if (!m_clock.sleepUntil(due)) {
                continue;  // woken early: check the terminate request
            }
            if (m_terminate.load()) {
                break;
            }
            // The pass is stamped with the clock as read after waking, not with the due time.
            RunPass(m_clock.utcMs());
            due += kCalcerPeriodMs;
            const std::int64_t after = m_clock.utcMs();
            // E.g. with 25 ms ticks, a pass that ends at 87 on the corrected grid gives the next
            // point 100 minus 25 = 75. That time has passed, so the next tick runs at once and the
            // one after it at 100.
            if (due <= after) {
                // Late: like a periodic timer, one tick is due at once and the rest of the
                // missed ones are dropped.
                due = nextGridPoint(after, kCalcerPeriodMs) - kCalcerPeriodMs;
            }
        }
    } catch (...) {
        // Any exception ends the loop: EngineError is posted, m_running drops to false, and Start
        // stays without effect until Terminate has joined the thread.
        post(EngineNotification::EngineError, 0);
    }
    m_running = false;
}

// ---------------------------------------------------------------------------------------------
// Requests from other threads

void TCalcer::ResetCalculation(std::int64_t timeOffsetMs) {
    // The offset is stored before the request is raised, so the pass that takes the request
    // computes the corrected start from the new offset.
    timeOffsetLatch.store(timeOffsetMs);
    resetRequest.store(true);
}

void TCalcer::NewOffset(std::int64_t timeOffsetMs) {
    // Only later corrected times change; the block ends and value intervals already set keep their
    // times until the next reset.
    timeOffsetLatch.store(timeOffsetMs);
}

void TCalcer::StopIt() {
    // Taken by the next pass: with a valid setup it closes a running fixed block and the value
    // record, and in every case it signals EvCalcerStopped.
    stopRec.store(true);
}

TDateTime TCalcer::GetLeqHighTime() const {
    std::lock_guard lock(m_werte.csWerte);
    return m_blockRecord.leqHighTime();
}

void TCalcer::StartGetKorr() {
    std::lock_guard lock(m_werte.csWerte);
    m_korr.request(true);
}

void TCalcer::StopGetKorr(double& valA, double& valC, double& valZ) {
    std::lock_guard lock(m_werte.csWerte);
    m_korr.request(false);
    const WeightedRms rms = m_korr.measuringChannel();
    valA = rms.a;
    valC = rms.c;
    valZ = rms.z;
}

bool TCalcer::GetKorrVal(double& valA, double& valC, double& valZ) const {
    std::lock_guard lock(m_werte.csWerte);
    const WeightedRms rms = m_korr.measuringChannel();
    valA = rms.a;
    valC = rms.c;
    valZ = rms.z;
    return valA > 0.0 && valC > 0.0 && valZ > 0.0;
}

void TCalcer::GetKorrVgl(double& valA, double& valC, double& valZ) const {
    std::lock_guard lock(m_werte.csWerte);
    const WeightedRms rms = m_korr.secondChannel();
    valA = rms.a;
    valC = rms.c;
    valZ = rms.z;
}

// ---------------------------------------------------------------------------------------------
// Time and posts

TDateTime TCalcer::localTime(std::int64_t utcMs) const {
    return dateTimeFromUnixMs(utcMs + m_clock.localOffsetMs(utcMs));
}

TDateTime TCalcer::localCorrectedTime(std::int64_t utcMs) const {
    return dateTimeFromUnixMs(utcMs + m_clock.localOffsetMs(utcMs) + timeOffsetLatch.load());
}

TDateTime TCalcer::correctedUtcToLocal(std::int64_t correctedUtcMs) const {
    return dateTimeFromUnixMs(correctedUtcMs + m_clock.localOffsetMs(correctedUtcMs));
}

void TCalcer::post(EngineNotification code, std::int64_t arg) {
    if (m_sink == nullptr) {
        return;
    }
    // Informational codes are posted only with settings whose notifications are on; other codes
    // are posted whenever a sink exists.
    if (isInformational(code) && (m_settings == nullptr || !m_settings->NotificationsOn())) {
        return;
    }
    m_sink->PostCommand(notificationCode(code), arg);
}

void TCalcer::send(const PendingPosts& posts) {
    posts.forEach([this](EngineNotification code, std::int64_t arg) { post(code, arg); });
}

// ---------------------------------------------------------------------------------------------
// One tick

void TCalcer::RunPass(std::int64_t utcMs) {
    // A reset takes the whole tick: that pass reads no samples, and a pending stop stays set for a
    // later pass.
    if (resetRequest.exchange(false)) {
        DoReset(utcMs);
        return;
    }
    if (validSetup) {
        DoPass(utcMs);
    } else if (stopRec.exchange(false)) {
        EvCalcerStopped.set();  // nothing to close while the calculation is off
    }
}

void TCalcer::RunPassWeighted(std::int64_t utcMs, const WeightedBlock& block) {
    if (resetRequest.exchange(false)) {
        DoReset(utcMs);  // the block came before the reset: skipped like stored samples
        return;
    }
    if (validSetup) {
        DoWeightedPass(utcMs, block);
    } else if (stopRec.exchange(false)) {
        EvCalcerStopped.set();
    }
}

// ---------------------------------------------------------------------------------------------
// Reset

void TCalcer::DoReset(std::int64_t utcMs) {
    if (m_settings == nullptr) {
        // Without settings the calculation stays off, and the timeline and shared values are left
        // as they were.
        validSetup = false;
        return;
    }
    const Setup setup(*m_settings);
    // An invalid setup still starts the timeline when slot 0 is on and still resets the shared
    // values, but no pass computes levels until a later reset is valid.
    validSetup = setup.valid();
    useSecond = setup.useSecond;
    doTwo = setup.doTwo;
    IsLeqFull = setup.leqSamples == kLeqWholeMeasurement;
    m_exponentialPeak = setup.exponentialPeak();
    // Per-sample energies are divided by the samples of a 125 ms block, so the sum over a block is
    // its mean energy, scaled for the offset.
    m_signals.configure(setup.filters, doTwo, levelEnergyScale(setup.offsetLeq) / kLeqBlockSamples,
                        levelEnergyScale(setup.offsetLeqK) / kLeqBlockSamples);
    if (validSetup) {
        startLevels(setup);
    }
    // Posts are gathered while the state changes and are sent last, once the reset is complete.
    PendingPosts posts(m_droppedPosts);
    if (setup.calculating()) {
        startTimeline(setup, correctedUtcMs(utcMs), posts);
    }
    publishReset(setup, utcMs);
    if (m_wertCreate != nullptr) {
        m_wertCreate->ResetWerteCreate();
    }
    send(posts);
}

// The levels start from silence; samples stored before the reset are skipped.
void TCalcer::startLevels(const Setup& setup) {
    if (m_exponentialPeak) {
        // Only the slot-2 pair of the active kind is reset; processChunk never feeds the other
        // pair.
        m_weighted1.reset(setup.peakSamples);
        m_weighted2.reset(setup.peakSamples);
    } else {
        m_peak1.reset(setup.peakSamples);
        m_peak2.reset(setup.peakSamples);
    }
    m_peakHold.reset(setup.peakSamples);
    m_rmsMeasured.reset();
    m_rmsSecond.reset();
    m_rmsPeakSource.reset();
    m_blockSums.reset();
    m_leq.reset(setup.leqSamples);
    m_shortLeq.reset(setup.leqKSamples, doTwo);
    m_measurement.reset();
    m_states.configure(*m_settings, setup.peakSumLength());
    m_states.forget();
    // Samples already in the rings are skipped, so the new levels start with data from after the
    // reset.
    m_reader.skipStored(m_rings);
}

// Timed end, block grid and value records from the corrected time of the reset on.
void TCalcer::startTimeline(const Setup& setup, std::int64_t correctedMs, PendingPosts& posts) {
    // Positive leqSamples selects fixed blocks, which have no timed end.
    isLeqBlock = setup.leqSamples > 0;
    if (isLeqBlock) {
        stopZeit = 0;
        // The block length in ms: e.g. 7200 blocks of 125 ms give 900000 ms, which is 15 minutes,
        // so blocks end on the quarter hours.
        m_blockClock.start(correctedMs, std::int64_t{setup.leqSamples} * kLeqBlockMs);
        posts.add(EngineNotification::BlockClosed, kBlockGridSetUp);
    } else {
        // Otherwise the measurement ends durationMin minutes after the corrected start; 0 or less
        // means no timed end.
        stopZeit = setup.durationMin > 0 ? correctedMs + setup.durationMin * kMsPerMinute : 0;
    }
    m_values.start(correctedMs, setup.saveIntervalSec);
}

void TCalcer::publishReset(const Setup& setup, std::int64_t utcMs) {
    // Both times are computed before csWerte is taken; the start is the corrected UTC converted to
    // local time.
    const TDateTime start = correctedUtcToLocal(correctedUtcMs(utcMs));
    const TDateTime nowCorrected = localCorrectedTime(utcMs);
    std::lock_guard lock(m_werte.csWerte);
    WerteVars& w = m_werte;
    w.OffsetLeq = setup.offsetLeq;
    w.OffsetLeqK = setup.offsetLeqK;
    w.PeakSamples = setup.peakSumLength();
    w.PeakHold1 = w.PeakHold2 = 0.0;
    // -1 marks that no block peak is known yet; closeFixedBlock sets the same mark.
    w.BlockPeakTime = -1.0;
    w.RmsSlow1 = w.RmsFast1 = w.RmsSlow2 = 0.0;
    w.RmsFastP = w.RmsSlowP = 0.0;
    w.LeqBlocks = std::abs(setup.leqSamples);
    if (setup.calculating()) {
        if (isLeqBlock) {
            // Fixed blocks get a new record that ends at the first block end; sliding windows keep
            // the record and only move its start.
            m_blockRecord.beginFixed(start, correctedUtcToLocal(m_blockClock.blockEnd()));
            w.NextBlockUTC = dateTimeFromUnixMs(m_blockClock.blockEnd());
        } else {
            m_blockRecord.moveStart(start);
        }
        w.LeqMean = w.LeqProgress = 0.0;
        w.LeqKMean = w.LeqK2Mean = 0.0;
        w.Leq120Mean = 0.0;
        w.LeqFullMean = 0.0;
        // OffsetPeak is taken over only when the peak sum has a length, which an invalid window
        // setting may lack.
        if (setup.peakSumLength() >= 1) {
            w.OffsetPeak = setup.offsetPeak;
        }
        w.SaveShared.clipCount = 0;
        w.SaveShared.Peak = w.SaveShared.LeqK = w.SaveShared.leq = 0.0;
        m_korr.cancel();
    }
    // The maxima since the reset start again from 0 on every reset, stamped with the corrected
    // local time of this reset.
    w.MaxPeakSum = w.MaxLeqKMean = w.MaxLeqMean = 0.0;
    w.MaxPeakTime = w.MaxLeqKTime = w.MaxLeqTime = nowCorrected;
}

// ---------------------------------------------------------------------------------------------
// Pass

void TCalcer::DoPass(std::int64_t utcMs) {
    const std::int32_t n = m_reader.available(m_rings);
    // A pending stop still runs the end of the pass, so the block and the value record close even
    // when no samples arrived.
    if (n <= 0 && !stopRec.load()) {
        return;  // no samples: nothing changes
    }
    startPass();
    if (n > 0) {
        // With useSecond set, the second input ring is the measured one.
        const double* ring1 = useSecond ? m_rings.InRing2.get() : m_rings.InRing1.get();
        // The unweighted samples go to the raw ring first, from the same ring and position that
        // the chunks then read.
        copyToRawRing(ring1, m_reader.pos(), n, kRingLength);
        std::int32_t pos = m_reader.pos();
        std::int32_t remaining = n;
        while (remaining > 0) {
            // Each chunk stops at kChunkSamples or at the ring's end, so its samples are
            // contiguous; e.g. 5 samples before the end give a 5-sample chunk, and the next one
            // starts at index 0.
            const std::int32_t count = std::min({remaining, kChunkSamples, kRingLength - pos});
            const double* ring2 = doTwo ? m_rings.InRing2.get() + pos : nullptr;
            processChunk(m_signals.weigh(ring1 + pos, ring2, count, m_korr.collecting()), count);
            pos += count;
            if (pos == kRingLength) {
                pos = 0;
            }
            remaining -= count;
        }
        // The levels are computed in place: samples overwritten while they were read (only
        // right after falling a whole ring behind) are measured already and only counted.
        m_reader.advance(m_rings, n);
        // Stored with relaxed ordering, so no other data is ordered by this store.
        m_lostSamples.store(m_reader.lost(), std::memory_order_relaxed);
    }
    endOfPass(utcMs);
}

void TCalcer::DoWeightedPass(std::int64_t utcMs, const WeightedBlock& block) {
    if (block.count <= 0 && !stopRec.load()) {
        return;
    }
    startPass();
    // A weighted block is one contiguous array, so its length serves as the ring length and the
    // source never wraps.
    copyToRawRing(block.channel1.z, 0, block.count, block.count);
    for (std::int32_t start = 0; start < block.count; start += kChunkSamples) {
        const std::int32_t count = std::min(kChunkSamples, block.count - start);
        processChunk(m_signals.takeWeighted(fromSample(block.channel1, start),
                                            fromSample(block.channel2, start), count),
                     count);
    }
    endOfPass(utcMs);
}

void TCalcer::startPass() {
    // Both slot-2 kinds are started whichever is in use, and the block flag is cleared so that
    // this pass's posts see only its own blocks.
    m_peak1.startPass();
    m_peak2.startPass();
    m_weighted1.startPass();
    m_weighted2.startPass();
    m_blockCompletedInPass = false;
}

// `count` samples of `source`, a ring of `sourceLength` samples, from index `from` on.
void TCalcer::copyToRawRing(const double* source, std::int32_t from, std::int32_t count,
                            std::int32_t sourceLength) {
    std::lock_guard lock(m_werte.csRawRing);
    double* raw = m_werte.RawRing.get();
    const std::int32_t size = m_werte.RawRingSize;
    // A missing raw ring, or a pass that would fill the whole ring, copies nothing and leaves
    // RawRingPos as it was.
    if (raw == nullptr || count >= size) {
        return;
    }
    std::int32_t to = m_werte.RawRingPos.load();
    std::int32_t remaining = count;
    while (remaining > 0) {
        // Each piece stops where either ring wraps; e.g. 5 samples from index 8 of a 10-sample
        // source into the raw ring at 0 give pieces of 2 and 3.
        const std::int32_t piece = std::min({remaining, sourceLength - from, size - to});
        copyFinite(source + from, piece, raw + to);
        from = (from + piece) % sourceLength;
        to = (to + piece) % size;
        remaining -= piece;
    }
    // The new write position is stored last, still under csRawRing.
    m_werte.RawRingPos.store(to);
}

void TCalcer::processChunk(const SlotSignals::Chunk& chunk, std::int32_t count) {
    // Correction values are collected from the same weighted chunk that the levels use.
    if (m_korr.collecting()) {
        m_korr.collect(chunk.channel1, chunk.channel2, count, doTwo);
    }
    // The four instantiations fix the slot-2 kind and the second channel at compile time, so the
    // sample loop has no per-sample branch on them.
    if (m_exponentialPeak) {
        if (doTwo) {
            processSamples<true>(chunk, count, m_weighted1, m_weighted2);
        } else {
            processSamples<false>(chunk, count, m_weighted1, m_weighted2);
        }
    } else if (doTwo) {
        processSamples<true>(chunk, count, m_peak1, m_peak2);
    } else {
        processSamples<false>(chunk, count, m_peak1, m_peak2);
    }
}

// The per-sample step: every moving sum in one loop. The loop runs in stretches that end where a
// history wraps or a 125 ms block completes, so the inner loop has no index checks; each sum
// keeps its per-sample order of additions. `Slot2` is the slot-2 component of both channels,
// PeakWindow or ExponentialWeighting.
template <bool kTwo, typename Slot2>
void TCalcer::processSamples(const SlotSignals::Chunk& chunk, std::int32_t count, Slot2& slot2First,
                             Slot2& slot2Second) {
    std::int32_t i = 0;
    while (i < count) {
        // A stretch ends at the first limit of any sum; e.g. with 100 samples left and a block
        // completing after 30, the stretch is 30 samples and the rest follows.
        std::int32_t len = std::min({count - i, m_blockSums.runLimit(), slot2First.runLimit(),
                                     m_rmsMeasured.runLimit(), m_rmsPeakSource.runLimit()});
        if constexpr (kTwo) {
            len = std::min({len, slot2Second.runLimit(), m_rmsSecond.runLimit()});
        }
        const double* s0 = chunk.source0 + i;
        const double* s2 = chunk.source2 + i;
        const double* t0 = chunk.second0 + i;
        const double* t2 = chunk.second2 + i;
        const double* e0 = chunk.energy0 + i;
        const double* eK = chunk.energyK + i;
        const double* e2 = chunk.energy2 + i;
        typename Slot2::Run peak1 = slot2First.beginRun();
        typename Slot2::Run peak2 = slot2Second.beginRun();
        MovingRms::Run rmsPeakSource = m_rmsPeakSource.beginRun();
        MovingRms::Run rmsMeasured = m_rmsMeasured.beginRun();
        MovingRms::Run rmsSecond = m_rmsSecond.beginRun();
        LeqBlockEnergies block = m_blockSums.beginRun();
        for (std::int32_t j = 0; j < len; ++j) {
            // One squared slot-2 sample feeds both the peak and the moving RMS of the peak source.
            const double u = s2[j] * s2[j];
            peak1.push(j, u);
            rmsPeakSource.push(j, u);
            rmsMeasured.push(j, s0[j] * s0[j]);
            block.leq1 += e0[j];
            block.leqK1 += eK[j];
            if constexpr (kTwo) {
                peak2.push(j, t2[j] * t2[j]);
                // The second channel keeps only its slow RMS.
                rmsSecond.pushSlow(j, t0[j] * t0[j]);
                block.leq2 += e2[j];
            }
        }
        slot2First.endRun(peak1, len);
        m_rmsPeakSource.endRun(rmsPeakSource, len);
        m_rmsMeasured.endRun(rmsMeasured, len);
        if constexpr (kTwo) {
            slot2Second.endRun(peak2, len);
            m_rmsSecond.endRun(rmsSecond, len);
        }
        // Every sum has ended its stretch before the block is taken, so all of them stand at the
        // same sample when the block completes.
        if (m_blockSums.endRun(block, len)) {
            completeBlock();
        }
        i += len;
    }
}

void TCalcer::completeBlock() {
    // One 125 ms block goes to the slot-0 Leq, to the short Leq together with the second channel's
    // energy, and to the whole-measurement Leq.
    const LeqBlockEnergies block = m_blockSums.takeBlock();
    m_leq.addBlock(block.leq1);
    m_shortLeq.addBlock(block.leqK1, block.leq2);
    m_measurement.addBlock(block.leq1);
    m_blockCompletedInPass = true;
}

// ---------------------------------------------------------------------------------------------
// End of a pass

void TCalcer::endOfPass(std::int64_t utcMs) {
    // The times are taken once for the pass, so every record of the pass carries the same instant.
    const PassTime time{correctedUtcMs(utcMs), localCorrectedTime(utcMs), localTime(utcMs)};
    // The stop is consumed here; only a new StopIt raises it again.
    const bool stopping = stopRec.exchange(false);
    PendingPosts posts(m_droppedPosts);
    bool newMaxLeq = false;
    bool blockClosed = false;
    bool recordEmitted = false;
    {
        std::lock_guard lock(m_werte.csWerte);
        WerteVars& w = m_werte;
        m_korr.publish();
        // The order matters: the levels are published first, then the maxima, block values and
        // states read them, and the block closes with this pass's values included. The value
        // record is tracked last, after a closed block has cleared LeqMean.
        publishLevels(w);
        newMaxLeq = updateMaxima(w, time.correctedLocal, posts);
        trackBlock(w, time.local, posts);
        m_states.update(w.LeqMean, w.LeqKMean, w.PeakHold1, posts);
        blockClosed = closeFixedBlock(w, time, stopping);
        recordEmitted = emitValueRecord(w, time.correctedMs, stopping, posts);
    }

    if (blockClosed) {
        // The count of blocks begun after the first, read after beginNext.
        posts.add(EngineNotification::BlockClosed, m_blockRecord.currentCount());
    }
    if (recordEmitted) {
        posts.add(EngineNotification::ValueRecords, m_values.count());
    }
    // NewMaxLeq and NewLevels are posted only when a 125 ms block completed in this pass.
    if (m_blockCompletedInPass) {
        if (newMaxLeq) {
            posts.add(EngineNotification::NewMaxLeq, 0);
        }
        posts.add(EngineNotification::NewLevels, kNewLevelsWithValues);
    }
    if (stopping) {
        // The stop event is set after all state is published and before the posts go out.
        EvCalcerStopped.set();
    }
    send(posts);
}

void TCalcer::publishLevels(WerteVars& w) {
    // Moving RMS; the slot-2 slow value keeps its last reading while its sum is not above 0.
    w.RmsSlow2 = m_rmsSecond.slowRms();
    w.RmsSlow1 = m_rmsMeasured.slowRms();
    w.MaxRmsSlow1 = std::max(w.MaxRmsSlow1, w.RmsSlow1);
    w.MaxRmsSlow2 = std::max(w.MaxRmsSlow2, w.RmsSlow2);
    w.RmsFast1 = m_rmsMeasured.fastRms();
    w.RmsFastP = m_rmsPeakSource.fastRms();
    if (m_rmsPeakSource.slowSum() > 0.0) {
        w.RmsSlowP = m_rmsPeakSource.slowRms();
    }
    w.MaxRmsSlowP = std::max(w.MaxRmsSlowP, w.RmsSlowP);

    // PeakHold1 follows m_peakHold's rule with this pass's peak; PeakHold2 only grows until the
    // next reset.
    w.PeakHold1 = m_peakHold.update(w.PeakHold1, passPeak1());
    w.PeakHold2 = std::max(w.PeakHold2, passPeak2());

    w.LeqKMean = m_shortLeq.mean1();
    w.LeqK2Mean = m_shortLeq.mean2();
    w.LeqKBlocksDone = m_shortLeq.blocksDone();
    w.Leq120Mean = m_measurement.meanOverTwoHours();
    // Without blocks, LeqFullMean keeps its value, which is 0 after a reset.
    if (m_measurement.hasBlocks()) {
        w.LeqFullMean = m_measurement.mean();
    }
    // With the whole measurement as the window, LeqMean is the whole-measurement mean and always
    // shows full progress.
    if (IsLeqFull) {
        w.LeqMean = w.LeqFullMean;
        w.LeqProgress = 1.0;
    } else {
        w.LeqMean = m_leq.mean();
        w.LeqProgress = m_leq.progress();
    }
    w.LeqBlocksDone = m_leq.blocksDone();
}

// The maxima since the reset; true for a new maximum Leq.
bool TCalcer::updateMaxima(WerteVars& w, TDateTime correctedLocal, PendingPosts& posts) {
    // The comparisons are strict, so an equal value keeps the earlier time.
    if (w.PeakHold1 > w.MaxPeakSum) {
        w.MaxPeakSum = w.PeakHold1;
        w.MaxPeakTime = correctedLocal;
        posts.add(EngineNotification::NewMaxPeak, 0);
    }
    if (w.LeqKMean > w.MaxLeqKMean) {
        w.MaxLeqKMean = w.LeqKMean;
        w.MaxLeqKTime = correctedLocal;
    }
    if (w.LeqMean > w.MaxLeqMean) {
        w.MaxLeqMean = w.LeqMean;
        w.MaxLeqTime = correctedLocal;
        // Only a new maximum Leq is returned; its post waits for a completed block.
        return true;
    }
    return false;
}

// The current block's largest values, kept in every mode.
void TCalcer::trackBlock(WerteVars& w, TDateTime local, PendingPosts& posts) {
    // Block values are stamped with local time without the network offset.
    if (m_blockRecord.trackLeq(w.LeqMean, local, m_states.leqLimit())) {
        posts.add(EngineNotification::LeqOverLimitInBlock, static_cast<int>(ThresholdState::OverLimit));
    }
    m_blockRecord.trackLeqK(w.LeqKMean, local);
    const double peak = passPeak1();
    if (m_blockRecord.trackPeak(peak, local)) {
        // BlockPeakSum and its time change only with a new block maximum; closing a fixed block
        // clears them.
        w.BlockPeakSum = peak;
        w.BlockPeakTime = local;
    }
}

// Closes the fixed block when its end has passed or the measurement stops; true when the next
// block began.
bool TCalcer::closeFixedBlock(WerteVars& w, const PassTime& time, bool stopping) {
    // The block closes on the first pass after its end (ended is strict) or on stop.
    if (!isLeqBlock || !(m_blockClock.ended(time.correctedMs) || stopping)) {
        return false;
    }
    w.BlockShared = m_blockRecord.close(time.correctedLocal, m_leq.blocksDone(), m_decimalSeparator);
    // On stop the final record is published but no block follows, and no BlockClosed post is made.
    if (stopping) {
        return false;
    }
    m_blockClock.advance();
    // NextBlockUTC is the corrected UTC end, converted to TDateTime.
    w.NextBlockUTC = dateTimeFromUnixMs(m_blockClock.blockEnd());
    m_blockRecord.beginNext(time.correctedLocal, correctedUtcToLocal(m_blockClock.blockEnd()));
    // The slot-0 Leq restarts for the new block, and the shown Leq and progress are cleared with
    // it.
    m_leq.restartBlock();
    w.LeqProgress = w.LeqMean = 0.0;
    w.BlockPeakSum = 0.0;
    w.BlockPeakTime = -1.0;
    return true;
}

// Emits the value record when its interval has ended or the measurement stops; true when it did.
bool TCalcer::emitValueRecord(WerteVars& w, std::int64_t correctedMs, bool stopping, PendingPosts& posts) {
    // The interval sees the values of every pass, including a Leq that a block change has just
    // cleared.
    m_values.track(w.LeqMean, w.LeqKMean, passPeak1());
    if (!(m_values.due(correctedMs) || stopping)) {
        return false;
    }
    // The record is stamped with the local time of its interval end, not with that of the pass.
    w.SaveShared = m_values.closeInterval(correctedUtcToLocal(m_values.intervalEnd()));
    if (m_wertCreate != nullptr) {
        m_wertCreate->AddValue();
    }
    // The timed end is checked only when a record closes, so the stop is posted with the first
    // record at or after stopZeit. Fixed blocks have stopZeit 0 and never stop this way.
    if (stopZeit > 0 && correctedMs >= stopZeit) {
        posts.add(EngineNotification::TimedStop, kTimedStopMode);
    }
    return true;
}

}  // namespace dezimo
