// The read side: conversions of the shared level variables to dB and linear values, the expected
// Leq, and the ring of the last 20 value records.
#include "engine/WertCreate.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/LevelConversions.h"

namespace dezimo {
namespace {

// Mean energy of a level, from the definition L = q * log10(E) with q = 3 / log10(2).
double energyOf(double levelDb) {
    // Inverts L = q * log10(E): the exponent L / q equals L * log10(2) / 3, so every 3 dB doubles
    // the energy, e.g. energyOf(100) is twice energyOf(97).
    return std::pow(10.0, levelDb * std::log10(2.0) / 3.0);
}

class WertCreateTest : public ::testing::Test {
protected:
    // The second argument, 7'200'000, is consistent with the two-hour local offset the block-time
    // test expects (2/24 of a day).
    VirtualClock clock{0, 7'200'000};
    WerteVars werte;
    TWertCreate wert{werte, clock};

    // Builds one record in SaveShared under csWerte and hands it to AddValue. Resetting SaveShared
    // first keeps fields such as clipCount from carrying over between calls. LeqK sits 1 dB above
    // leq so the ring test can tell the fields apart. Peak is a sum of squares over two samples of
    // amplitude 0.5. TimeStamp 45000 + id marks which record came back.
    void emit(std::int32_t id, double leqDb) {
        std::lock_guard lock(werte.csWerte);
        werte.SaveShared = TSaveIT6{};
        werte.SaveShared.id = id;
        werte.SaveShared.leq = energyOf(leqDb);
        werte.SaveShared.LeqK = energyOf(leqDb + 1.0);
        werte.SaveShared.Peak = 2.0 * 0.25;  // two samples of amplitude 0.5
        werte.SaveShared.TimeStamp = 45000.0 + id;
        wert.AddValue();
    }
};

TEST_F(WertCreateTest, LevelsAreTheEnergyMeansInDecibelsAndZeroWithoutEnergy) {
    // Each Mean holds an energy, and the getters turn it back into dB, so a round trip through
    // energyOf must give the level back.
    werte.LeqMean = energyOf(97.0);
    werte.LeqProgress = 0.4;
    werte.LeqKMean = energyOf(91.5);
    werte.LeqKBlocksDone = 3;
    werte.Leq120Mean = energyOf(88.25);
    werte.LeqFullMean = energyOf(101.0);
    werte.MaxLeqMean = energyOf(103.0);
    werte.MaxLeqKMean = energyOf(104.0);
    werte.PeakSamples = 2;
    werte.OffsetPeak = 130.0;
    // Peak sums are divided by PeakSamples: 0.5 / 2 = 0.25 mean square, amplitude 0.5, so 130 + 20
    // log10(0.5) = about 123.98 dB.
    werte.MaxPeakSum = 2.0 * 0.5 * 0.5;  // amplitude 0.5 = -6.02 dBFS
    werte.BlockPeakSum = 2.0;            // full scale

    double leq = 0.0, progress = 0.0, leqk = 0.0;
    std::int32_t blocks = 0;
    wert.GetLeq(leq, progress);
    wert.GetLeqk(leqk, blocks);
    EXPECT_NEAR(leq, 97.0, 1e-9);
    EXPECT_EQ(progress, 0.4);
    EXPECT_NEAR(leqk, 91.5, 1e-9);
    EXPECT_EQ(blocks, 3);
    EXPECT_NEAR(wert.GetLeq120(), 88.25, 1e-9);
    EXPECT_NEAR(wert.GetLeqFull(), 101.0, 1e-9);
    EXPECT_NEAR(wert.GetMaxLeq(), 103.0, 1e-9);
    EXPECT_NEAR(wert.GetMaxLeqK(), 104.0, 1e-9);
    EXPECT_NEAR(wert.GetMaxPeak(), 130.0 + 20.0 * std::log10(0.5), 1e-9);
    EXPECT_NEAR(wert.GetCurrentBlockPeak(), 130.0, 1e-9);

    // No energy, no value: 0, never minus infinity; the short Leq only once a block is done.
    werte.LeqMean = 0.0;
    // LeqKMean still holds the energy of 91.5 dB, so a zero short Leq here comes only from no
    // block being done.
    werte.LeqKBlocksDone = 0;
    // A slightly negative energy must read as 0, not as NaN from the logarithm.
    werte.Leq120Mean = -1e-12;  // rounding residue of a moving sum
    // With no peak samples, the peak sums are ignored even though they are still nonzero.
    werte.PeakSamples = 0;
    wert.GetLeq(leq, progress);
    wert.GetLeqk(leqk, blocks);
    EXPECT_EQ(leq, 0.0);
    EXPECT_EQ(leqk, 0.0);
    EXPECT_EQ(wert.GetLeq120(), 0.0);
    EXPECT_EQ(wert.GetMaxPeak(), 0.0);
    EXPECT_EQ(wert.GetCurrentBlockPeak(), 0.0);
}

// 30 min window 40 % filled at a running mean of 97 dB, current short Leq 100 dB.
TEST_F(WertCreateTest, ExpectedLeqOfTheWorkedExample) {
    // 14400 blocks with 5760 done is the 40 % progress; LeqMean then holds 0.4 * E(97), the energy
    // summed so far.
    werte.LeqBlocks = 14400;
    werte.LeqBlocksDone = 5760;
    werte.LeqProgress = 0.4;
    werte.LeqMean = 0.4 * energyOf(97.0);
    werte.LeqKMean = energyOf(100.0);
    // The running value divides the summed energy by the progress: 0.4 * E(97) / 0.4 = E(97).
    EXPECT_NEAR(wert.GetErwartungLeq(), 97.0, 1e-9);
    // 0.4 * E(97) + 0.6 * E(100) = 1.6 * E(97), since 100 dB is twice the energy of 97 dB.
    const double q = 3.0 / std::log10(2.0);
    EXPECT_NEAR(wert.GetErwartungLeqK(), 97.0 + q * std::log10(1.6), 1e-9);
    // q * log10(1.6) = 9.966 * 0.2041, about 2.03 dB, so 97 + 2.03 = 99.03.
    EXPECT_NEAR(wert.GetErwartungLeqK(), 99.03, 0.005);

    // Undefined at the start of a window.
    werte.LeqProgress = 0.0;
    werte.LeqBlocksDone = 0;
    EXPECT_EQ(wert.GetErwartungLeq(), 0.0);
    EXPECT_EQ(wert.GetErwartungLeqK(), 0.0);
}

TEST_F(WertCreateTest, PeakReadClearsTheHolds) {
    werte.PeakSamples = 2;
    // A hold is read as sqrt(hold / PeakSamples): sqrt(1.62 / 2) = 0.9 and sqrt(0.08 / 2) = 0.2;
    // the second read shows the first one cleared them.
    werte.PeakHold1 = 2.0 * 0.81;
    werte.PeakHold2 = 2.0 * 0.04;
    double p1 = 0.0, p2 = 0.0;
    wert.GetPeak(p1, p2);
    EXPECT_NEAR(p1, 0.9, 1e-12);
    EXPECT_NEAR(p2, 0.2, 1e-12);
    wert.GetPeak(p1, p2);
    EXPECT_EQ(p1, 0.0);
    EXPECT_EQ(p2, 0.0);

    // Without samples the read returns 0 and still clears the hold.
    werte.PeakSamples = 0;
    werte.PeakHold1 = 1.0;
    wert.GetPeak(p1, p2);
    EXPECT_EQ(p1, 0.0);
    EXPECT_EQ(werte.PeakHold1, 0.0);
}

// 21 records go into a ring of 20, so record 21 takes the slot of record 1; id -1 asks for the
// newest record.
TEST_F(WertCreateTest, RingKeepsTheLastTwentyRecordsByNumber) {
    werte.PeakSamples = 2;
    werte.OffsetPeak = 100.0;
    for (std::int32_t id = 1; id <= 21; ++id) {
        emit(id, 80.0 + id);
    }
    struct Case {
        std::int32_t id;
        std::int32_t expectedId;
        double leq;
    };
    const Case cases[] = {
        {1, -1, -1.0},                                                      // overwritten by record 21
        {2, 2, 82.0},   {20, 20, 100.0}, {21, 21, 101.0}, {-1, 21, 101.0},  // the newest
        {22, -1, -1.0},                                                     // never emitted
    };
    for (const Case& c : cases) {
        // Sentinels show what a miss leaves alone: id, leq and LeqK become -1, while TimeStamp and
        // clipCount keep their values.
        TSaveIT6 record;
        record.TimeStamp = 1.5;
        record.clipCount = 9;
        const bool found = wert.GetSaveData(c.id, record);
        EXPECT_EQ(found, c.expectedId != -1) << c.id;
        EXPECT_EQ(+record.id, c.expectedId) << c.id;
        EXPECT_NEAR(record.leq, c.leq, 1e-9) << c.id;
        if (found) {
            EXPECT_NEAR(record.LeqK, c.leq + 1.0, 1e-9);
            EXPECT_NEAR(record.Peak, 100.0 + 20.0 * std::log10(0.5), 1e-9);
            EXPECT_EQ(+record.TimeStamp, 45000.0 + c.expectedId);
            EXPECT_EQ(+record.clipCount, 0);
        } else {
            EXPECT_EQ(+record.LeqK, -1.0);
            EXPECT_EQ(+record.TimeStamp, 1.5);  // untouched
            EXPECT_EQ(+record.clipCount, 9);
        }
    }

    // Conversion uses the offsets in force when the record is read.
    werte.OffsetPeak = 110.0;
    TSaveIT6 record;
    wert.GetSaveData(21, record);
    EXPECT_NEAR(record.Peak, 110.0 + 20.0 * std::log10(0.5), 1e-9);

    // After the reset not even the newest record can be found.
    wert.ResetWerteCreate();
    EXPECT_FALSE(wert.GetSaveData(-1, record));
    EXPECT_FALSE(wert.GetSaveData(21, record));
}

TEST_F(WertCreateTest, BlockDataInDecibelsAndNextBlockInLocalTime) {
    werte.PeakSamples = 2;
    werte.OffsetPeak = 120.0;
    werte.BlockShared.id = 4;
    // A sum of 2.0 over two samples is a mean square of 1 (full scale), so dBCMax reads exactly
    // OffsetPeak.
    werte.BlockShared.dBCMax = 2.0;
    werte.BlockShared.leq = energyOf(99.0);
    werte.BlockShared.leqK = energyOf(102.0);
    werte.BlockShared.start = 46000.25;
    werte.BlockShared.remark.assign("---");
    werte.NextBlockUTC = 46000.5;

    const TBlockDaten7 block = wert.GetBlockData();
    EXPECT_EQ(+block.id, 4);
    EXPECT_NEAR(block.dBCMax, 120.0, 1e-9);
    EXPECT_NEAR(block.leq, 99.0, 1e-9);
    EXPECT_NEAR(block.leqK, 102.0, 1e-9);
    EXPECT_EQ(block.remark.view(), "---");
    EXPECT_EQ(wert.GetBlockStart(), 46000.25);
    EXPECT_EQ(wert.GetNextBlockTimeUTC(), 46000.5);
    // Local time is the UTC day fraction plus two hours, 2/24 of a day.
    EXPECT_NEAR(wert.GetNextBlockTimeLocal(), 46000.5 + 2.0 / 24.0, 1e-9);
}

TEST_F(WertCreateTest, RmsGettersAndTheirMaxima) {
    // The RMS getters return the stored linear values as they are, with no dB conversion.
    werte.RmsSlow1 = 0.5;
    werte.RmsFast1 = 0.25;
    werte.RmsSlow2 = 0.125;
    werte.RmsSlowP = 0.75;
    werte.RmsFastP = 0.625;
    werte.MaxRmsSlow1 = 0.9;
    werte.MaxRmsSlow2 = 0.7;
    werte.MaxRmsSlowP = 0.8;
    werte.LeqKMean = 3.0;
    werte.LeqK2Mean = 4.0;
    double slow = 0.0, fast = 0.0;
    wert.GetRMS(slow, fast);
    EXPECT_EQ(slow, 0.5);
    EXPECT_EQ(fast, 0.25);
    wert.GetRMSP(slow, fast);
    EXPECT_EQ(slow, 0.75);
    EXPECT_EQ(fast, 0.625);
    EXPECT_EQ(wert.GetRmsSlow(false), 0.5);
    EXPECT_EQ(wert.GetRmsSlow(true), 0.125);
    EXPECT_EQ(wert.GetRMSPeak(), 0.9);
    EXPECT_EQ(wert.GetRMSPeakV(), 0.7);
    EXPECT_EQ(wert.GetRMSPeakP(), 0.8);
    wert.ResetRMSPeak();
    EXPECT_EQ(wert.GetRMSPeak(), 0.0);
    EXPECT_EQ(wert.GetRMSPeakV(), 0.0);
    // ResetRMSPeak clears the channel 1 and 2 maxima but leaves the P maximum, which only
    // ResetRMSPeakP clears.
    EXPECT_EQ(wert.GetRMSPeakP(), 0.8);
    wert.ResetRMSPeakP();
    EXPECT_EQ(wert.GetRMSPeakP(), 0.0);

    EXPECT_EQ(wert.GetCalLeqK1(), 3.0);
    // GetCalLeqK2 waits for a finished short-Leq block, while GetCalLeqK1 returns LeqKMean at
    // once.
    EXPECT_EQ(wert.GetCalLeqK2(), 0.0);  // no short-Leq block done yet
    werte.LeqKBlocksDone = 1;
    EXPECT_EQ(wert.GetCalLeqK2(), 4.0);
}

}  // namespace
}  // namespace dezimo
