// The catalogue of display kinds: for each kind the caption, value text, unit and state a field
// shows, in German and English, for one set of levels worked out by hand; the kinds that need a
// running measurement; the explanations; the selection order.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "FieldFixture.h"
#include "display/DisplayKinds.h"
#include "display/MainInfo.h"
#include "records/DzmRecords.h"

namespace dezimo {
namespace {

using test::dinLikeInputs;
using test::LanguageGuard;

// One row per display kind. The value text is the same in both languages because the fixture fixes
// the decimal comma; only caption and unit may differ. As the rows show, state 1 lies below the
// warning level, 2 between warning and limit, 3 above the limit, and 0 means no state.
struct KindCase {
    int kind;
    const char* germanCaption;
    const char* englishCaption;
    const char* value;
    const char* germanUnit;
    const char* englishUnit;
    int state;
};

// Levels of dinLikeInputs(), one decimal, decimal comma; limits 99.05 / warnings 95.05 (Leq and
// short Leq), 135.05 / 130.05 (peak).
const KindCase kCatalogue[] = {
    {0, "Keine Anzeige", "No Display Selected", "", "Keine Anzeige gewählt", "No display selected", 0},
    // The short window is full: no "(n Sekunden)".
    {1, "LAeq10s", "LAeq10s", "97,3", " dB", " dB", 2},
    {2, "LAeq30min (Raster), Aktuell: 40%", "LAeq30min (Fixed), Current: 40%", "95,3", " dB", " dB", 2},
    // 100 × 10^((95.349 - 99.05) / 10) = 42.66 %; the state follows the Leq.
    {3, "LAeq30min (Raster), Aktuell: 40%", "LAeq30min (Fixed), Current: 40%", "43%", "", "", 2},
    {4, "Erwartungswert (LAeq30min)", "Expectation Value (LAeq30min)", "97,1", " dB", " dB", 2},
    // 99.96 shows 100.0 and is above the Leq limit.
    {5, "Erwartungswert (LAeq10s)", "Expectation Value (LAeq10s)", "100,0", "dB", "dB", 3},
    {6, "Maximaler LAeq10s der Messung", "Maximum LAeq10s of the measurement", "101,2", "dB", "dB", 3},
    {7, "Maximaler LAeq30min der Messung: 12.05.2026 21:15:30",
     "Maximum LAeq30min of the measurement: 2026-05-12 21:15:30", "98,4", "dB", "dB", 2},
    // The stated limit 99 minus the shown Leq 95.3.
    {8, "Abstand (LAeq30min)", "To Give (LAeq30min)", "3,7", "dB", "dB", 2},
    {9, "Abstand (LAeq10s)", "To Give (LAeq10s)", "1,7", "dB", "dB", 2},
    {10, "Abstand (Vorschau LAeq30min)", "To Give (Expectation Value LAeq30min)", "1,9", "dB", "dB", 2},
    {11, "Abstand (Vorschau LAeq10s)", "To Give (Expectation Value LAeq10s)", "-1,0", "dB", "dB", 3},
    {12, "LAeq120min", "LAeq120min", "90,0", "dB", "dB", 1},
    // RMS kinds: 20 log10(rms) + 120 dB calibration, always "normal".
    {13, "RMS A Fast", "RMS A Fast", "100,0", "dB", "dB", 1},
    {14, "RMS A Slow", "RMS A Slow", "94,0", "dB", "dB", 1},
    {15, "LAeq der ganzen Messung", "LAeq of the whole measurement", "96,0", " dB(A)", " dB(A)", 2},
    {16, "LCpeak (Aktuell)", "LCpeak (Current)", "128,8", "dB", "dB", 1},
    // 131.35 rounds half up.
    {17, "Max LCpeak (Intervall) 21:10:05", "Max LCpeak (Interval) 21:10:05", "131,4", "dB", "dB", 2},
    {18, "Max LCpeak (Messung) 20:45:00", "Max LCpeak (Measurement) 20:45:00", "136,0", "dB", "dB", 3},
    {19, "RMS C Fast", "RMS C Fast", "106,0", "dB", "dB", 1},
    {20, "RMS C Slow", "RMS C Slow", "60,0", "dB", "dB", 1},
    // 6.02 dB below the maximum: normal; 0.42 dB below: the limit colour.
    {102, "Δ RMS A (Slow)", "Δ RMS A (Slow)", "-6,0", "dB", "dB", 1},
    {103, "Δ RMS C (Slow)", "Δ RMS C (Slow)", "-0,4", "dB", "dB", 3},
    {201, "12.05.2026", "2026-05-12", "21:30:45", "", "", 0},
    {202, "12.05.2026", "2026-05-12", "21:30", "", "", 0},
};

// Each language block has its own LanguageGuard, so the process-wide language is restored after
// every block and no row depends on the one before it.
TEST(DisplayCatalogue, EveryKindInBothLanguages) {
    const FieldInputs in = dinLikeInputs();
    for (const KindCase& c : kCatalogue) {
        // One test walks the whole table, so the kind is added to every failure message.
        SCOPED_TRACE(c.kind);
        {
            LanguageGuard german(kLangGerman);
            const TMainInfo info = GetMainInfo(c.kind, in);
            EXPECT_EQ(GetDisplayLabel(c.kind, in), c.germanCaption);
            EXPECT_EQ(info.mainText, c.value);
            EXPECT_EQ(info.unitText, c.germanUnit);
            EXPECT_EQ(info.brushId, c.state);
        }
        {
            LanguageGuard english(kLangEnglish);
            const TMainInfo info = GetMainInfo(c.kind, in);
            EXPECT_EQ(GetDisplayLabel(c.kind, in), c.englishCaption);
            EXPECT_EQ(info.mainText, c.value);
            EXPECT_EQ(info.unitText, c.englishUnit);
            EXPECT_EQ(info.brushId, c.state);
        }
    }
}

// Every selectable kind must have a row and be known. Kind 102 is known but absent from the
// selection list.
TEST(DisplayCatalogue, TheTableCoversTheWholeCatalogue) {
    std::set<int> covered;
    for (const KindCase& c : kCatalogue) {
        covered.insert(c.kind);
    }
    for (const int kind : kSelectableKinds) {
        EXPECT_TRUE(covered.count(kind)) << kind;
        EXPECT_TRUE(IsKnownKind(kind)) << kind;
    }
    EXPECT_TRUE(IsKnownKind(102));
    EXPECT_TRUE(IsKnownKind(103));
    EXPECT_EQ(std::count(kSelectableKinds.begin(), kSelectableKinds.end(), 102), 0);
    // The unknown codes sit next to the known ranges (20, 102 to 103, 201 to 202). KnownKindOr0
    // maps each of them to 0, the "no display" kind.
    for (const int unknown : {-1, 21, 101, 104, 200, 203}) {
        EXPECT_FALSE(IsKnownKind(unknown)) << unknown;
        EXPECT_EQ(KnownKindOr0(unknown), 0) << unknown;
    }
}

TEST(DisplayCatalogue, MeasuringOnlyKindsShowNoValueAndNoStateWhileIdle) {
    LanguageGuard german(kLangGerman);
    FieldInputs idle = dinLikeInputs();
    idle.measuring = false;
    // The set must match IsMeasuringOnly in both directions for every table row, not only for the
    // kinds it lists.
    const std::set<int> measuringOnly{2, 3, 4, 5, 7, 8, 10, 11, 12, 15, 17, 18};
    for (const KindCase& c : kCatalogue) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(IsMeasuringOnly(c.kind), measuringOnly.count(c.kind) == 1);
        const TMainInfo info = GetMainInfo(c.kind, idle);
        if (measuringOnly.count(c.kind)) {
            EXPECT_EQ(info.mainText, "---");
            EXPECT_EQ(info.brushId, 0);
            // A roughVal of -1 is the no-value marker of an idle field.
            EXPECT_EQ(info.roughVal, -1.0);
        } else {
            EXPECT_EQ(info.mainText, c.value);
            EXPECT_EQ(info.brushId, c.state);
        }
    }
    // Without a running measurement the Leq caption has no elapsed share and the maximum no time.
    EXPECT_EQ(GetDisplayLabel(2, idle), "LAeq30min (Raster)");
    EXPECT_EQ(GetDisplayLabel(7, idle), "Maximaler LAeq30min der Messung");
}

TEST(DisplayCatalogue, CaptionsFollowTheFillingWindowsAndTheCalibration) {
    LanguageGuard german(kLangGerman);
    FieldInputs in = dinLikeInputs();
    // The fixture's 80 blocks are 10 s, so there are 8 blocks per second. 37 blocks are 4.625 s,
    // and the caption shows whole seconds cut down to 4.
    in.levels.leqShortBlocks = 37;  // 4.6 s of 10 s collected
    EXPECT_EQ(GetDisplayLabel(1, in), "LAeq10s (4 Sekunden)");
    in.levels.leqFactor = 0.29;  // truncated, not 28 from 0.28999...
    EXPECT_EQ(GetDisplayLabel(2, in), "LAeq30min (Raster), Aktuell: 29%");
    // A duration of -2 selects the whole measurement, which also changes the caption of kind 7.
    in.regulation[kFieldSlotLeq].dauer = -2;  // whole measurement: no share, and its own maximum caption
    EXPECT_EQ(GetDisplayLabel(2, in), "LAeq der ganzen Messung");
    EXPECT_EQ(GetDisplayLabel(7, in), "Maximaler LAeq der ganzen Messung: 12.05.2026 21:15:30");

    // Without calibration the peak caption loses "(Aktuell)", and the value shows "CAL" with no
    // state.
    in.calibrated = false;
    EXPECT_EQ(GetDisplayLabel(16, in), "LCpeak");
    const TMainInfo peak = GetMainInfo(16, in);
    EXPECT_EQ(peak.mainText, "CAL");
    EXPECT_EQ(peak.brushId, 0);

    // Peaks of zero count as "no peak", so the captions lose their times.
    in.levels.intervalPeak = 0.0;
    in.levels.maxPeak = 0.0;
    EXPECT_EQ(GetDisplayLabel(17, in), "Max LCpeak (Intervall)");
    EXPECT_EQ(GetDisplayLabel(18, in), "Max LCpeak (Messung)");

    // This guard is destroyed before the German one. The German guard then restores the language
    // that was set before the test.
    LanguageGuard english(kLangEnglish);
    // The peak slot's duration picks the name of the peak weighting: 1680 gives "LCimpulse", while
    // the fixture's 2 gives "LCpeak".
    in.regulation[kFieldSlotPeak].dauer = 1680;
    EXPECT_EQ(GetDisplayLabel(18, in), "Max LCimpulse (Measurement)");
    in.regulation[kFieldSlotPeak].dauer = kPeakWeightingIecFast;  // its name says "max" already
    EXPECT_EQ(GetDisplayLabel(18, in), "LCFmax (Measurement)");
    in.regulation[kFieldSlotPeak].dauer = 1680;
    // 8 blocks are exactly one second and give the singular form; 16 give the plural.
    in.levels.leqShortBlocks = 8;
    EXPECT_EQ(GetDisplayLabel(1, in), "LAeq10s (1 Second)");
    in.levels.leqShortBlocks = 16;
    EXPECT_EQ(GetDisplayLabel(1, in), "LAeq10s (2 Seconds)");
}

TEST(DisplayCatalogue, ValuesOutsideTheirRangeShowNoValue) {
    FieldInputs in = dinLikeInputs();
    in.levels.leq = 200.5;     // Leq-type values only up to 200 dB
    in.levels.leqShort = 0.0;  // 0 is "no value"
    in.levels.rmsFast = 0.0;   // RMS only from 0.000001 ...
    in.levels.rmsSlow = 5.5;   // ... up to 5 (linear)
    in.calibrationLevel = 60.0;
    in.levels.rmsFastPeakSlot = 1e-4;  // 20 log10(1e-4) + 60 = -20 dB: not above 0
    in.levels.expectedLeq = 0.0;       // expected Leq not defined yet
    in.levels.intervalPeak = 131.0;
    in.regulation[kFieldSlotLeq].dauer = -1800;  // no fixed intervals: no interval peak
    // Kinds 2 and 3 fail on the Leq, 1 and 9 on the short Leq, 8 on the Leq, 10 on the expected
    // Leq, 13 and 14 on the RMS range, 17 on the moving interval, 19 on the negative level.
    for (const int kind : {1, 2, 3, 8, 9, 10, 13, 14, 17, 19}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(GetMainInfo(kind, in).mainText, "---");
    }
    // The RMS kinds keep their normal colour even without a value.
    EXPECT_EQ(GetMainInfo(13, in).brushId, 1);
    EXPECT_EQ(GetMainInfo(10, in).brushId, 0);
}

TEST(DisplayCatalogue, PercentOfTheLimitEnergy) {
    FieldInputs in = dinLikeInputs();
    in.decimals = 0;
    // The share is taken against realLimit, so 99.5 replaces the fixture's 99.05. 96.5 gives 100 ×
    // 10^(-0.3) = 50.1, shown as 50%.
    in.regulation[kFieldSlotLeq].realLimit = 99.5;
    struct Case {
        double leq;
        const char* shown;
    };
    const Case cases[] = {
        {96.5, "50%"},                                        // 3 dB below: half the energy
        {99.5, "100%"},      {89.5, "10%"}, {109.4, "977%"},  // 10^0.99 = 9.772
        {109.5, "> 1000 %"},                                  // 10 dB above: the ratio reaches 1000 %
        {120.0, "> 1000 %"},
    };
    // The cap is inclusive: 109.5 gives exactly 1000 and already shows "> 1000 %", with spaces
    // unlike the plain percent texts.
    for (const Case& c : cases) {
        in.levels.leq = c.leq;
        EXPECT_EQ(GetMainInfo(3, in).mainText, c.shown) << c.leq;
    }
}

TEST(DisplayCatalogue, NamesInTheSelectionListsAndExplanations) {
    const FieldInputs in = dinLikeInputs();
    {
        LanguageGuard german(kLangGerman);
        // The weighting letters are passed in, and the list names add the time constant that the
        // field caption leaves out.
        EXPECT_EQ(DisplayKindName(13, "A", "C"), "RMS A Fast (125 ms)");
        EXPECT_EQ(DisplayKindName(20, "A", "C"), "RMS C Slow (1 Sekunde)");
        EXPECT_EQ(DisplayKindName(15, "A", "C"), "LEQ (Gesamt)");
        // Explanations join a caption and a text with a blank CRLF line. Kinds 103 and 19 have the
        // text alone.
        EXPECT_EQ(GetDisplayInfo(1, in),
                  "LAeq10s\r\n\r\nKurzzeit LEQ für ein gleitendes Intervall von 10 Sekunden");
        EXPECT_EQ(GetDisplayInfo(16, in), "Aktueller Peak\r\n\r\nDer aktuelle Spitzenpegel in dB.");
        EXPECT_EQ(GetDisplayInfo(103, in),
                  "Differenz des RMS C (Slow) zum höchsten RMS C (Slow) seit dem letzten Zurücksetzen. "
                  "Zum Zurücksetzen klicken.");
    }
    LanguageGuard english(kLangEnglish);
    EXPECT_EQ(GetDisplayInfo(2, in),
              "LAeq30min (Fixed)\r\n\r\nThe LEQ is averaged over fixed intervals aligned to the clock. The "
              "averaging starts again with every new interval.");
    FieldInputs moving = in;
    // A duration of -90 is a moving 90 s window. The caption shows whole minutes (1min), while the
    // explanation gives 1,5 minutes.
    moving.regulation[kFieldSlotLeq].dauer = -90;
    EXPECT_EQ(GetDisplayInfo(3, moving),
              "LAeq1min (Moving)\r\n\r\nThe LEQ is a moving average over the last 1,5 minutes. The value is "
              "updated continuously.");
    FieldInputs whole = in;
    whole.regulation[kFieldSlotLeq].dauer = -2;
    // For the whole measurement, kind 2 explains itself exactly as kind 15.
    EXPECT_EQ(GetDisplayInfo(2, whole), GetDisplayInfo(15, whole));
    EXPECT_EQ(
        GetDisplayInfo(5, in),
        "Preview based on the LEQ and the short-term LEQ (LAeq10s)\r\n\r\nIt is assumed that the level until "
        "the end of the interval equals the short-term LEQ of the last 10 seconds.");
    EXPECT_EQ(GetDisplayInfo(6, in),
              "Maximum LAeq10s of the measurement\r\n\r\nThe highest short-term LEQ that occurred during the "
              "measurement.");
    EXPECT_EQ(GetDisplayInfo(19, in),
              "Sound pressure level with C weighting and time weighting Fast (125 ms).");
    // Every kind has an explanation without an unfilled placeholder.
    for (const int kind : kSelectableKinds) {
        const std::string text = GetDisplayInfo(kind, in);
        EXPECT_FALSE(text.empty()) << kind;
        EXPECT_EQ(text.find("%s"), std::string::npos) << kind;
        EXPECT_EQ(GetDisplayLabel(kind, in).find("%s"), std::string::npos) << kind;
    }
}

}  // namespace
}  // namespace dezimo
