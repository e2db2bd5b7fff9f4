/*
 * Tests the German texts built from a preset. describePreset produces a panel with an age warning,
 * headings, and slot lists split into monitored and information-only. importSummary and
 * currentSettingsSummary produce CRLF-separated text. The fixture sets the current language to
 * German so the expected strings match, and ages are measured against the fixed day-count time
 * kNow. Each test starts from dinPreset and changes slot states, decimals, corrections,
 * calibration or recorder facts.
 */
#include <gtest/gtest.h>

#include "regulation/PresetDescriptions.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

class PresetDescriptionsTest : public ::testing::Test {
protected:
    PresetDescriptionsTest() { SetCurrentLang(kLangGerman); }
    // kNow counts days, so the age cases subtract multiples of 365.25 days from it.
    static constexpr TDateTime kNow = 46000.0;
};

// An age of 3.4 years gives the warning, while 2.9 years and one day short of 3 years do not.
// Dates at or near zero (0.0, -1.0, 5.0) give no warning, although they lie far before kNow.
TEST_F(PresetDescriptionsTest, AgeWarningOnlyForPresetsMoreThanTwoWholeYearsOld) {
    const struct {
        TDateTime lastModDate;
        std::optional<std::string> warning;
    } cases[] = {
        {kNow - 3.4 * 365.25, "Diese Messvorschrift ist über 3 Jahre alt"},
        {kNow - 2.9 * 365.25, std::nullopt},
        {kNow - 3.0 * 365.25 + 1, std::nullopt},
        {0.0, std::nullopt},
        {-1.0, std::nullopt},
        {5.0, std::nullopt},
    };
    for (const auto& c : cases) {
        TDZPreset p = dinPreset();
        p.lastModDate = c.lastModDate;
        EXPECT_EQ(describePreset(p, kNow).ageWarning, c.warning) << c.lastModDate;
    }
}

TEST_F(PresetDescriptionsTest, PanelListsMonitoredSlotsThenSlotsForInformation) {
    TDZPreset p = dinPreset();
    PresetPanel panel = describePreset(p, kNow);
    EXPECT_EQ(panel.vor, "DIN 15905-5");
    EXPECT_EQ(panel.limitsHeading, "Grenzwerte:");
    EXPECT_EQ(panel.infoHeading, "Zur Information:");
    ASSERT_EQ(panel.monitored.size(), 2u);
    EXPECT_EQ(panel.monitored[0].label, "LAeq30min (Raster)");
    EXPECT_EQ(panel.monitored[0].limit, "99 dB(A)");
    EXPECT_EQ(panel.monitored[1].label, "LCpeak");
    EXPECT_EQ(panel.monitored[1].limit, "135 dB(C)");
    ASSERT_EQ(panel.information.size(), 1u);
    EXPECT_EQ(panel.information[0].label, "LAeq10s");
    EXPECT_EQ(panel.remark, "Verifizieren Sie die Anwendbarkeit der Vorgaben für Ihren Anwendungsfall");

    // Slot 0 is switched off, so it appears in neither list. With only one monitored slot the
    // heading becomes the singular "Grenzwert:". naKoS 1 shows the limit with one decimal, as 99.0
    // instead of 99.
    p.messungen[0].Status = kStatusOff;  // an LEQ slot that is off appears nowhere
    p.messungen[1].Status = kStatusMonitored;
    p.messungen[2].Status = kStatusInformation;
    p.naKoS = 1;
    panel = describePreset(p, kNow);
    EXPECT_EQ(panel.limitsHeading, "Grenzwert:");
    ASSERT_EQ(panel.monitored.size(), 1u);
    EXPECT_EQ(panel.monitored[0].label, "LAeq10s");
    EXPECT_EQ(panel.monitored[0].limit, "99.0 dB(A)");
    ASSERT_EQ(panel.information.size(), 1u);
    EXPECT_EQ(panel.information[0].label, "LCpeak");

    // When every slot is monitored, the information list is empty and its heading is the empty
    // string.
    for (auto& m : p.messungen) {
        m.Status = kStatusMonitored;
    }
    EXPECT_EQ(describePreset(p, kNow).infoHeading, "");
}

