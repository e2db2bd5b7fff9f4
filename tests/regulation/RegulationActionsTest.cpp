/*
 * Tests the functions that turn a regulation preset into what the recorder, the measurement start
 * and the engine need. These include half-to-even level rounding, durations converted to engine
 * samples, slot range checks, and the lookup of a regulation by id, name or file name. A second
 * fixture builds a handler over a temporary home with one enciphered and one plain user preset.
 * Against it the tests check the selection list, the choice of the current regulation, and how a
 * finished or cancelled edit of the user preset is written back to the settings.
 */
#include <gtest/gtest.h>

#include <limits>

#include "PresetPrinter.h"
#include "regulation/PresetCipher.h"
#include "regulation/RegulationActions.h"
#include "settings/SettingsLocation.h"
#include "settings/TemporaryHome.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

using test::TemporaryHome;
using test::writeFile;

// Exact halves go to the even neighbour: 94.5 gives 94, 95.5 gives 96, and -1.5 gives -2. Other
// values round to the nearest integer. A huge level such as 1e300 is clamped to 1000000 instead of
// overflowing the int.
TEST(RegulationActions, LevelsAreRoundedHalfToEven) {
    const struct {
        double dB;
        int expected;
    } cases[] = {{94.5, 94},   {95.5, 96}, {99.0, 99}, {99.49, 99}, {99.51, 100},
                 {100.5, 100}, {-0.5, 0},  {-1.5, -2}, {0.0, 0},    {1e300, 1000000}};
    for (const auto& c : cases) {
        EXPECT_EQ(roundLevelHalfEven(c.dB), c.expected) << c.dB;
    }
}

// The changed levels show the rounding reaching the record: Gelb 94.5 in slot 0 gives warnLeq 94,
// and Rot 95.5 in slot 1 gives maxLeqK 96. The durations and filters are the DIN preset's own.
TEST(RegulationActions, TheRecordReceivesTheDinNumbers) {
    TDZPreset din = dinPreset();
    din.messungen[0].Gelb = 94.5;
    din.messungen[1].Rot = 95.5;
    const RecordRegulation r = recordRegulation(din);
    EXPECT_EQ(r.naKoS, 0);
    EXPECT_EQ(r.leqColorMode, 1);
    EXPECT_EQ(r.warnLeq, 94);
    EXPECT_EQ(r.maxLeq, 99);
    EXPECT_EQ(r.warnLeqK, 95);
    EXPECT_EQ(r.maxLeqK, 96);
    EXPECT_EQ(r.warnPeak, 130);
    EXPECT_EQ(r.maxPeak, 135);
    EXPECT_EQ(r.leqDauer, 1800);
    EXPECT_EQ(r.leqKDauer, 10);
    EXPECT_EQ(r.peakDauer, 2);
    EXPECT_EQ(r.filters, (std::array<int, 3>{1, 1, 2}));
}

// With linkLeqK set, slot 1 takes slot 0's filter, so setting slot 0 to C gives {2, 2, 2} even
// though slot 1 holds Z. An off slot 2 shows as 0 in protStatus.
TEST(RegulationActions, AtTheStartALinkedShortLeqTakesTheLeqWeighting) {
    SetCurrentLang(kLangGerman);
    TDZPreset p = dinPreset();
    p.messungen[0].Filter = kFilterC;
    p.messungen[1].Filter = kFilterZ;
    p.messungen[2].Status = kStatusOff;

    MeasurementStartRegulation m = measurementStartRegulation(p, false);
    EXPECT_EQ(m.vorschrift, "DIN 15905-5");
    EXPECT_EQ(m.protStatus, (std::array<int, 3>{2, 1, 0}));
    EXPECT_EQ(m.durations, (std::array<int, 3>{1800, 10, 2}));
    EXPECT_EQ(m.filters, (std::array<int, 3>{2, 2, 2}));

    // Unlinked, slot 1 keeps its own Z filter, which appears as 4. The second argument marks an
    // automatic start, which appends the German note to the regulation name.
    p.linkLeqK = false;
    m = measurementStartRegulation(p, true);
    EXPECT_EQ(m.filters, (std::array<int, 3>{2, 4, 2}));
    EXPECT_EQ(m.vorschrift, "DIN 15905-5 (Automatischer Start)");
}

