#include "engine/Calcer.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "common/DecimalSeparator.h"
#include "engine/BlockRemark.h"
#include "engine/LevelConversions.h"
#include "engine/LevelEnergy.h"

namespace dezimo {
namespace {

// Samples processed per step of a pass: the per-pass work runs through fixed scratch buffers of
// this length, whatever the backlog.
constexpr std::int32_t kChunk = 2048;
constexpr std::int64_t kMsPerMinute = 60'000;
constexpr double kMsPer125 = 125.0;

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) {
        --q;
    }
    return q;
}

std::int64_t floorTo(std::int64_t ms, std::int64_t unit) {
    return floorDiv(ms, unit) * unit;
}

// Copies samples and replaces values that are not finite by 0: one NaN would otherwise stay in
// the filter memories and moving sums for good.
void copyFinite(const double* from, std::int32_t count, double* to) {
    for (std::int32_t i = 0; i < count; ++i) {
        const double v = from[i];
        to[i] = std::fabs(v) <= DBL_MAX ? v : 0.0;
    }
}

// End of the first fixed block that starts at t (ms, UTC plus offset). Blocks of whole minutes
// end on multiples of their length counted from the full hour (a block longer than an hour
// ends when the minutes reach the next multiple of its length); other lengths end on multiples
// of their length counted from the full minute.
std::int64_t firstBlockEnd(std::int64_t t, std::int64_t stepMs) {
    const std::int64_t minuteStart = floorTo(t, kMsPerMinute);
    if (stepMs % kMsPerMinute == 0) {
        const std::int64_t stepMin = stepMs / kMsPerMinute;
        const std::int64_t m = floorDiv(minuteStart, kMsPerMinute) % 60;
        return minuteStart + (stepMin * (m / stepMin + 1) - m) * kMsPerMinute;
    }
    return minuteStart + (floorDiv(t - minuteStart, stepMs) + 1) * stepMs;
}

// Stamp of the first value record after t: the next multiple of the interval counted from the
// full minute, or for intervals of a minute or more, of its whole minutes from the full hour.
std::int64_t firstSaveTime(std::int64_t t, std::int64_t intervalSec) {
    if (intervalSec < 60) {
        const std::int64_t secondStart = floorTo(t, 1000);
        const std::int64_t s = floorDiv(secondStart, 1000) % 60;
        return secondStart + (intervalSec * (s / intervalSec + 1) - s) * 1000;
    }
    const std::int64_t minuteStart = floorTo(t, kMsPerMinute);
    const std::int64_t m = floorDiv(minuteStart, kMsPerMinute) % 60;
    const std::int64_t k = intervalSec / 60;
    return minuteStart + (k * (m / k + 1) - m) * kMsPerMinute;
}

// Threshold of an equivalent level in the energy domain; no level (0 dB) gives 0.
double energyThreshold(double levelDb) {
    return levelDb > 0.0 ? meanEnergyOfDb(levelDb) : 0.0;
}

// Threshold of a peak level as a sum of `peakSamples` squared samples; a level at or above the
// offset (full scale) gives `atFullScale`.
double peakThreshold(double levelDb, double offsetDb, int peakSamples, double atFullScale) {
    const double d = levelDb - offsetDb;
    return d < 0.0 ? std::pow(10.0, d / 10.0) * peakSamples : atFullScale;
}

// Level state of a value against its thresholds (strict comparisons).
ThresholdState levelState(double value, double limit, double warn) {
    if (value > limit) {
        return ThresholdState::OverLimit;
    }
    return value > warn ? ThresholdState::Warning : ThresholdState::BelowWarning;
}

}  // namespace

// The weighted signals of one chunk, chosen per slot by filter code.
struct TCalcer::PassSources {
    const double* z1;  // channel 1 unweighted, A, C
    const double* a1;
    const double* c1;
    const double* z2;  // channel 2 (two microphones only)
    const double* a2;
    const double* c2;
    const double* s0;  // slot-0, slot-1 and slot-2 sources of channel 1
    const double* s1;
    const double* s2;
    const double* t0;  // slot-0 and slot-2 sources of channel 2
    const double* t2;
    const double* e0;  // per-sample energies of s0, s1 and t0 (already divided by kLeqBlockSamples)
    const double* eK;
    const double* e2;
};

