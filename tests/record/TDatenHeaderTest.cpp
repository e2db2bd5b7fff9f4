// The header of a record: defaults, the repair of damaged values, accessor rules, derived
// values, level labels and the weighting status.

#include <cmath>
#include <functional>
#include <limits>

#include "RecordFixture.h"

namespace dezimo::test {
namespace {

using HeaderTest = RecordTest;

// Used to damage header fields with values no measurement can give.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The record's defaults right after construction. The texts are German because RecordTest switches
// the language before it builds the record.
TEST_F(HeaderTest, NewRecordHasTheDefaults) {
    const TsaveItHeader13 h = record.GetHeader();
    const TSaveData13& d = h.theData;
    EXPECT_EQ(d.Version, 13);
    EXPECT_EQ(record.GetFilter(0), kFilterA);
    EXPECT_EQ(record.GetFilter(1), kFilterA);
    EXPECT_EQ(record.GetFilter(2), kFilterC);
    EXPECT_EQ(d.LIMITLEQ, 99);
    EXPECT_EQ(d.LIMITPEAK, 134);
    EXPECT_EQ(d.WARNLEQ, 94);
    EXPECT_EQ(d.WARNPEAK, 128);
    // -1.0 marks a time or reference that is not set; IsValidCal treats such an uncalibrated
    // record as invalid.
    EXPECT_EQ(record.GetCalTime(), -1.0);
    EXPECT_EQ(record.GetSplRef(1), -1.0);
    EXPECT_EQ(record.GetSplRef(3), -1.0);
    EXPECT_EQ(record.GetSplRef(4), -1.0);
    EXPECT_EQ(record.GetOffTimeVor(), -1.0);
    EXPECT_EQ(record.GetOffTimeNach(), -1.0);
    EXPECT_EQ(record.GetVMicCalDate(), -1.0);
    EXPECT_EQ(d.KORRTYP, -1);
    EXPECT_EQ(record.GetRechMax(), 100.0);
    EXPECT_EQ(d.INTERVAL, 60);
    EXPECT_EQ(d.MODUSID, 1);
    EXPECT_EQ(d.PRECISION, 2);
    // The low byte, 100, is the graph range. 0x100, 0x200 and 0x400 are the three show flags, all
    // set by default.
    EXPECT_EQ(d.GRANGE, 100 | 0x100 | 0x200 | 0x400);
    EXPECT_EQ(d.GTOP, 140);
    EXPECT_EQ(d.DAUERLEQ, 1800);
    EXPECT_EQ(d.DAUERLEQKURZ, 10);
    // The peak label test maps 1680 to an impulse label, so the default peak quantity is
    // impulse-type.
    EXPECT_EQ(d.PEAKWERTE, 1680);
    EXPECT_EQ(d.minSPLKorr, -60);
    EXPECT_EQ(record.GetDZVersion(), ProgramVersionId());
    EXPECT_EQ(h.Soundkarte, "---");
    EXPECT_EQ(h.Ort, "---");
    EXPECT_EQ(h.Plz, "");
    EXPECT_EQ(h.Veranstalter, "---");
    EXPECT_EQ(h.PA, "---");
    EXPECT_EQ(h.KALTEXT, "Nicht durchgeführt");
    EXPECT_EQ(h.KALOFF, "Nicht durchgeführt");
    EXPECT_EQ(record.GetStatus(), RecordStatus::Empty);
    EXPECT_TRUE(record.IsCurrentVersion());
}

// InitValues clears the values and resets the limits and location texts. It keeps the regulation
// text, limit text, decimal count and short Leq limit.
TEST_F(HeaderTest, InitValuesResetsButKeepsTheFieldsItDoesNotOwn) {
    record.SetVorschrift("DIN 15905-5");
    record.SetLimitText("Begrenzer aktiv");
    record.SetNKS(1);
    record.SetMaxLeqK(99);
    record.SetMaxLEQ(120);
    record.SetORT("Bonn");
    // The values are a time of day 1.0 and levels of 1, which are enough to show that InitValues
    // drops them.
    record.AddWert(value(0, 1, 1, 1, 1));
    record.InitValues();
    EXPECT_EQ(record.GetVorschrift(), "DIN 15905-5");
    EXPECT_EQ(record.GetLimitText(), "Begrenzer aktiv");
    EXPECT_EQ(record.GetNKS(), 1);
    EXPECT_EQ(record.GetMaxLeqK(), 99);
    // The Leq limit of 120 goes back to its default of 99, while the short Leq limit of 99 is
    // kept.
    EXPECT_EQ(record.GetMaxLEQ(), 99);
    EXPECT_EQ(record.GetORT(), "---");
    EXPECT_EQ(record.GetWerteAnzahl(), 0);
}

// One damaged field at a time, set through the whole-record interface as a loader would.
struct Repair {
    const char* name;
    std::function<void(TSaveData13&)> damage;
    std::function<bool(const TSaveData13&)> expected;
};

// Out-of-range values are replaced, in-range ones kept. The replacement is not always the
// constructor's default: WARNPEAK becomes 130 (default 128), WARNLEQ 95 (94), LIMITLEQ 100 (99),
// LIMITPEAK 135 (134) and GTOP 120 (140). For GRANGE only the low byte is repaired; the flag bits
// stay. PEAKWERTE keeps 2, -1680 and -6000 but replaces 1, -2 and 48001 with 1680.
TEST_F(HeaderTest, CheckValuesRepairsValuesOutsideTheirRanges) {
    const Repair repairs[] = {
        {"WARNPEAK 200", [](TSaveData13& d) { d.WARNPEAK = 200; },
         [](const TSaveData13& d) { return d.WARNPEAK == 130; }},
        {"WARNPEAK 29", [](TSaveData13& d) { d.WARNPEAK = 29; },
         [](const TSaveData13& d) { return d.WARNPEAK == 130; }},
        {"WARNPEAK 160 kept", [](TSaveData13& d) { d.WARNPEAK = 160; },
         [](const TSaveData13& d) { return d.WARNPEAK == 160; }},
        {"WARNLEQ 151", [](TSaveData13& d) { d.WARNLEQ = 151; },
         [](const TSaveData13& d) { return d.WARNLEQ == 95; }},
        {"WARNLEQ 30 kept", [](TSaveData13& d) { d.WARNLEQ = 30; },
         [](const TSaveData13& d) { return d.WARNLEQ == 30; }},
        {"LIMITLEQ 0", [](TSaveData13& d) { d.LIMITLEQ = 0; },
         [](const TSaveData13& d) { return d.LIMITLEQ == 100; }},
        {"LIMITLEQ 150 kept", [](TSaveData13& d) { d.LIMITLEQ = 150; },
         [](const TSaveData13& d) { return d.LIMITLEQ == 150; }},
        {"LimitLeqK NaN", [](TSaveData13& d) { d.LimitLeqK = kNaN; },
         [](const TSaveData13& d) { return d.LimitLeqK == 100.0; }},
        {"LimitLeqK inf", [](TSaveData13& d) { d.LimitLeqK = kInf; },
         [](const TSaveData13& d) { return d.LimitLeqK == 100.0; }},
        {"LimitLeqK 150.5", [](TSaveData13& d) { d.LimitLeqK = 150.5; },
         [](const TSaveData13& d) { return d.LimitLeqK == 100.0; }},
        {"LimitLeqK 97 kept", [](TSaveData13& d) { d.LimitLeqK = 97.0; },
         [](const TSaveData13& d) { return d.LimitLeqK == 97.0; }},
        {"LIMITPEAK 151", [](TSaveData13& d) { d.LIMITPEAK = 151; },
         [](const TSaveData13& d) { return d.LIMITPEAK == 135; }},
        {"GTOP 79", [](TSaveData13& d) { d.GTOP = 79; }, [](const TSaveData13& d) { return d.GTOP == 120; }},
        {"GTOP 160 kept", [](TSaveData13& d) { d.GTOP = 160; },
         [](const TSaveData13& d) { return d.GTOP == 160; }},
        {"GRANGE 50 with a flag", [](TSaveData13& d) { d.GRANGE = 0x200 | 50; },
         [](const TSaveData13& d) { return d.GRANGE == (0x200 | 100); }},
        {"GRANGE 60 kept", [](TSaveData13& d) { d.GRANGE = 0x100 | 60; },
         [](const TSaveData13& d) { return d.GRANGE == (0x100 | 60); }},
        {"PEAKWERTE 1", [](TSaveData13& d) { d.PEAKWERTE = 1; },
         [](const TSaveData13& d) { return d.PEAKWERTE == 1680; }},
        {"PEAKWERTE 48001", [](TSaveData13& d) { d.PEAKWERTE = 48001; },
         [](const TSaveData13& d) { return d.PEAKWERTE == 1680; }},
        {"PEAKWERTE 2 kept", [](TSaveData13& d) { d.PEAKWERTE = 2; },
         [](const TSaveData13& d) { return d.PEAKWERTE == 2; }},
        {"PEAKWERTE -6000 (IEC F) kept", [](TSaveData13& d) { d.PEAKWERTE = -6000; },
         [](const TSaveData13& d) { return d.PEAKWERTE == -6000; }},
        {"PEAKWERTE -1680 (IEC I) kept", [](TSaveData13& d) { d.PEAKWERTE = -1680; },
         [](const TSaveData13& d) { return d.PEAKWERTE == -1680; }},
        {"PEAKWERTE -2", [](TSaveData13& d) { d.PEAKWERTE = -2; },
         [](const TSaveData13& d) { return d.PEAKWERTE == 1680; }},
        {"DAUERLEQ 30", [](TSaveData13& d) { d.DAUERLEQ = 30; },
         [](const TSaveData13& d) { return d.DAUERLEQ == 1800; }},
        {"DAUERLEQ -59", [](TSaveData13& d) { d.DAUERLEQ = -59; },
         [](const TSaveData13& d) { return d.DAUERLEQ == 1800; }},
        {"DAUERLEQ 0", [](TSaveData13& d) { d.DAUERLEQ = 0; },
         [](const TSaveData13& d) { return d.DAUERLEQ == 1800; }},
        {"DAUERLEQ -2 kept", [](TSaveData13& d) { d.DAUERLEQ = -2; },
         [](const TSaveData13& d) { return d.DAUERLEQ == -2; }},
        {"DAUERLEQ -1800 kept", [](TSaveData13& d) { d.DAUERLEQ = -1800; },
         [](const TSaveData13& d) { return d.DAUERLEQ == -1800; }},
        {"DAUERLEQ 60 kept", [](TSaveData13& d) { d.DAUERLEQ = 60; },
         [](const TSaveData13& d) { return d.DAUERLEQ == 60; }},
        {"DAUERLEQ INT_MIN", [](TSaveData13& d) { d.DAUERLEQ = std::numeric_limits<std::int32_t>::min(); },
         [](const TSaveData13& d) { return d.DAUERLEQ == std::numeric_limits<std::int32_t>::min(); }},
        {"DAUERLEQKURZ 1", [](TSaveData13& d) { d.DAUERLEQKURZ = 1; },
         [](const TSaveData13& d) { return d.DAUERLEQKURZ == 10; }},
        {"DAUERLEQKURZ 1801", [](TSaveData13& d) { d.DAUERLEQKURZ = 1801; },
         [](const TSaveData13& d) { return d.DAUERLEQKURZ == 10; }},
        {"calibration time NaN",
         [](TSaveData13& d) {
             // Each calibration or check time is repaired together with its value: if either one
             // is invalid, both become 0.0.
             d.KALTIME = kNaN;
             d.kalVal = 5.0;
         },
         [](const TSaveData13& d) { return d.KALTIME == 0.0 && d.kalVal == 0.0; }},
        {"calibration time 1.5",
         [](TSaveData13& d) {
             // 1.5 days after the TDateTime epoch is refused as a calibration time, while 46154.0
             // (12 May 2026, the fixture's day) is kept.
             d.KALTIME = 1.5;
             d.kalVal = 5.0;
         },
         [](const TSaveData13& d) { return d.KALTIME == 0.0 && d.kalVal == 0.0; }},
        {"calibration value inf",
         [](TSaveData13& d) {
             d.KALTIME = 46154.0;
             d.kalVal = -kInf;
         },
         [](const TSaveData13& d) { return d.KALTIME == 0.0 && d.kalVal == 0.0; }},
        {"calibration kept",
         [](TSaveData13& d) {
             d.KALTIME = 46154.0;
             d.kalVal = 5.0;
         },
         [](const TSaveData13& d) { return d.KALTIME == 46154.0 && d.kalVal == 5.0; }},
        {"check after NaN value",
         [](TSaveData13& d) {
             d.offTimeNach = 46154.0;
             d.offValNach = kNaN;
         },
         [](const TSaveData13& d) { return d.offTimeNach == 0.0 && d.offValNach == 0.0; }},
        {"check before time -1",
         [](TSaveData13& d) {
             // The not-set marker -1.0 is refused as a check time, so a value beside it is cleared
             // as well.
             d.offTimeVor = -1.0;
             d.offValVor = 0.3;
         },
         [](const TSaveData13& d) { return d.offTimeVor == 0.0 && d.offValVor == 0.0; }},
        {"check before kept",
         [](TSaveData13& d) {
             d.offTimeVor = 46154.0;
             d.offValVor = 0.3;
         },
         [](const TSaveData13& d) { return d.offTimeVor == 46154.0 && d.offValVor == 0.3; }},
    };
    // Each case starts from the record's current content, damages one field, loads it as a
    // complete record, and then calls CheckValues on its own before reading the header back.
    for (const Repair& repair : repairs) {
        TDatenContent content = record.GetContent();
        // A valid short Leq limit of 100 at the start means that only the field under test is
        // damaged in each case.
        content.header.theData.LimitLeqK = 100.0;
        repair.damage(content.header.theData);
        record.SetContent(content, RecordStatus::Complete);
        record.CheckValues();
        EXPECT_TRUE(repair.expected(record.GetHeader().theData)) << repair.name;
    }
}

// Show flags are bits of GRANGE above its low byte, and the graph range sits in the low byte.
TEST_F(HeaderTest, ShowFlags) {
    bool leq = false, leqK = false, peak = false;
    record.SetShowLeq(false);
    record.SetShowLeqK(true);
    record.SetShowPeak(false);
    record.GetFlags(leq, leqK, peak);
    EXPECT_FALSE(leq);
    EXPECT_TRUE(leqK);
    EXPECT_FALSE(peak);

    // With all three flags off, GetFlags reports all three as on. GRANGE itself changes only when
    // EnsureShowFlags writes the full set, 0x700.
    record.SetShowLeqK(false);  // none set reads as all set
    record.GetFlags(leq, leqK, peak);
    EXPECT_TRUE(leq && leqK && peak);
    EXPECT_EQ(record.GetGraRange(), 100);
    record.EnsureShowFlags();
    EXPECT_EQ(record.GetHeader().theData.GRANGE, 100 | 0x700);

    // 0x150 has the low byte 0x50, which is 80, so the range becomes 80 and the flag bits stay
    // 0x700. FlagsToByte sets Leq as bit 0 and peak as bit 2, so true, false, true gives 1 + 4 =
    // 5.
    record.SetGraRange(0x150);  // only the low byte counts and replaces the range
    EXPECT_EQ(FlagsToByte(true, false, true), 5);
    EXPECT_EQ(record.GetHeader().theData.GRANGE, 80 | 0x700);
}

TEST_F(HeaderTest, AccessorsWithIdsAndClamps) {
    // Quantity indexes outside 0 to 2 read as 4.
    EXPECT_EQ(record.GetFilter(3), 4);
    EXPECT_EQ(record.GetFilter(-1), 4);
    record.SetFilter(0, 0x12);  // only the low four bits count
    record.SetFilter(2, kFilterZ);
    record.SetFilter(7, kFilterA);  // unknown quantity: nothing changes
    EXPECT_EQ(record.GetFilter(0), 2);
    EXPECT_EQ(record.GetFilter(1), kFilterA);
    EXPECT_EQ(record.GetFilter(2), kFilterZ);

    // Each accessor accepts its own set of ids. SetKorrVal stores ids 1 and 2 but reads back
    // -333.0 for id 8, and -333.0 for a NaN factor. SetKorrTime and SetKorrText accept id 8 but
    // ignore id 3. The text for id 2 is stored in textKorrIC.
    record.SetKorrVal(1, 1.5);
    record.SetKorrVal(2, -0.7);
    record.SetKorrVal(4, kNaN);
    record.SetKorrVal(8, 3.0);
    EXPECT_EQ(record.GetKorr(1), 1.5);
    EXPECT_EQ(record.GetKorr(2), -0.7);
    EXPECT_EQ(record.GetKorr(4), -333.0);  // NaN factor
    EXPECT_EQ(record.GetKorr(8), -333.0);  // unknown id

    record.SetKorrTime(8, 46000.25);
    EXPECT_EQ(record.GetKorrTime(8), 46000.25);
    EXPECT_EQ(record.GetKorrTime(3), 0.0);
    record.SetKorrText(2, "Bühne links");
    record.SetKorrText(8, "FOH");
    record.SetKorrText(3, "ignored");
    EXPECT_EQ(record.GetKorrText(2), "Bühne links");
    EXPECT_EQ(record.GetKorrText(8), "FOH");
    EXPECT_EQ(record.GetKorrText(3), "");
    EXPECT_EQ(record.GetHeader().textKorrIC, "Bühne links");

    // Minimum correction levels from -100 to -40 are stored; anything outside reads back as -60.
    // The setter's result tells whether the value was in range.
    for (const auto& [stored, read] :
         {std::pair{-100, -100}, {-40, -40}, {-101, -60}, {-39, -60}, {0, -60}}) {
        record.SetMinKorrSpl(stored);
        EXPECT_EQ(record.GetMinKorrSpl(), read) << stored;
    }
    EXPECT_FALSE(record.SetMinKorrSpl(0));
    EXPECT_TRUE(record.SetMinKorrSpl(-50));

    // The decimal count is clamped to 0 through 3, so -1 reads 0 and 9 reads 3. SetNKS still
    // returns false for 9.
    for (const auto& [stored, read] : {std::pair{-1, 0}, {0, 0}, {2, 2}, {3, 3}, {9, 3}}) {
        record.SetNKS(stored);
        EXPECT_EQ(record.GetNKS(), read) << stored;
    }
    EXPECT_FALSE(record.SetNKS(9));

    record.SetMaxLeqK(97);
    // LimitLeqK sits in a packed record, so packed() copies it out before EXPECT_EQ binds a
    // reference to it.
    EXPECT_EQ(packed(record.GetHeader().theData.LimitLeqK), 97.0);
    EXPECT_EQ(record.GetMaxLeqK(), 97);

    // An uncalibrated record reports 130.0. SetVMicCal stamps the virtual clock's time, which
    // matches the fixture's start to within half a millisecond.
    EXPECT_EQ(record.GetVMicCalVal(), 130.0);  // never calibrated
    record.SetVMicCal(93.8);
    EXPECT_EQ(record.GetVMicCalVal(), 93.8);
    EXPECT_NEAR(record.GetVMicCalDate(), localTime(2026, 5, 12, 20, 15, 0), kOneMillisecond / 2);

    // The music correction is bit 0 of options.
    record.SetMusicKorr(true);
    EXPECT_TRUE(record.GetMusicKorr());
    EXPECT_EQ(record.GetHeader().theData.options, 1u);
}

// From these two calls: code 2 sets bit q for quantity q, code 1 sets bit 0x10 << q, and other
// codes set nothing. So (2, 1, 0) gives 0x01 | 0x20. Each call replaces the whole status, which is
// why (5, -1, 2) leaves only 0x04.
TEST_F(HeaderTest, ReportFlags) {
    record.SetProtStatus(2, 1, 0);
    EXPECT_EQ(record.GetHeader().theData.ProtokollStatus, 0x01 | 0x20);
    EXPECT_TRUE(record.ForceProt(0));
    EXPECT_FALSE(record.ProtInfo(0));
    EXPECT_FALSE(record.ForceProt(1));
    EXPECT_TRUE(record.ProtInfo(1));
    EXPECT_FALSE(record.InsProtokoll(2));
    EXPECT_FALSE(record.InsProtokoll(3));
    record.SetProtStatus(5, -1, 2);
    EXPECT_EQ(record.GetHeader().theData.ProtokollStatus, 0x04);
}

TEST_F(HeaderTest, RealLimitsAddTheDisplayTolerance) {
    record.SetMaxLEQ(99);
    record.SetMaxPeak(135);
    record.SetMaxLeqK(100);
    record.SetWarnLEQ(95);
    record.SetWarnPeak(130);
    record.SetWarnLeqK(97);
    struct Case {
        int decimals;
        double tolerance;
    };
    // The tolerance is half a step of the last shown decimal: 0.5 for none, 0.05 for one, 0.005
    // for two. The case for three decimals expects 0.5.
    for (const Case c : {Case{0, 0.5}, Case{1, 0.05}, Case{2, 0.005}, Case{3, 0.5}}) {
        record.SetNKS(c.decimals);
        EXPECT_DOUBLE_EQ(record.GetRealLeqLimit(), 99 + c.tolerance) << c.decimals;
        EXPECT_DOUBLE_EQ(record.GetRealPeakLimit(), 135 + c.tolerance);
        EXPECT_DOUBLE_EQ(record.GetRealLeqKLimit(), 100 + c.tolerance);
        EXPECT_DOUBLE_EQ(record.GetRealLeqWarn(), 95 + c.tolerance);
        EXPECT_DOUBLE_EQ(record.GetRealPeakWarn(), 130 + c.tolerance);
        EXPECT_DOUBLE_EQ(record.GetRealLeqKWarn(), 97 + c.tolerance);
    }
    // A level shown as 99.0 (one decimal) is within a limit of 99; 99.1 exceeds it.
    record.SetNKS(1);
    // 99.04 is shown as 99.0 and stays within 99.05; 99.06 is shown as 99.1 and exceeds it.
    EXPECT_FALSE(99.04 > record.GetRealLeqLimit());
    EXPECT_TRUE(99.06 > record.GetRealLeqLimit());
}

// Without a start time set, the start reads as the clock's current time. Without values or a stop
// time, the stop time reads 0 and the duration -1.
TEST_F(HeaderTest, StartAndStopTimes) {
    const TDateTime now = localTime(2026, 5, 12, 20, 15, 0);
    EXPECT_NEAR(record.GetStartTime(), now, kOneMillisecond / 2);  // no start yet: now
    EXPECT_EQ(record.GetStopTime(), 0.0);                          // no stop, no values
    EXPECT_EQ(record.GetDauerInMinuten(), -1);

    record.SetStartTime(localTime(2026, 5, 12, 18, 0, 0));
    record.AddWert(value(0, localTime(2026, 5, 12, 18, 1, 0), 1, 1, 1));
    record.AddWert(value(1, localTime(2026, 5, 12, 18, 2, 0), 1, 1, 1));
    record.AddWert(value(2, localTime(2026, 5, 12, 18, 3, 0), 1, 1, 1));
    EXPECT_EQ(record.GetStartTime(), localTime(2026, 5, 12, 18, 0, 0));
    EXPECT_EQ(record.GetStopTime(), localTime(2026, 5, 12, 18, 3, 0));  // the last value's time

    record.SetStopTime(localTime(2026, 5, 12, 20, 29, 59, 999));
    EXPECT_EQ(record.GetStopTime(), localTime(2026, 5, 12, 20, 29, 59, 999));
    // 18:00 to 20:29:59.999 is just under 150 minutes, which gives 149, so whole minutes are
    // rounded down. A stop before the start gives -1.
    EXPECT_EQ(record.GetDauerInMinuten(), 149);
    record.SetStopTime(localTime(2026, 5, 12, 20, 30, 0));
    EXPECT_EQ(record.GetDauerInMinuten(), 150);
    record.SetStopTime(localTime(2026, 5, 12, 17, 0, 0));
    EXPECT_EQ(record.GetDauerInMinuten(), -1);
}

// A positive DAUERLEQ means fixed periods, -2 the whole measurement, and other negative values a
// moving average. A free duration of 99 is replaced by the averaging time in whole minutes (1800 s
// gives 30, 90 s gives 1), or by 0 for the whole measurement. Other free durations, such as 45 and
// 240, apply to the non-interval modes.
TEST_F(HeaderTest, AveragingModeAndMeasurementDuration) {
    struct Case {
        int dauerLeq, messDauerFree;
        bool interval, full;
        int messDauer;
    };
    const Case cases[] = {
        {1800, 99, true, false, 0}, {-1800, 99, false, false, 30}, {-1800, 45, false, false, 45},
        {-2, 99, false, true, 0},   {-2, 240, false, true, 240},   {-90, 99, false, false, 1},
    };
    for (const Case& c : cases) {
        record.SetLEQDauer(c.dauerLeq);
        record.SetMessDauerFree(c.messDauerFree);
        EXPECT_EQ(record.GetIsInterval(), c.interval) << c.dauerLeq;
        EXPECT_EQ(record.IsLeqFull(), c.full) << c.dauerLeq;
        EXPECT_EQ(record.GetMessDauer(), c.messDauer) << c.dauerLeq << " " << c.messDauerFree;
    }
}

// Whichever of calibration (kind 1), check before (3) or check after (4) is latest decides the
// kind. It also picks the previous value (calibration value, before value or after value) and the
// reference that GetSplRef(5) returns. The last check time and value come only from the later of
// the two checks, so in the first case, with calibration latest, they still come from the check
// after.
TEST_F(HeaderTest, LatestCalibrationEventDecidesReferenceAndPreviousValue) {
    record.SetSplRef(1, 94.0);
    record.SetSplRef(3, 114.0);
    record.SetSplRef(4, 104.0);
    record.SetSplRef(2, 1.0);  // unknown id: nothing
    record.SetCalVal(12.5);
    record.SetOffValVor(0.2);
    record.SetOffValNach(-0.3);
    EXPECT_EQ(record.GetSplRef(2), -1.0);

    struct Case {
        TDateTime cal, before, after;
        int kind;
        double previous, splRef, lastOffTime, lastOffValue;
    };
    const Case cases[] = {
        // calibration latest
        {46154.9, 46154.1, 46154.2, 1, 12.5, 94.0, 46154.2, -0.3},
        // check before latest (the check after is older, e.g. from the last measurement)
        {46154.0, 46154.5, 46154.2, 3, 0.2, 114.0, 46154.5, 0.2},
        // check after latest
        {46154.0, 46154.1, 46154.7, 4, -0.3, 104.0, 46154.7, -0.3},
    };
    for (const Case& c : cases) {
        record.SetCalTime(c.cal);
        record.SetOffTimeVor(c.before);
        record.SetOffTimeNach(c.after);
        EXPECT_EQ(record.GetLastCalKind(), c.kind);
        EXPECT_EQ(record.GetPreviousValue(), c.previous) << c.kind;
        EXPECT_EQ(record.GetSplRef(5), c.splRef) << c.kind;
        EXPECT_EQ(record.GetLastOffTime(), c.lastOffTime) << c.kind;
        EXPECT_EQ(record.GetLastOffValue(), c.lastOffValue) << c.kind;
    }
}

// The deviation is the value before minus the value after, 0.5 - 0.2 = 0.3. When the check after
// is missing, -200.0 is returned.
TEST_F(HeaderTest, DeviationBetweenTheChecks) {
    record.SetOffTimeVor(46154.1);
    record.SetOffTimeNach(46154.9);
    record.SetOffValVor(0.5);
    record.SetOffValNach(0.2);
    EXPECT_DOUBLE_EQ(record.GetOffDif(), 0.3);
    record.SetOffTimeNach(-1.0);  // no check after
    EXPECT_EQ(record.GetOffDif(), -200.0);
}

// A calibration counts as valid while it is fewer than 360 days old: 359.99 days passes, exactly
// 360 does not, and NaN or the not-set -1.0 never do.
TEST_F(HeaderTest, CalibrationIsValidForFewerThan360Days) {
    const TDateTime now = localTime(2026, 5, 12, 20, 15, 0);
    EXPECT_FALSE(record.IsValidCal());  // never calibrated
    record.SetCalTime(now - 359.99);
    EXPECT_TRUE(record.IsValidCal());
    record.SetCalTime(now - 360.0);
    EXPECT_FALSE(record.IsValidCal());
    record.SetCalTime(kNaN);
    EXPECT_FALSE(record.IsValidCal());
}

// The label is built from the filter letter (none for Z) and the averaging length, with a word for
// fixed, moving or whole-measurement averaging. 60 s stays "60s", while 120 s becomes "2min" and
// 3600 s "60min".
TEST_F(HeaderTest, LevelLabels) {
    struct Case {
        int filter, dauerLeq, lang;
        const char* expected;
    };
    const Case leqCases[] = {
        {kFilterA, 1800, kLangGerman, "LAeq30min (Raster)"},
        {kFilterA, 10, kLangGerman, "LAeq10s (Raster)"},
        {kFilterA, -60, kLangGerman, "LAeq60s (Gleitend)"},
        {kFilterA, -120, kLangGerman, "LAeq2min (Gleitend)"},
        {kFilterA, -2, kLangGerman, "LAeq der ganzen Messung"},
        {kFilterC, -1800, kLangEnglish, "LCeq30min (Moving)"},
        {kFilterZ, 3600, kLangEnglish, "Leq60min (Fixed)"},
        {kFilterZ, -2, kLangEnglish, "Leq of the whole measurement"},
    };
    for (const Case& c : leqCases) {
        record.SetFilter(0, c.filter);
        record.SetLEQDauer(c.dauerLeq);
        EXPECT_EQ(record.GetLEQLabel(c.lang), c.expected);
    }

    const Case leqKCases[] = {
        {kFilterA, 10, kLangGerman, "LAeq10s"},
        {kFilterC, 60, kLangEnglish, "LCeq60s"},
        {kFilterA, 90, kLangGerman, "LAeq1min"},
    };
    for (const Case& c : leqKCases) {
        record.SetFilter(1, c.filter);
        record.SetLEQKurzDauer(c.dauerLeq);
        EXPECT_EQ(record.GetLEQKLabel(c.lang), c.expected);
    }

    // PEAKWERTE picks the kind: 2 for peak, 1680 for impulse, 6000 for fast, 48000 for slow, and
    // the negative ones for the maxima of fast and slow. 100 leaves only the filter letter.
    const Case peakCases[] = {
        {kFilterC, 2, kLangGerman, "LCpeak"},        {kFilterA, 1680, kLangGerman, "LAimpuls"},
        {kFilterA, 1680, kLangEnglish, "LAimpulse"}, {kFilterZ, 6000, kLangGerman, "Lfast"},
        {kFilterA, 48000, kLangGerman, "LAslow"},    {kFilterC, 100, kLangGerman, "LC"},
        {kFilterA, -6000, kLangGerman, "LAFmax"},    {kFilterA, -48000, kLangEnglish, "LASmax"},
    };
    for (const Case& c : peakCases) {
        // GetPeakLabel has no language argument and follows the current language, so the language
        // is set for each case.
        SetCurrentLang(c.lang);
        record.SetFilter(2, c.filter);
        record.SetPeakWerte(c.dauerLeq);
        EXPECT_EQ(record.GetPeakLabel(), c.expected);
    }
}

// Quantity 0 is Leq, 1 is short Leq and 2 is peak. A report status code of 2 sets the matching
// force flag, and forceF follows the Z filter.
TEST_F(HeaderTest, FilterStatus) {
    // Leq A evaluated, short Leq A information only, peak C evaluated.
    record.SetFilter(0, kFilterA);
    record.SetFilter(1, kFilterA);
    record.SetFilter(2, kFilterC);
    record.SetProtStatus(2, 1, 2);
    const TDateTime day = localTime(2026, 5, 12, 0, 0, 0);
    record.SetKorrTime(1, day + 0.5);
    record.SetKorrTime(2, day + 0.5 + kOneMillisecond);  // one millisecond apart: different
    record.SetKorrTime(4, day - 3 + 0.5);                // other day, same time of day as A
    // id 4 lies three days before id 1 at the same time of day, and the expected count of 2 treats
    // those two as one time, with id 2 as the other.
    TFilterStatus fs = record.GetFilterStatus();
    EXPECT_TRUE(fs.useA);
    EXPECT_TRUE(fs.useC);
    EXPECT_FALSE(fs.useF);
    EXPECT_TRUE(fs.forceA);
    EXPECT_TRUE(fs.forceC);
    EXPECT_FALSE(fs.forceF);
    EXPECT_TRUE(fs.af);
    EXPECT_FALSE(fs.ac);
    EXPECT_FALSE(fs.cf);
    EXPECT_EQ(fs.timeCount, 2);

    // Only the short Leq (Z) is evaluated; all corrections from one determination.
    record.SetFilter(1, kFilterZ);
    record.SetProtStatus(1, 2, 0);
    record.SetKorrTime(2, day + 0.5);
    record.SetKorrTime(4, day + 0.5);
    // Only the short Leq, now with the Z filter, is forced, so forceA is false although the Leq is
    // still A. All three times are equal, which gives a count of 1.
    fs = record.GetFilterStatus();
    EXPECT_FALSE(fs.forceA);
    EXPECT_FALSE(fs.forceC);
    EXPECT_TRUE(fs.forceF);
    EXPECT_TRUE(fs.useF);
    EXPECT_TRUE(fs.af && fs.ac && fs.cf);
    EXPECT_EQ(fs.timeCount, 1);
}

}  // namespace
}  // namespace dezimo::test