// Durations are counted in eighths of a second: 1800 s gives 14400 samples and 10 s gives 80. The
// peak accessor returns 2 for the DIN preset. A filter index outside 0 to 2, as with 3 or -1,
// yields 4.
TEST(RegulationActions, EngineAccessorsCountEighthsOfASecond) {
    TDZPreset p = dinPreset();
    EXPECT_EQ(GetLeqSamples(p), 14400);
    EXPECT_EQ(GetSamplesLeqKurz(p), 80);
    EXPECT_EQ(GetPeakSamples(p), 2);
    EXPECT_EQ(GetFilter(p, 0), 1);
    EXPECT_EQ(GetFilter(p, 2), 2);
    EXPECT_EQ(GetFilter(p, 3), 4);
    EXPECT_EQ(GetFilter(p, -1), 4);
    // A duration of -2 passes through unchanged, while -900 is multiplied like a positive one,
    // giving -7200.
    p.messungen[0].Dauer = -2;
    EXPECT_EQ(GetLeqSamples(p), -2);
    p.messungen[0].Dauer = -900;
    EXPECT_EQ(GetLeqSamples(p), -7200);

    // Durations that no check let through saturate instead of overflowing.
    constexpr int kMin = std::numeric_limits<int>::min();
    constexpr int kMax = std::numeric_limits<int>::max();
    const struct {
        int dauer, samples;
    } extremes[] = {
        {kMin, kMin}, {kMax, kMax}, {268'435'456, kMax}, {-268'435'457, kMin}, {268'435'455, kMax - 7}};
    for (const auto& c : extremes) {
        p.messungen[0].Dauer = c.dauer;
        p.messungen[1].Dauer = c.dauer;
        EXPECT_EQ(GetLeqSamples(p), c.samples) << c.dauer;
        EXPECT_EQ(GetSamplesLeqKurz(p), c.samples) << c.dauer;
    }
}

TEST(RegulationActions, EngineSlotSettingsRefuseWindowsNoEngineCanRun) {
    // The DIN preset passes, and the settings carry its durations, filters and slot states
    // unchanged.
    const auto settings = engineSlotSettings(dinPreset());
    ASSERT_TRUE(settings.ok());
    EXPECT_EQ(settings.value().leqDauer, 1800);
    EXPECT_EQ(settings.value().leqKDauer, 10);
    EXPECT_EQ(settings.value().peakTimeWeighting, 2);
    EXPECT_EQ(settings.value().filters, (std::array<int, 3>{1, 1, 2}));
    EXPECT_EQ(settings.value().status, (std::array<int, 3>{2, 1, 2}));

    const struct {
        int slot, dauer;
        bool ok;
    } cases[] = {{0, 0, false},     {0, -1, true},     {0, -2, true},
                 {0, -7200, true},  {0, -7201, false}, {0, 86400, true},
                 {0, 90000, false}, {1, 0, false},     {1, -30, true},
                 {1, 7201, false},  {1, -7201, false}, {1, std::numeric_limits<int>::min(), false},
                 {2, 6000, true},   {2, 100, false},   {2, 48000, true}};
    for (const auto& c : cases) {
        TDZPreset p = dinPreset();
        p.messungen[static_cast<std::size_t>(c.slot)].Dauer = c.dauer;
        EXPECT_EQ(engineSlotSettings(p).ok(), c.ok) << c.slot << " " << c.dauer;
    }
}

class RegulationHandlerTest : public ::testing::Test {
protected:
    // The temporary home gets two user presets: one enciphered .dzl and one plain .dup. Their list
    // ids are used by every test below.
    RegulationHandlerTest() {
        SetCurrentLang(kLangGerman);
        const auto cipher = PresetCipher::create(kDefaultPresetPassPhrase).value();
        // An imported standard preset (the standard folder holds only the shipped files).
        writeFile(userPresetFolder() / "ch.dzl",
                  cipher.encipher("[Info]\nInfoD=Schweiz\nInfoE=Switzerland\n[Messung 1]\nRot=100\n"));
        writeFile(userPresetFolder() / "eigen.dup", "[Info]\nInfoD=Eigen\nInfoE=Own\n");
    }
    std::filesystem::path standardDir() const { return m_home.root() / "presets"; }
    TDZPresetHandler handler() const { return {standardDir(), userPresetFolder(), kDefaultPresetPassPhrase}; }