TCalcer::TCalcer(Clock& clock, SampleRings& rings, WerteVars& werte, TWertCreate* wertCreate,
                 const EngineSettings* settings, CommandSink* sink)
    : m_clock(clock),
      m_rings(rings),
      m_werte(werte),
      m_wertCreate(wertCreate),
      m_settings(settings),
      m_sink(sink),
      peakFaktorImpulse(std::exp(-1.0 / 12.0)),
      m_decimalSeparator(UserDecimalSeparator()),
      m_z1(kChunk),
      m_a1(kChunk),
      m_c1(kChunk),
      m_z2(kChunk),
      m_a2(kChunk),
      m_c2(kChunk),
      m_e0(kChunk),
      m_eK(kChunk),
      m_e2(kChunk) {}

TCalcer::~TCalcer() {
    Terminate();
}

// ---------------------------------------------------------------------------------------------
// Thread

void TCalcer::Start() {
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
    m_terminate = true;
    m_clock.wakeSleepers();
    m_thread.join();
}

void TCalcer::threadLoop() {
    // Ticks lie on a 25 ms grid of the corrected clock that starts at the next full second.
    const auto nextGridPoint = [this](std::int64_t utcMs, std::int64_t stepMs) {
        const std::int64_t offset = timeOffsetLatch.load();
        return floorTo(utcMs + offset, stepMs) + stepMs - offset;
    };
    try {
        std::int64_t due = nextGridPoint(m_clock.utcMs(), 1000);
        while (!m_terminate.load()) {
            const std::int64_t now = m_clock.utcMs();
            if (due - now > 1000) {
                due = nextGridPoint(now, kCalcerPeriodMs);  // the clock was set back
            }
            if (!m_clock.sleepUntil(due)) {
                continue;  // woken early: check the terminate request
            }
            if (m_terminate.load()) {
                break;
            }
            RunPass(m_clock.utcMs());
            due += kCalcerPeriodMs;
            const std::int64_t after = m_clock.utcMs();
            if (due <= after) {
                // Late: like a periodic timer, one tick is due at once and the rest of the
                // missed ones are dropped.
                due = nextGridPoint(after, kCalcerPeriodMs) - kCalcerPeriodMs;
            }
        }
    } catch (...) {
        post(EngineNotification::EngineError, 0);
    }
    m_running = false;
}

// ---------------------------------------------------------------------------------------------
// Requests from other threads

void TCalcer::ResetCalculation(std::int64_t timeOffsetMs) {
    timeOffsetLatch.store(timeOffsetMs);
    resetRequest.store(true);
}

void TCalcer::NewOffset(std::int64_t timeOffsetMs) {
    timeOffsetLatch.store(timeOffsetMs);
}

void TCalcer::StopIt() {
    stopRec.store(true);
}

TDateTime TCalcer::GetLeqHighTime() const {
    std::lock_guard lock(m_werte.csWerte);
    return Saveblock.LeqHighTime;
}

void TCalcer::StartGetKorr() {
    std::lock_guard lock(m_werte.csWerte);
    isK = true;
}

void TCalcer::StopGetKorr(double& valA, double& valC, double& valZ) {
    std::lock_guard lock(m_werte.csWerte);
    isK = false;
    valA = valC = valZ = 0.0;
    if (kCount > 0) {
        valA = std::sqrt(kLA / static_cast<double>(kCount));
        valC = std::sqrt(kLC / static_cast<double>(kCount));
        valZ = std::sqrt(kLZ / static_cast<double>(kCount));
    }
}

