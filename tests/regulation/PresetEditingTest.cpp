// The preset editor's rules without its window: the repairs before editing (list fallbacks, the
// old positions of the Leq duration, levels out of range), the rules while editing (warning below
// limit, the linked short Leq, at least one monitored slot, the end window only without a function
// test after the measurement) and the proposed file name.

#include <gtest/gtest.h>

#include <cmath>

#include "regulation/PresetCheck.h"
#include "regulation/PresetEditing.h"

namespace dezimo {
namespace {

// The built-in preset with the short Leq unlinked, so that tests can give the short Leq its own
// filter and levels without edits of the Leq slot being copied into it.
TDZPreset unlinkedDin() {
    TDZPreset p = dinPreset();
    p.linkLeqK = false;
    return p;
}

// Each stored value goes both through ShownLeqTime and through PrepareForEditing of a whole
// preset, which must agree. The values 0 to 6 are old list positions, for example 2 shows -60. A
// value with no list entry takes a fallback, for example 45 shows -1800 and -5 shows -3600, while
// -2, 60, 1800 and -7200 stay.
TEST(PresetEditing, ShowsTheLeqDurationOfOldListPositionsAndUnknownValues) {
    const struct {
        int stored;
        int shown;
    } cases[] = {
        {-2, -2},     {0, 1800},      {1, 3600},   {2, -60},    {3, -300},     {4, -600},
        {5, -1800},   {6, -3600},     {-5, -3600}, {30, -3600}, {-30, -3600},  {31, -1800},
        {1800, 1800}, {-7200, -7200}, {60, 60},    {45, -1800}, {-120, -1800},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShownLeqTime(c.stored), c.shown) << c.stored;
        TDZPreset p = unlinkedDin();
        p.messungen[kSlotLeq].Dauer = c.stored;
        EXPECT_EQ(PrepareForEditing(p).messungen[kSlotLeq].Dauer, c.shown) << c.stored;
    }
}

// Each value without a list entry takes its slot's fallback: the short Leq duration 7 becomes 10,
// the peak duration 999 impulse, the filters 3 and 9 A, the peak filter 0 C, and 5 decimals become
// 0.
TEST(PresetEditing, ValuesWithoutAListEntryTakeTheirFallback) {
    TDZPreset p = unlinkedDin();
    p.messungen[kSlotLeqK].Dauer = 7;
    p.messungen[kSlotPeak].Dauer = 999;
    p.messungen[kSlotLeq].Filter = 3;
    p.messungen[kSlotLeqK].Filter = 9;
    p.messungen[kSlotPeak].Filter = 0;
    p.naKoS = 5;
    const TDZPreset prepared = PrepareForEditing(p);
    EXPECT_EQ(prepared.messungen[kSlotLeqK].Dauer, 10);
    EXPECT_EQ(prepared.messungen[kSlotPeak].Dauer, kTimeWeightingImpulse);
    EXPECT_EQ(prepared.messungen[kSlotLeq].Filter, kFilterA);
    EXPECT_EQ(prepared.messungen[kSlotLeqK].Filter, kFilterA);
    EXPECT_EQ(prepared.messungen[kSlotPeak].Filter, kFilterC);
    EXPECT_EQ(prepared.naKoS, 0);
    // Values with an entry stay as they are.
    EXPECT_EQ(PrepareForEditing(dinPreset()), [] {
        TDZPreset din = dinPreset();
        din.isUser = true;
        return din;
    }());
}

// The ASSERT makes sure that the input really fails checkPreset. Each value is then repaired into
// its range: the limit 250 is clamped to 170, a NaN or 10 dB warning becomes 30, the peak kind
// becomes 2, the unknown status off, the colour mode 1, and the line break is dropped from InfoD.
TEST(PresetEditing, ADamagedPresetBecomesOneTheMeasurementAccepts) {
    TDZPreset p = unlinkedDin();
    p.messungen[kSlotLeq].Rot = 250.0;
    p.messungen[kSlotLeq].Gelb = std::nan("");
    p.messungen[kSlotLeqK].Gelb = 10.0;
    p.messungen[kSlotPeak].ART = 1;
    p.messungen[kSlotPeak].Status = 7;
    p.leqColorMode = 9;
    p.InfoD = "Club\r\nNacht";
    p.endDirect = true;  // with the function test after the measurement: not effective
    ASSERT_FALSE(checkPreset(p));
    const TDZPreset prepared = PrepareForEditing(p);
    // On failure the check's reason is printed with the test's message.
    EXPECT_TRUE(checkPreset(prepared)) << checkPreset(prepared).error();
    EXPECT_EQ(prepared.messungen[kSlotLeq].Rot, 170.0);
    EXPECT_EQ(prepared.messungen[kSlotLeq].Gelb, 30.0);
    EXPECT_EQ(prepared.messungen[kSlotLeqK].Gelb, 30.0);
    EXPECT_EQ(prepared.messungen[kSlotPeak].ART, 2);
    EXPECT_EQ(prepared.messungen[kSlotPeak].Status, kStatusOff);
    EXPECT_EQ(prepared.leqColorMode, 1);
    EXPECT_EQ(prepared.InfoD, "ClubNacht");
    EXPECT_FALSE(prepared.endDirect);
    EXPECT_TRUE(prepared.isUser);
}

// Starting from warning 95 and limit 99, a warning at or above the limit pushes the limit to the
// warning plus 1, and a limit at or below the warning pulls the warning to the limit minus 1. At
// the ends of the range from 30 to 170 the other value moves instead: warning 170 gives 169 and
// 170, limit 30 gives 30 and 31.
TEST(PresetEditing, AWarningLevelStaysBelowItsLimit) {
    const struct {
        const char* name;
        bool warning;  // the edit sets the warning level, else the limit
        double value;
        double gelb, rot;  // afterwards
    } cases[] = {
        {"warning to the limit", true, 99, 99, 100},    {"warning above the limit", true, 100, 100, 101},
        {"warning below the limit", true, 90, 90, 99},  {"limit to the warning", false, 95, 94, 95},
        {"limit below the warning", false, 80, 79, 80}, {"limit above the warning", false, 120, 95, 120},
        {"warning at the top", true, 170, 169, 170},    {"limit at the bottom", false, 30, 30, 31},
    };
    for (const auto& c : cases) {
        // The same rule holds for the Leq and the short Leq; the preset is unlinked so that the
        // short Leq is not overwritten from the Leq.
        for (const int slot : {kSlotLeq, kSlotLeqK}) {
            PresetEditing e(unlinkedDin());  // warning 95, limit 99
            if (c.warning) {
                e.SetWarning(slot, c.value);
            } else {
                e.SetLimit(slot, c.value);
            }
            const TPresetMessung& m = e.preset().messungen[static_cast<std::size_t>(slot)];
            EXPECT_EQ(m.Gelb, c.gelb) << c.name << ", slot " << slot;
            EXPECT_EQ(m.Rot, c.rot) << c.name << ", slot " << slot;
        }
    }
}

TEST(PresetEditing, TheLinkedShortLeqFollowsTheLeq) {
    TDZPreset p = unlinkedDin();
    // The short Leq gets filter Z, duration 20, warning 80, limit 85 and information status.
    p.messungen[kSlotLeqK] = {1, kFilterZ, 20, 80.0, 85.0, kStatusInformation};
    PresetEditing e(p);
    EXPECT_EQ(e.preset().messungen[kSlotLeqK].Rot, 85.0);  // not linked: its own levels
    // Linking copies the Leq's filter and levels into the short Leq at once, and every later Leq
    // edit follows. The warning 102 pushes the limit from 101 to 103, and both copies show it.
    e.SetLinked(true);
    EXPECT_EQ(e.preset().messungen[kSlotLeqK].Filter, kFilterA);
    EXPECT_EQ(e.preset().messungen[kSlotLeqK].Gelb, 95.0);
    EXPECT_EQ(e.preset().messungen[kSlotLeqK].Rot, 99.0);
    e.SetLimit(kSlotLeq, 101);
    e.SetWarning(kSlotLeq, 102);
    e.SetFilter(kSlotLeq, kFilterC);
    EXPECT_EQ(e.preset().messungen[kSlotLeqK].Rot, 103.0);
    EXPECT_EQ(e.preset().messungen[kSlotLeqK].Gelb, 102.0);
    EXPECT_EQ(e.preset().messungen[kSlotLeqK].Filter, kFilterC);
    EXPECT_EQ(e.preset().messungen[kSlotLeqK].Dauer, 20);  // the duration is its own
    // Once unlinked, edits of the Leq no longer reach the short Leq.
    e.SetLinked(false);
    e.SetLimit(kSlotLeq, 110);
    EXPECT_EQ(e.preset().messungen[kSlotLeqK].Rot, 103.0);
}

TEST(PresetEditing, OneSlotStaysMonitored) {
    // Turning the peak off leaves the Leq as the only monitored slot, so turning it off or down to
    // information is refused. Once the short Leq is monitored, the Leq can become information and
    // then off.
    PresetEditing e(unlinkedDin());  // Leq monitored, short Leq information, peak monitored
    e.SetMonitored(kSlotPeak, false);
    EXPECT_EQ(e.preset().messungen[kSlotPeak].Status, kStatusOff);
    e.SetMonitored(kSlotLeq, false);  // the only monitored slot
    EXPECT_EQ(e.preset().messungen[kSlotLeq].Status, kStatusMonitored);
    e.SetInformation(kSlotLeq, true);  // information instead of monitored: monitored again
    EXPECT_EQ(e.preset().messungen[kSlotLeq].Status, kStatusMonitored);
    e.SetMonitored(kSlotLeqK, true);
    e.SetInformation(kSlotLeq, true);
    EXPECT_EQ(e.preset().messungen[kSlotLeq].Status, kStatusInformation);
    EXPECT_EQ(e.preset().messungen[kSlotLeqK].Status, kStatusMonitored);
    e.SetInformation(kSlotLeq, false);
    EXPECT_EQ(e.preset().messungen[kSlotLeq].Status, kStatusOff);

    // A preset with no monitored slot at all is repaired before editing by making the Leq
    // monitored.
    TDZPreset none = unlinkedDin();
    for (TPresetMessung& m : none.messungen) {
        m.Status = kStatusInformation;
    }
    EXPECT_EQ(PrepareForEditing(none).messungen[kSlotLeq].Status, kStatusMonitored);
}

TEST(PresetEditing, NoEndWindowOnlyWithoutAFunctionTestAfterTheMeasurement) {
    // With offCheck off the no-end-window option takes effect; turning the function test after the
    // measurement on clears it, and a later request stays refused.
    TDZPreset p = unlinkedDin();
    p.offCheck = false;
    PresetEditing e(p);
    e.SetNoEndWindow(true);
    EXPECT_TRUE(e.preset().endDirect);
    e.SetFunctionTestAfter(true);
    EXPECT_FALSE(e.preset().endDirect);
    e.SetNoEndWindow(true);
    EXPECT_FALSE(e.preset().endDirect);
    // The preview colour switches the colour mode between 2 and 1.
    e.SetPreviewColour(true);
    EXPECT_EQ(e.preset().leqColorMode, 2);
    e.SetPreviewColour(false);
    EXPECT_EQ(e.preset().leqColorMode, 1);
}

// SetName drops the tab and writes the same text into vor, InfoD and InfoE. The file name gets '_'
// for '/' and ':', is cut to 30 characters, so an umlaut counts once, and ends in ".dup"; ".." and
// an empty name become "_".
TEST(PresetEditing, TheNameGoesIntoAllThreeNamesAndAFileName) {
    PresetEditing e(dinPreset());
    e.SetName("Stadtfest\t2026");
    EXPECT_EQ(e.preset().vor, "Stadtfest2026");
    EXPECT_EQ(e.preset().InfoD, "Stadtfest2026");
    EXPECT_EQ(e.preset().InfoE, "Stadtfest2026");
    EXPECT_EQ(ProposedPresetFileName("Club/Nacht: 2026"), "Club_Nacht_ 2026.dup");
    EXPECT_EQ(ProposedPresetFileName("Öffentliche Veranstaltung im Großen Saal"),
              "Öffentliche Veranstaltung im G.dup");  // 30 characters, not bytes
    EXPECT_EQ(ProposedPresetFileName(".."), "_.dup");
    EXPECT_EQ(ProposedPresetFileName(""), "_.dup");
}

}  // namespace
}  // namespace dezimo