    TemporaryHome m_home;
};

// A query is tried as an id, then as a preset name in any letter case, then as a file name without
// extension. So "CH" finds ch.dzl. "2" is past the two listed files, "-4" is not a special id, and
// an empty query finds nothing.
TEST_F(RegulationHandlerTest, FindRegulationByIdNameOrFileName) {
    const TDZPresetHandler h = handler();
    const struct {
        const char* query;
        const char* expectedInfoE;
    } cases[] = {{"0", "Switzerland"},           {"-3", "Germany (DIN15905-5)"},
                 {"switzerland", "Switzerland"}, {"EIGEN", "Own"},
                 {"CH", "Switzerland"},          {"germany (din15905-5)", "Germany (DIN15905-5)"}};
    for (const auto& c : cases) {
        const auto found = findRegulation(h, c.query);
        ASSERT_TRUE(found.ok()) << c.query;
        EXPECT_EQ(found.value().InfoE, c.expectedInfoE) << c.query;
    }
    for (const char* bad : {"2", "-4", "Atlantis", ""}) {
        EXPECT_FALSE(findRegulation(h, bad).ok()) << bad;
    }
}

// The current and the user preset come from the settings, where anyone may have edited them: one
// with a value outside its range is kept (for the editor) with a warning, and refused as the
// regulation of a measurement, with the reason.
TEST_F(RegulationHandlerTest, AStoredPresetOutsideTheRangesIsRefusedWithTheReason) {
    // Each settings line damages one field of the user preset. The expected reason is matched as a
    // substring of both the load warning and the lookup error. For 2147483648, only the prefix is
    // given because the text cannot be read as an int.
    const struct {
        const char* line;
        const char* reason;
    } cases[] = {
        {"User1Dauer=0", "LEQ slot: the duration 0 s"},
        {"User1Dauer=-2147483648", "LEQ slot: the duration -2147483648 s"},
        {"User1Dauer=2147483648", "LEQ slot: the duration"},  // not an integer: no quiet default
        {"User2Dauer=-2147483648", "LEQ_K slot: the duration -2147483648 s"},
        {"User2Dauer=0", "LEQ_K slot: the duration 0 s"},
        {"User1Ro=1e308", "LEQ slot: the limit 1e+308 dB"},
        {"User1Ge=warm", "LEQ slot: the warning level"},
        {"User3S=kaputt", "PEAK slot: the status"},
        {"UserNaKoS=7", "decimals 7"},
        {"UserinfoE=\"Band\\x1b]0;title\\x07\"", "English name holds control characters"},
    };
    for (const auto& c : cases) {
        const std::filesystem::path file = settingsFile(settingsFolder());
        writeFile(file, std::string(c.line) + "\n");
        SettingsStore store(file);
        ASSERT_TRUE(store.load().ok());
        TDZPresetHandler h = handler();
        // Loading the stored presets must not fail on a bad user preset. It keeps the preset and
        // records exactly one warning that names it.
        h.GetPresetIntern(store, 47000.0);

        const std::vector<std::string> warnings = h.warnings();
        ASSERT_EQ(warnings.size(), 1u) << c.line;
        EXPECT_NE(warnings[0].find("the user preset"), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find(c.reason), std::string::npos) << c.line << " -> " << warnings[0];
        // Id -2 is the user preset, which is refused as a regulation. The current preset (-1) and
        // the built-in DIN preset (-3) stay usable.
        const Result<TDZPreset> user = findRegulation(h, "-2");
        ASSERT_FALSE(user.ok()) << c.line;
        EXPECT_NE(user.error().find(c.reason), std::string::npos) << user.error();
        EXPECT_TRUE(findRegulation(h, "-1").ok()) << c.line;  // the current preset is sound
        EXPECT_TRUE(findRegulation(h, "-3").ok()) << c.line;
    }
}