bool TCalcer::GetKorrVal(double& valA, double& valC, double& valZ) const {
    std::lock_guard lock(m_werte.csWerte);
    valA = valC = valZ = 0.0;
    if (kCount > 0) {
        valA = std::sqrt(kLA / static_cast<double>(kCount));
        valC = std::sqrt(kLC / static_cast<double>(kCount));
        valZ = std::sqrt(kLZ / static_cast<double>(kCount));
    }
    return valA > 0.0 && valC > 0.0 && valZ > 0.0;
}

void TCalcer::GetKorrVgl(double& valA, double& valC, double& valZ) const {
    std::lock_guard lock(m_werte.csWerte);
    valA = valC = valZ = 0.0;
    if (kCount > 0) {
        valA = std::sqrt(kLVA / static_cast<double>(kCount));
        valC = std::sqrt(kLVC / static_cast<double>(kCount));
        valZ = std::sqrt(kLVZ / static_cast<double>(kCount));
    }
}

// ---------------------------------------------------------------------------------------------
// Time helpers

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
    if (resetRequest.exchange(false)) {
        DoReset(utcMs);
        std::fill(std::begin(m_previousState), std::end(m_previousState), -1);
        return;
    }
    if (validSetup) {
        DoPass(utcMs);
    } else if (stopRec.exchange(false)) {
        EvCalcerStopped.set();  // nothing to close while the calculation is off
    }
}

