#pragma once
// `TWertCreate`: the read side of the level calculator. It converts the shared level variables
// (energies and sums, see WerteVars.h) into dB and linear values, and keeps the last 20 value
// records so that each can be fetched by its number.
//
// Thread affinity: the getters may be called from any thread; every getter takes `csWerte`.
// `AddValue` is called by the calculator while it holds `csWerte`. Record conversion uses the
// offsets and window length in force when the record is read, not when it was collected.

#include <array>
#include <atomic>
#include <cstdint>

#include "common/Clock.h"
#include "engine/LevelRecords.h"
#include "engine/WerteVars.h"

namespace dezimo {

class TWertCreate {
public:
    // `clock` converts the next block end to local time.
    TWertCreate(WerteVars& werte, const Clock& clock);

    // Empties the record ring (every id -1, readId 0); takes csWerte.
    void ResetWerteCreate();
    // Stores `SaveShared` in the slot after `readId` and publishes that slot. The caller holds
    // csWerte.
    void AddValue();

    // Fetches the record with number `id` (the newest record for an id below 0) with its levels
    // in dB and clipCount 0. When there is none: out.id = -1, out.LeqK = out.leq = -1.0 and the
    // other fields untouched; returns false.
    bool GetSaveData(std::int32_t id, TSaveIT6& out) const;

    // Linear RMS values relative to full scale.
    void GetRMS(double& rmsS, double& rmsF) const;   // slot-0 source, 1 s and 125 ms
    void GetRMSP(double& rmsS, double& rmsF) const;  // slot-2 source, 1 s and 125 ms
    double GetRmsSlow(bool isSecondChannel) const;
    double GetRMSPeak() const;   // largest RmsSlow1 since ResetRMSPeak
    double GetRMSPeakV() const;  // largest RmsSlow2 (channel 2) since ResetRMSPeak
    double GetRMSPeakP() const;  // largest RmsSlowP since ResetRMSPeakP
    void ResetRMSPeak();         // both channels' largest slot-0 values
    void ResetRMSPeakP();

    // Largest peak since the previous call as linear amplitudes sqrt(sum / PeakSamples), ch. 1
    // and ch. 2 (0 when PeakSamples <= 0); clears the holds.
    void GetPeak(double& peak1, double& peak2);

    // Leq in dB and the progress of its window 0..1.
    void GetLeq(double& leqValue, double& leqFactor) const;
    // Short Leq in dB (0 until a block is done) and the number of blocks in its window.
    void GetLeqk(double& leqk, std::int32_t& leqkCount) const;
    double GetLeq120() const;
    double GetLeqFull() const;
    // Leq at the end of the current window if the rest continues at the mean of its elapsed
    // part / at the current short Leq; 0 when undefined.
    double GetErwartungLeq() const;
    double GetErwartungLeqK() const;

    double GetMaxLeq() const;
    double GetMaxLeqK() const;
    double GetMaxPeak() const;
    TDateTime GetMaxLeqTime() const;
    TDateTime GetMaxLeqKTime() const;
    TDateTime GetMaxPeakTime() const;

    // Short-Leq mean energies (linear) for calibration; ch. 2 only once a block is done.
    double GetCalLeqK1() const;
    double GetCalLeqK2() const;

    // The last closed fixed block with dBCMax, leq and leqK in dB.
    TBlockDaten7 GetBlockData() const;
    TDateTime GetBlockStart() const;
    double GetCurrentBlockPeak() const;         // dB
    TDateTime GetCurrentBlockPeakTime() const;  // -1.0 = none
    TDateTime GetNextBlockTimeUTC() const;
    TDateTime GetNextBlockTimeLocal() const;

    static constexpr int aMax = 19;  // last index of aPegel

private:
    WerteVars& m_werte;
    const Clock& m_clock;
    std::atomic<std::int32_t> readId{0};  // index of the newest record in aPegel
    std::array<TSaveIT6, aMax + 1> aPegel{};
};

}  // namespace dezimo
