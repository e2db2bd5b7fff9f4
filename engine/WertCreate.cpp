/*
 * Reads the shared WerteVars under csWerte and turns energies and peak sums into dB through
 * dbOfMeanEnergy and dbOfPeakSum. It also keeps a ring of 20 TSaveIT6 copies of SaveShared.
 * AddValue fills the next slot before it stores the new index, so a reader that loads readId finds
 * a filled slot. Lookups by id scan all 20 slots.
 */
#include "engine/WertCreate.h"

#include <cmath>
#include <mutex>

#include "engine/LevelConversions.h"

namespace dezimo {

TWertCreate::TWertCreate(WerteVars& werte, const Clock& clock) : m_werte(werte), m_clock(clock) {
    // Marks every slot id -1 before any record exists, so lookups report none rather than default
    // records with id 0.
    ResetWerteCreate();
}

void TWertCreate::ResetWerteCreate() {
    std::lock_guard lock(m_werte.csWerte);
    readId.store(0);
    for (TSaveIT6& record : aPegel) {
        record.id = -1;
    }
}

void TWertCreate::AddValue() {
    const std::int32_t newest = readId.load();
    // Wraps after aMax: newest 19 goes to slot 0. From readId 0 after a reset, the first record
    // lands in slot 1, and slot 0 stays at id -1 until the ring wraps.
    const std::int32_t index = newest >= aMax ? 0 : newest + 1;
    aPegel[index] = m_werte.SaveShared;
    readId.store(index);
}

bool TWertCreate::GetSaveData(std::int32_t id, TSaveIT6& out) const {
    // Taken briefly so that a record and the conversion values are read consistently while
    // the calculator emits the next one.
    std::lock_guard lock(m_werte.csWerte);
    int found = -1;
    if (id < 0) {
        found = readId.load();
        // Before the first AddValue after a reset, readId is 0 and slot 0 holds id -1, so the
        // newest lookup reports none.
        if (aPegel[found].id == -1) {
            found = -1;
        }
    } else {
        // The scan does not stop at a match, so with duplicate ids the highest slot index wins,
        // which need not be the newest record.
        for (int i = 0; i <= aMax; ++i) {
            if (aPegel[i].id == id) {
                found = i;
            }
        }
    }
    if (found < 0) {
        out.id = -1;
        out.LeqK = -1.0;
        out.leq = -1.0;
        return false;
    }
    const TSaveIT6& record = aPegel[found];
    // Reported as 0 whatever the stored record holds.
    out.clipCount = 0;
    out.Peak = dbOfPeakSum(record.Peak, m_werte.PeakSamples, m_werte.OffsetPeak);
    out.TimeStamp = record.TimeStamp;
    out.LeqK = dbOfMeanEnergy(record.LeqK);
    out.leq = dbOfMeanEnergy(record.leq);
    out.id = record.id;
    out.valDif = record.valDif;
    return true;
}

void TWertCreate::GetRMS(double& rmsS, double& rmsF) const {
    std::lock_guard lock(m_werte.csWerte);
    rmsS = m_werte.RmsSlow1;
    rmsF = m_werte.RmsFast1;
}

void TWertCreate::GetRMSP(double& rmsS, double& rmsF) const {
    std::lock_guard lock(m_werte.csWerte);
    rmsS = m_werte.RmsSlowP;
    rmsF = m_werte.RmsFastP;
}

double TWertCreate::GetRmsSlow(bool isSecondChannel) const {
    std::lock_guard lock(m_werte.csWerte);
    return isSecondChannel ? m_werte.RmsSlow2 : m_werte.RmsSlow1;
}

double TWertCreate::GetRMSPeak() const {
    std::lock_guard lock(m_werte.csWerte);
    return m_werte.MaxRmsSlow1;
}

double TWertCreate::GetRMSPeakV() const {
    std::lock_guard lock(m_werte.csWerte);
    return m_werte.MaxRmsSlow2;
}

double TWertCreate::GetRMSPeakP() const {
    std::lock_guard lock(m_werte.csWerte);
    return m_werte.MaxRmsSlowP;
}

void TWertCreate::ResetRMSPeak() {
    std::lock_guard lock(m_werte.csWerte);
    m_werte.MaxRmsSlow1 = 0.0;
    m_werte.MaxRmsSlow2 = 0.0;
}

void TWertCreate::ResetRMSPeakP() {
    std::lock_guard lock(m_werte.csWerte);
    m_werte.MaxRmsSlowP = 0.0;
}

void TWertCreate::GetPeak(double& peak1, double& peak2) {
    std::lock_guard lock(m_werte.csWerte);
    // Reading clears both holds, so a second caller sees only peaks that arrived after the
    // previous read. For example, PeakHold1 0.5 with PeakSamples 2 gives sqrt(0.25) = 0.5.
    peak1 = peak2 = 0.0;
    if (m_werte.PeakSamples > 0) {
        peak1 = std::sqrt(m_werte.PeakHold1 / m_werte.PeakSamples);
        peak2 = std::sqrt(m_werte.PeakHold2 / m_werte.PeakSamples);
    }
    m_werte.PeakHold1 = 0.0;
    m_werte.PeakHold2 = 0.0;
}

void TWertCreate::GetLeq(double& leqValue, double& leqFactor) const {
    std::lock_guard lock(m_werte.csWerte);
    leqValue = dbOfMeanEnergy(m_werte.LeqMean);
    leqFactor = m_werte.LeqProgress;
}

void TWertCreate::GetLeqk(double& leqk, std::int32_t& leqkCount) const {
    std::lock_guard lock(m_werte.csWerte);
    leqk = m_werte.LeqKBlocksDone > 0 ? dbOfMeanEnergy(m_werte.LeqKMean) : 0.0;
    leqkCount = m_werte.LeqKBlocksDone;
}

double TWertCreate::GetLeq120() const {
    std::lock_guard lock(m_werte.csWerte);
    return dbOfMeanEnergy(m_werte.Leq120Mean);
}

double TWertCreate::GetLeqFull() const {
    std::lock_guard lock(m_werte.csWerte);
    return dbOfMeanEnergy(m_werte.LeqFullMean);
}

double TWertCreate::GetErwartungLeq() const {
    std::lock_guard lock(m_werte.csWerte);
    if (m_werte.LeqMean > 1e-6 && m_werte.LeqProgress > 1e-10) {
        // The thresholds keep log10 and the division away from zero. For example, LeqMean 1e-3 at
        // progress 0.5 gives q * log10(2e-3), about -26.9 dB.
        return ExchangeFactor * std::log10(m_werte.LeqMean / m_werte.LeqProgress);
    }
    return 0.0;
}

double TWertCreate::GetErwartungLeqK() const {
    std::lock_guard lock(m_werte.csWerte);
    const WerteVars& w = m_werte;
    if (w.LeqMean > 0.0 && w.LeqBlocksDone > 0 && w.LeqKMean > 0.0 && w.LeqBlocks > 0) {
        // The fraction of the window still to come: LeqBlocks 10 with 4 done gives 0.6, so the
        // result is LeqMean plus 0.6 x LeqKMean.
        const double remaining = static_cast<double>(w.LeqBlocks - w.LeqBlocksDone) / w.LeqBlocks;
        return dbOfMeanEnergy(w.LeqMean + w.LeqKMean * remaining);
    }
    return 0.0;
}

double TWertCreate::GetMaxLeq() const {
    std::lock_guard lock(m_werte.csWerte);
    return dbOfMeanEnergy(m_werte.MaxLeqMean);
}

double TWertCreate::GetMaxLeqK() const {
    std::lock_guard lock(m_werte.csWerte);
    return dbOfMeanEnergy(m_werte.MaxLeqKMean);
}

double TWertCreate::GetMaxPeak() const {
    std::lock_guard lock(m_werte.csWerte);
    return dbOfPeakSum(m_werte.MaxPeakSum, m_werte.PeakSamples, m_werte.OffsetPeak);
}

TDateTime TWertCreate::GetMaxLeqTime() const {
    std::lock_guard lock(m_werte.csWerte);
    return m_werte.MaxLeqTime;
}

TDateTime TWertCreate::GetMaxLeqKTime() const {
    std::lock_guard lock(m_werte.csWerte);
    return m_werte.MaxLeqKTime;
}

TDateTime TWertCreate::GetMaxPeakTime() const {
    std::lock_guard lock(m_werte.csWerte);
    return m_werte.MaxPeakTime;
}

double TWertCreate::GetCalLeqK1() const {
    std::lock_guard lock(m_werte.csWerte);
    return m_werte.LeqKMean;
}

double TWertCreate::GetCalLeqK2() const {
    std::lock_guard lock(m_werte.csWerte);
    return m_werte.LeqKBlocksDone > 0 ? m_werte.LeqK2Mean : 0.0;
}

TBlockDaten7 TWertCreate::GetBlockData() const {
    std::lock_guard lock(m_werte.csWerte);
    // Converted in the copy, so BlockShared itself stays in the energy and sum domain for the
    // calculator.
    TBlockDaten7 block = m_werte.BlockShared;
    block.dBCMax = dbOfPeakSum(block.dBCMax, m_werte.PeakSamples, m_werte.OffsetPeak);
    block.leq = dbOfMeanEnergy(block.leq);
    block.leqK = dbOfMeanEnergy(block.leqK);
    return block;
}

TDateTime TWertCreate::GetBlockStart() const {
    std::lock_guard lock(m_werte.csWerte);
    return m_werte.BlockShared.start;
}

double TWertCreate::GetCurrentBlockPeak() const {
    std::lock_guard lock(m_werte.csWerte);
    return dbOfPeakSum(m_werte.BlockPeakSum, m_werte.PeakSamples, m_werte.OffsetPeak);
}

TDateTime TWertCreate::GetCurrentBlockPeakTime() const {
    std::lock_guard lock(m_werte.csWerte);
    return m_werte.BlockPeakTime;
}

TDateTime TWertCreate::GetNextBlockTimeUTC() const {
    std::lock_guard lock(m_werte.csWerte);
    return m_werte.NextBlockUTC;
}

TDateTime TWertCreate::GetNextBlockTimeLocal() const {
    // The UTC value is read under csWerte, and the local conversion runs after the lock is
    // released.
    return m_clock.utcToLocal(GetNextBlockTimeUTC());
}

}  // namespace dezimo