TEST_F(PresetDescriptionsTest, ImportSummaryShowsLimitsAndSlotsForInformation) {
    TDZPreset p = dinPreset();
    EXPECT_EQ(importSummary(p),
              "Deutschland (DIN15905-5) (01.07.2022)\r\n\r\n"
              "Grenzwerte:\r\n"
              "LAeq30min 99 dB (Raster)\r\n"
              "LCpeak 135 dB\r\n"
              "\r\nNur zur Information\r\n"
              "LAeq10s\r\n");

    // A slot that is off is left out even after its duration changes, so a wrongly included slot
    // would show up as LAeq15min.
    p.messungen[0].Status = kStatusOff;
    p.messungen[0].Dauer = -900;
    const std::string summary = importSummary(p);
    EXPECT_EQ(summary.find("LAeq15min"), std::string::npos);
    EXPECT_NE(summary.find("LCpeak 135 dB\r\n"), std::string::npos);
}

TEST_F(PresetDescriptionsTest, CurrentSettingsSummary) {
    CurrentSettingsFacts f;
    f.current = dinPreset();
    f.current.InfoD = "Deutschland";
    // This correction factor appears rounded to two decimals, as 1.23 dB.
    f.corrections[0] = {encodeDateTime({2026, 3, 1, 10, 30, 0, 0}), 1.234};  // A
    f.calibrationTime = encodeDateTime({2026, 3, 2, 9, 0, 5, 0});
    f.calibrationIoMode = 0;
    // The device text is copied as given, and ", rechter Kanal)" is appended because
    // calibrationLeftChannel is false.
    f.calibrationDevice = "USB Audio (hw:1";
    f.calibrationLeftChannel = false;
    f.recorder.recordOnExceedance = true;

    EXPECT_EQ(
        currentSettingsSummary(f),
        "Vorgaben: Deutschland\r\n\r\n"
        "LAeq30min (Raster)\r\nOberes Limit: 99.0 dB\r\nWarnschwelle: 95.0 dB\r\nKorrekturfaktor MIC 1.23 dB"
        "\r\n\r\n"
        "LCpeak\r\nOberes Limit: 135.0 dB\r\nWarnschwelle: 130.0 dB"
        "\r\n\r\n"
        "Letzte Kalibrierung: 02.03.2026 09:00:05\r\nDurchgeführt mit: USB Audio (hw:1, rechter Kanal)"
        "\r\nBestimmung der Korrekturfaktoren A: 01.03.2026 10:30:00"
        "\r\n\r\nAudioaufzeichnung\r\nVorlauf: 1 s\r\nNachlauf: 4 s\r\nMaximale Dauer: 60 s");

    // Running on battery adds a leading line, and switching slot 0 off removes its block. Zero
    // calibration and correction times produce the "not yet done" texts. With recording off there
    // is no audio section, so the text ends with the correction notice.
    f.onBattery = true;
    f.current.messungen[0].Status = kStatusOff;
    f.corrections[0].time = 0;
    f.calibrationTime = 0;
    f.recorder.recordOnExceedance = false;
    const std::string text = currentSettingsSummary(f);
    EXPECT_TRUE(text.starts_with("Rechner im Akkubetrieb\r\n"));
    EXPECT_EQ(text.find("LAeq30min"), std::string::npos);
    EXPECT_NE(text.find("Noch keine gültige Kalibrierung durchgeführt"), std::string::npos);
    EXPECT_TRUE(text.ends_with("\r\n\r\nKorrekturfaktoren wurden noch nicht ermittelt."));
}

}  // namespace
}  // namespace dezimo