void TCalcer::DoReset(std::int64_t utcMs) {
    if (m_settings == nullptr) {
        validSetup = false;
        return;
    }
    const EngineSettings& settings = *m_settings;

    // Channels and peak window.
    validSetup = true;
    useSecond = settings.UseSecondIn();
    doTwo = !useSecond && settings.InputAssign() == 3;
    oldPeakVal = 0.0;
    blockCount = 0;
    const double offsetLeq = settings.GetKorr(0);
    const double offsetLeqK = settings.GetKorr(1);
    m_peakSamples = settings.GetPeakSamples();
    if (m_peakSamples <= 0 || m_peakSamples > kPeakHistory) {
        validSetup = false;
    }
    m_peak1.reset(validSetup ? m_peakSamples : kPeakHistory);
    m_peak2.reset(validSetup ? m_peakSamples : kPeakHistory);
    m_peakHoldDecays = m_peakSamples == 1680 || m_peakSamples == 2;
    for (int slot = 0; slot < 3; ++slot) {
        filterId[slot] = settings.GetFilter(slot);
    }

    // Moving RMS.
    m_rmsMeasured.reset();
    m_rmsSecond.reset();
    m_rmsPeakSource.reset();

    // Equivalent levels.
    m_blockSums.reset();
    leqSamples = settings.GetLeqSamples();
    IsLeqFull = leqSamples == -2;

    const std::int64_t t = correctedUtcMs(utcMs);
    TBlockDaten7 block = Saveblock;  // published under csWerte below
    PendingPosts posts(m_droppedPosts);
    const bool calculating = leqSamples != 0;
    if (!calculating) {
        validSetup = false;
    } else {
        block.start = correctedUtcToLocal(t);
        if (leqSamples < 0) {
            if (-leqSamples > kLeqHistoryBlocks - 1) {
                validSetup = false;  // longer than the block history
            }
            const int minutes = settings.GetMessDauerMin();
            stopZeit = minutes > 0 ? t + minutes * kMsPerMinute : 0;
            isLeqBlock = false;
        } else {
            stopZeit = 0;
            const TDateTime start = block.start;
            block = TBlockDaten7{};
            block.id = 1;
            block.start = start;
            blockStepMin = (leqSamples / 8) / 60;
            m_blockStepMs = static_cast<std::int64_t>(leqSamples) * 125;
            m_nextBlockUtcMs = firstBlockEnd(t, m_blockStepMs);
            block.next = correctedUtcToLocal(m_nextBlockUtcMs);
            isLeqBlock = true;
            posts.add(EngineNotification::BlockClosed, kBlockGridSetUp);
        }
        saveCount = 0;

        if (!hDBFilter1) {
            hDBFilter1 = std::make_unique<TdBFilter>();
        }
        if (doTwo && !hDBFilter2) {
            hDBFilter2 = std::make_unique<TdBFilter>();
        }

        const std::int32_t leqKSamples = settings.GetSamplesLeqKurz();
        if (leqKSamples <= 0 || leqKSamples > kLeqHistoryBlocks - 1) {
            validSetup = false;
        }
        if (validSetup) {
            m_leq.reset(leqSamples);
            m_shortLeq.reset(leqKSamples, doTwo);
            m_measurement.reset();
        }

        leqLimit = energyThreshold(settings.GetLimitCorrected(0));
        leqWarn = energyThreshold(settings.GetWarnCorrected(0));
        leqKLimit = energyThreshold(settings.GetLimitCorrected(1));
        leqKWarn = energyThreshold(settings.GetWarnCorrected(1));

        saveIntervalSec = std::max(1, settings.GetSaveIntervalSec());
        nextSaveTime = firstSaveTime(t, saveIntervalSec);

        lastReadPos = m_rings.InWritePos.load();  // samples stored before the reset are skipped
        peakFaktorImpulse = std::exp(-1.0 / 12.0);
        isKorr = false;
    }

    // Energy factors 2^(K/3) / kLeqBlockSamples of the two equivalent-level slots.
    m_energyFactorLeq = levelEnergyScale(offsetLeq) / kLeqBlockSamples;
    m_energyFactorLeqK = levelEnergyScale(offsetLeqK) / kLeqBlockSamples;

    const TDateTime nowCorrected = localCorrectedTime(utcMs);
    {
        std::lock_guard lock(m_werte.csWerte);
        Saveblock = block;
        m_werte.OffsetLeq = offsetLeq;
        m_werte.OffsetLeqK = offsetLeqK;
        m_werte.PeakSamples = m_peakSamples;
        m_werte.PeakHold1 = m_werte.PeakHold2 = 0.0;
        m_werte.BlockPeakTime = -1.0;
        m_werte.RmsSlow1 = m_werte.RmsFast1 = m_werte.RmsSlow2 = 0.0;
        m_werte.RmsFastP = m_werte.RmsSlowP = 0.0;
        m_werte.LeqBlocks = std::abs(leqSamples);
        if (isLeqBlock && leqSamples > 0) {
            m_werte.NextBlockUTC = dateTimeFromUnixMs(m_nextBlockUtcMs);
        }
        if (calculating) {
            m_werte.LeqMean = m_werte.LeqProgress = 0.0;
            m_werte.LeqKMean = m_werte.LeqK2Mean = 0.0;
            m_werte.Leq120Mean = 0.0;
            m_werte.LeqFullMean = 0.0;
            if (m_peakSamples < 1) {
                peakLimit = 0.9;
                peakWarn = 0.8;
            } else {
                m_werte.OffsetPeak = settings.GetKorr(2);
                peakLimit =
                    peakThreshold(settings.GetLimitCorrected(2), m_werte.OffsetPeak, m_peakSamples, 0.99);
                peakWarn =
                    peakThreshold(settings.GetWarnCorrected(2), m_werte.OffsetPeak, m_peakSamples, 0.8);
            }
            saveData.clipCount = 0;
            saveData.Peak = saveData.LeqK = saveData.leq = 0.0;
            m_werte.SaveShared.clipCount = 0;
            m_werte.SaveShared.Peak = m_werte.SaveShared.LeqK = m_werte.SaveShared.leq = 0.0;
            isK = false;
        }
        m_werte.MaxPeakSum = m_werte.MaxLeqKMean = m_werte.MaxLeqMean = 0.0;
        m_werte.MaxPeakTime = m_werte.MaxLeqKTime = m_werte.MaxLeqTime = nowCorrected;
    }
    if (m_wertCreate != nullptr) {
        m_wertCreate->ResetWerteCreate();
    }
    send(posts);
}