// The list holds the two files plus the user preset entry, and not the DIN preset. Without a
// matching active regulation, selected is the last preset id if it exists, otherwise the first
// entry.
TEST_F(RegulationHandlerTest, SelectionListNamesTheActiveRegulationOrTheLastPresetId) {
    TDZPresetHandler h = handler();
    SelectionList list = selectionList(h, 1, dinPreset());
    ASSERT_EQ(list.items.size(), 3u);
    EXPECT_EQ(list.items[0].text, "Schweiz");
    EXPECT_EQ(list.items[2].text, "Eigene Vorgabe");
    EXPECT_EQ(list.items[2].presetId, kPresetUser);
    EXPECT_EQ(list.selected, 1);  // id 1; the DIN name is not in the list

    EXPECT_EQ(selectionList(h, 17, dinPreset()).selected, 0);     // unknown id: first entry
    // When the active regulation's name matches an entry, that entry wins over the last preset id:
    // id -2 would point at the user entry, yet preset 0 is selected.
    EXPECT_EQ(selectionList(h, -2, h.GetPreset(0)).selected, 0);  // the active regulation's name wins

    SetCurrentLang(kLangEnglish);
    list = selectionList(h, -2, dinPreset());
    EXPECT_EQ(list.items[0].text, "Switzerland");
    EXPECT_EQ(list.selected, 2);

    // Selecting a listed preset also makes it the handler's current preset. Selecting the DIN id
    // returns the built-in DIN preset.
    const TDZPreset active = selectRegulation(h, 0);
    EXPECT_EQ(active.InfoE, "Switzerland");
    EXPECT_EQ(h.GetPreset(kPresetCurrent), active);
    EXPECT_EQ(selectRegulation(h, kPresetDin), dinPreset());  // the DIN quick start
}

// A confirmed edit copies the edited user preset into the current preset. It maps kalAb, checkH
// and offCheck onto checkCal, checkMax and calStop. The settings file afterwards holds the new
// limit under both the User and the Current keys.
TEST_F(RegulationHandlerTest, ConfirmedEditorMakesTheUserPresetCurrentAndSavesIt) {
    TDZPresetHandler h = handler();
    SettingsStore store(settingsFile(settingsFolder()));
    DezimoSettings settings = defaultSettings(userFolder());
    const TDZPreset kept = h.GetPreset(kPresetUser);

    TDZPreset edited = kept;  // what the editor wrote into the user preset
    edited.messungen[0].Rot = 96;
    edited.kalAb = false;
    edited.checkH = false;
    edited.offCheck = true;
    h.SetPreset(kPresetUser, edited);

    ASSERT_TRUE(finishUserPresetEdit(h, true, kept, settings, store).ok());
    EXPECT_EQ(h.GetPreset(kPresetCurrent), edited);  // "LastPresetId" is -2
    EXPECT_FALSE(settings.regulation.checkCal);
    EXPECT_FALSE(settings.regulation.checkMax);
    EXPECT_TRUE(settings.regulation.calStop);

    SettingsStore reread(settingsFile(settingsFolder()));
    ASSERT_TRUE(reread.load().ok());
    EXPECT_EQ(reread.readFloat("User1Ro", 0), 96.0);
    EXPECT_EQ(reread.readFloat("Current1Ro", 0), 96.0);
    EXPECT_FALSE(reread.readBool("CheckCal", true));
}

// A cancelled edit puts the kept user preset back and leaves the current preset alone. The file is
// still written, so it holds the kept limit of 99 and not the edited 80.
TEST_F(RegulationHandlerTest, CancelledEditorRestoresTheUserPreset) {
    TDZPresetHandler h = handler();
    SettingsStore store(settingsFile(settingsFolder()));
    DezimoSettings settings = defaultSettings(userFolder());
    settings.regulation.lastPresetId = 0;
    const TDZPreset kept = h.GetPreset(kPresetUser);
    TDZPreset edited = kept;
    edited.messungen[0].Rot = 80;
    h.SetPreset(kPresetUser, edited);

    ASSERT_TRUE(finishUserPresetEdit(h, false, kept, settings, store).ok());
    EXPECT_EQ(h.GetPreset(kPresetUser), kept);
    EXPECT_EQ(h.GetPreset(kPresetCurrent), dinPreset());  // unchanged by a cancel
    SettingsStore reread(settingsFile(settingsFolder()));
    ASSERT_TRUE(reread.load().ok());
    EXPECT_EQ(reread.readFloat("User1Ro", 0), 99.0);
}

}  // namespace
}  // namespace dezimo