void TCalcer::DoPass(std::int64_t utcMs) {
    const std::int32_t writePos = m_rings.InWritePos.load();
    const std::int32_t n = newSampleCount(lastReadPos, writePos);
    const bool stopping = stopRec.load();
    if (n <= 0 && !stopping) {
        return;  // no samples: nothing changes
    }
    m_peak1.startPass();
    m_peak2.startPass();
    m_blockCompletedInPass = false;
    if (n > 0) {
        copyToRawRing(lastReadPos, n);
        std::int32_t pos = lastReadPos;
        std::int32_t remaining = n;
        while (remaining > 0) {
            const std::int32_t count = std::min({remaining, kChunk, kRingLength - pos});
            processChunk(pos, count);
            pos += count;
            if (pos == kRingLength) {
                pos = 0;
            }
            remaining -= count;
        }
        lastReadPos = writePos;
    }
    endOfPass(utcMs);
}

void TCalcer::copyToRawRing(std::int32_t readPos, std::int32_t count) {
    std::lock_guard lock(m_werte.csRawRing);
    double* raw = m_werte.RawRing.get();
    const std::int32_t size = m_werte.RawRingSize;
    if (raw == nullptr || count >= size) {
        return;
    }
    const double* ring = useSecond ? m_rings.InRing2.get() : m_rings.InRing1.get();
    std::int32_t from = readPos;
    std::int32_t to = m_werte.RawRingPos.load();
    std::int32_t remaining = count;
    while (remaining > 0) {
        const std::int32_t piece = std::min({remaining, kRingLength - from, size - to});
        copyFinite(ring + from, piece, raw + to);
        from = (from + piece) % kRingLength;
        to = (to + piece) % size;
        remaining -= piece;
    }
    m_werte.RawRingPos.store(to);
}

void TCalcer::processChunk(std::int32_t readPos, std::int32_t count) {
    const double* ring1 = useSecond ? m_rings.InRing2.get() : m_rings.InRing1.get();
    copyFinite(ring1 + readPos, count, m_z1.data());
    std::copy_n(m_z1.data(), count, m_a1.data());
    const bool needC = isKorr || filterId[0] == 2 || filterId[1] == 2 || filterId[2] == 2;
    hDBFilter1->DoACFilterNew(m_a1.data(), needC ? m_c1.data() : nullptr, count);
    if (doTwo) {
        copyFinite(m_rings.InRing2.get() + readPos, count, m_z2.data());
        std::copy_n(m_z2.data(), count, m_a2.data());
        std::copy_n(m_z2.data(), count, m_c2.data());
        hDBFilter2->DoAFilterDouble(m_a2.data(), count);
        hDBFilter2->DoCFilterDouble(m_c2.data(), count);
    }

    PassSources s{};
    s.z1 = m_z1.data();
    s.a1 = m_a1.data();
    s.c1 = m_c1.data();
    s.z2 = m_z2.data();
    s.a2 = m_a2.data();
    s.c2 = m_c2.data();
    const auto channel1 = [&](int code) { return code == 1 ? s.a1 : code == 2 ? s.c1 : s.z1; };
    const auto channel2 = [&](int code) { return code == 1 ? s.a2 : code == 2 ? s.c2 : s.z2; };
    s.s0 = channel1(filterId[0]);
    s.s1 = channel1(filterId[1]);
    s.s2 = channel1(filterId[2]);
    s.t0 = channel2(filterId[0]);
    s.t2 = channel2(filterId[2]);

    if (s.s0 == s.s1) {
        levelEnergiesTwice(s.s0, count, m_energyFactorLeq, m_e0.data(), m_energyFactorLeqK, m_eK.data());
    } else {
        levelEnergies(s.s0, count, m_energyFactorLeq, m_e0.data());
        levelEnergies(s.s1, count, m_energyFactorLeqK, m_eK.data());
    }
    if (doTwo) {
        levelEnergies(s.t0, count, m_energyFactorLeq, m_e2.data());
    }
    s.e0 = m_e0.data();
    s.eK = m_eK.data();
    s.e2 = m_e2.data();

    if (isKorr) {
        collectKorrSums(s, count);
    }
    if (doTwo) {
        processSamples<true>(s, count);
    } else {
        processSamples<false>(s, count);
    }
}

void TCalcer::collectKorrSums(const PassSources& s, std::int32_t count) {
    for (std::int32_t i = 0; i < count; ++i) {
        korrLA += s.a1[i] * s.a1[i];
        korrLC += s.c1[i] * s.c1[i];
        korrLZ += s.z1[i] * s.z1[i];
        if (doTwo) {
            korrLVA += s.a2[i] * s.a2[i];
            korrLVC += s.c2[i] * s.c2[i];
            korrLVZ += s.z2[i] * s.z2[i];
        }
    }
    korrCount += count;
}

// The per-sample step: every moving sum in one loop. The loop runs in stretches that end where a
// history wraps or a 125 ms block completes, so the inner loop has no index checks; each sum
// keeps its per-sample order of additions.
template <bool kTwo>
void TCalcer::processSamples(const PassSources& s, std::int32_t count) {
    std::int32_t i = 0;
    while (i < count) {
        std::int32_t len = std::min({count - i, m_blockSums.runLimit(), m_peak1.runLimit(),
                                     m_rmsMeasured.runLimit(), m_rmsPeakSource.runLimit()});
        if constexpr (kTwo) {
            len = std::min({len, m_peak2.runLimit(), m_rmsSecond.runLimit()});
        }
        const double* s0 = s.s0 + i;
        const double* s2 = s.s2 + i;
        const double* e0 = s.e0 + i;
        const double* eK = s.eK + i;
        const double* t0 = s.t0 + i;
        const double* t2 = s.t2 + i;
        const double* e2 = s.e2 + i;
        PeakWindow::Run peak1 = m_peak1.beginRun();
        PeakWindow::Run peak2 = m_peak2.beginRun();
        MovingRms::Run rmsPeakSource = m_rmsPeakSource.beginRun();
        MovingRms::Run rmsMeasured = m_rmsMeasured.beginRun();
        MovingRms::Run rmsSecond = m_rmsSecond.beginRun();
        LeqBlockEnergies block = m_blockSums.beginRun();
        for (std::int32_t j = 0; j < len; ++j) {
            const double u = s2[j] * s2[j];
            peak1.push(j, u);
            rmsPeakSource.push(j, u);
            rmsMeasured.push(j, s0[j] * s0[j]);
            block.leq1 += e0[j];
            block.leqK1 += eK[j];
            if constexpr (kTwo) {
                peak2.push(j, t2[j] * t2[j]);
                rmsSecond.pushSlow(j, t0[j] * t0[j]);
                block.leq2 += e2[j];
            }
        }
        m_peak1.endRun(peak1, len);
        m_rmsPeakSource.endRun(rmsPeakSource, len);
        m_rmsMeasured.endRun(rmsMeasured, len);
        if constexpr (kTwo) {
            m_peak2.endRun(peak2, len);
            m_rmsSecond.endRun(rmsSecond, len);
        }
        if (m_blockSums.endRun(block, len)) {
            completeBlock();
        }
        i += len;
    }
}

void TCalcer::completeBlock() {
    const LeqBlockEnergies block = m_blockSums.takeBlock();
    m_leq.addBlock(block.leq1);
    m_shortLeq.addBlock(block.leqK1, block.leq2);
    m_measurement.addBlock(block.leq1);
    m_blockCompletedInPass = true;
}

void TCalcer::endOfPass(std::int64_t utcMs) {
    const std::int64_t now = correctedUtcMs(utcMs);  // UTC plus network offset
    const TDateTime T = localCorrectedTime(utcMs);
    const TDateTime nowLocal = localTime(utcMs);
    const bool stopping = stopRec.exchange(false);
    PendingPosts posts(m_droppedPosts);
    bool newMaxLeq = false;
    bool blockClosed = false;
    bool recordEmitted = false;
    {
        std::lock_guard lock(m_werte.csWerte);
        WerteVars& w = m_werte;

        // Correction comparison.
        if (isK && !isKorr) {
            korrLA = korrLC = korrLZ = korrLVA = korrLVC = korrLVZ = 0.0;
            korrCount = 0;
        }
        isKorr = isK;
        if (isKorr) {
            kLA = korrLA;
            kLC = korrLC;
            kLZ = korrLZ;
            kLVA = korrLVA;
            kLVC = korrLVC;
            kLVZ = korrLVZ;
            kCount = korrCount;
        }

        // Moving RMS; the slot-2 slow value keeps its last reading while its sum is not above 0.
        w.RmsSlow2 = m_rmsSecond.slowRms();
        w.RmsSlow1 = m_rmsMeasured.slowRms();
        w.MaxRmsSlow1 = std::max(w.MaxRmsSlow1, w.RmsSlow1);
        w.RmsFast1 = m_rmsMeasured.fastRms();
        w.RmsFastP = m_rmsPeakSource.fastRms();
        if (m_rmsPeakSource.slowSum() > 0.0) {
            w.RmsSlowP = m_rmsPeakSource.slowRms();
        }
        w.MaxRmsSlowP = std::max(w.MaxRmsSlowP, w.RmsSlowP);

        // Peak holds; peak and impulse decay by e^(-1/12) per pass.
        const double peakMax = m_peak1.passMax();
        w.PeakHold1 = std::max(w.PeakHold1, peakMax);
        w.PeakHold2 = std::max(w.PeakHold2, m_peak2.passMax());
        if (m_peakHoldDecays) {
            oldPeakVal *= peakFaktorImpulse;
            if (oldPeakVal > w.PeakHold1) {
                w.PeakHold1 = oldPeakVal;
            } else {
                oldPeakVal = w.PeakHold1;
            }
        }

        // Equivalent levels.
        w.LeqKMean = m_shortLeq.mean1();
        w.LeqK2Mean = m_shortLeq.mean2();
        w.LeqKBlocksDone = m_shortLeq.blocksDone();
        w.Leq120Mean = m_measurement.meanOverTwoHours();
        if (m_measurement.hasBlocks()) {
            w.LeqFullMean = m_measurement.mean();
        }
        if (IsLeqFull) {
            w.LeqMean = w.LeqFullMean;
            w.LeqProgress = 1.0;
        } else {
            w.LeqMean = m_leq.mean();
            w.LeqProgress = m_leq.progress();
        }
        w.LeqBlocksDone = m_leq.blocksDone();

        // Maxima.
        if (w.PeakHold1 > w.MaxPeakSum) {
            w.MaxPeakSum = w.PeakHold1;
            w.MaxPeakTime = T;
            posts.add(EngineNotification::NewMaxPeak, 0);
        }
        if (w.LeqKMean > w.MaxLeqKMean) {
            w.MaxLeqKMean = w.LeqKMean;
            w.MaxLeqKTime = T;
        }
        if (w.LeqMean > w.MaxLeqMean) {
            w.MaxLeqMean = w.LeqMean;
            w.MaxLeqTime = T;
            newMaxLeq = true;
        }

        // The current block's maxima (kept in every mode).
        if (w.LeqMean > Saveblock.leq) {
            Saveblock.leq = w.LeqMean;
            if (Saveblock.LeqHighTime < 10.0 && w.LeqMean > leqLimit) {
                Saveblock.LeqHighTime = nowLocal;
                posts.add(EngineNotification::LeqOverLimitInBlock,
                          static_cast<int>(ThresholdState::OverLimit));
            }
        }
        if (w.LeqKMean > Saveblock.leqK) {
            Saveblock.leqK = w.LeqKMean;
            Saveblock.LeqKHighTime = nowLocal;
        }
        if (peakMax > Saveblock.dBCMax) {
            Saveblock.dBCMax = peakMax;
            Saveblock.PeakHighTime = nowLocal;
            w.BlockPeakSum = peakMax;
            w.BlockPeakTime = Saveblock.PeakHighTime;
        }

        // Level states.
        const ThresholdState states[3] = {levelState(w.LeqMean, leqLimit, leqWarn),
                                          levelState(w.LeqKMean, leqKLimit, leqKWarn),
                                          levelState(w.PeakHold1, peakLimit, peakWarn)};
        const EngineNotification stateCodes[3] = {EngineNotification::LeqState, EngineNotification::LeqKState,
                                                  EngineNotification::PeakState};
        for (int q = 0; q < 3; ++q) {
            const int state = static_cast<int>(states[q]);
            if (state != m_previousState[q]) {
                m_previousState[q] = state;
                posts.add(stateCodes[q], state);
            }
        }

        // Fixed block end.
        if (isLeqBlock && (m_nextBlockUtcMs < now || stopping)) {
            ++blockCount;
            w.BlockShared = Saveblock;
            w.BlockShared.ende = T;
            w.BlockShared.clipCount = 0;
            const double blockMs =
                (w.BlockShared.ende - w.BlockShared.start) * static_cast<double>(kMsPerDay);
            BlockCountSoll = static_cast<std::int32_t>(std::nearbyint(blockMs / kMsPer125));
            w.BlockShared.valDif = BlockCountSoll - m_leq.blocksDone();
            w.BlockShared.id = blockCount;
            w.BlockShared.remark.assign(
                blockDeltaRemark(w.BlockShared.valDif, BlockCountSoll, m_decimalSeparator));
            if (!stopping) {
                ++Saveblock.currentCount;
                Saveblock.start = T;
                Saveblock.dBCMax = 1e-9;
                Saveblock.leqK = Saveblock.leq = 0.0;
                Saveblock.LeqHighTime = Saveblock.LeqKHighTime = 0.0;
                m_nextBlockUtcMs += m_blockStepMs;
                w.NextBlockUTC = dateTimeFromUnixMs(m_nextBlockUtcMs);
                Saveblock.next = correctedUtcToLocal(m_nextBlockUtcMs);
                m_leq.restartBlock();
                w.LeqProgress = w.LeqMean = 0.0;
                w.BlockPeakSum = 0.0;
                w.BlockPeakTime = -1.0;
                blockClosed = true;
            }
        }

        // Value record: the largest values of its interval. The record is packed (its doubles
        // may lie off their natural alignment), so its fields are compared as values, never bound
        // to references.
        saveData.LeqK = std::max(w.LeqKMean, double{saveData.LeqK});
        saveData.leq = std::max(w.LeqMean, double{saveData.leq});
        saveData.Peak = std::max(peakMax, double{saveData.Peak});
        if (now >= nextSaveTime || stopping) {
            w.SaveShared = saveData;
            w.SaveShared.TimeStamp = correctedUtcToLocal(nextSaveTime);
            nextSaveTime = floorTo(nextSaveTime + saveIntervalSec * 1000LL, 1000);
            saveData.Peak = saveData.LeqK = saveData.leq = 0.0;
            ++saveCount;
            w.SaveShared.id = saveCount;
            if (m_wertCreate != nullptr) {
                m_wertCreate->AddValue();
            }
            recordEmitted = true;
            if (stopZeit > 0 && now >= stopZeit) {
                posts.add(EngineNotification::TimedStop, kTimedStopMode);
            }
        }
    }

    if (blockClosed) {
        posts.add(EngineNotification::BlockClosed, Saveblock.currentCount);
    }
    if (recordEmitted) {
        posts.add(EngineNotification::ValueRecords, saveCount);
    }
    if (m_blockCompletedInPass) {
        if (newMaxLeq) {
            posts.add(EngineNotification::NewMaxLeq, 0);
        }
        posts.add(EngineNotification::NewLevels, kNewLevelsWithValues);
    }
    if (stopping) {
        EvCalcerStopped.set();
    }
    send(posts);
}

}  // namespace dezimo
