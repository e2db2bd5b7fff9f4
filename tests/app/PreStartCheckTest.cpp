// The codes of the check before a start (the calibration's age and the headroom below the peak
// limit) and the summary the pre-start dialog shows.

#include "app/control/PreStartCheck.h"

#include <gtest/gtest.h>

#include <vector>

#include "texts/TextTable.h"

namespace dezimo {
namespace {

// Whole numbers of TDateTime are days, so 23.0 / 24 is 23 hours before kNow.
constexpr TDateTime kNow = 46154.8;

// With kalAb set, an age of exactly one day is already Expired and 23 hours is Fresh. Without it,
// 300 days is still Fresh. A time of 0.0 is Missing whatever the flag.
TEST(PreStartCheckCodes, CalibrationAge) {
    const struct {
        const char* name;
        TDateTime calibration;
        bool kalAb;
        CalibrationAge expected;
    } cases[] = {
        {"fresh_23_hours", kNow - 23.0 / 24, true, CalibrationAge::Fresh},
        {"expired_25_hours", kNow - 25.0 / 24, true, CalibrationAge::Expired},
        {"expired_exactly_a_day", kNow - 1.0, true, CalibrationAge::Expired},
        {"old_without_expiry_flag", kNow - 300.0, false, CalibrationAge::Fresh},
        {"missing", 0.0, true, CalibrationAge::Missing},
        {"missing_without_expiry_flag", 0.0, false, CalibrationAge::Missing},
    };
    for (const auto& c : cases) {
        // Each case starts from the DIN preset and changes only the expiry flag.
        TDZPreset regulation = dinPreset();
        regulation.kalAb = c.kalAb;
        EXPECT_EQ(calibrationAge(c.calibration, kNow, regulation), c.expected) << c.name;
    }
}

// The third argument, 135.5, is the level maxLevel is compared with; 133.4 falls short and gives
// TooLittle. Unchecked comes either from checkH off or from a peak slot that is only for
// information, whatever the level.
TEST(PreStartCheckCodes, Headroom) {
    const struct {
        const char* name;
        double maxLevel;
        bool checkH;
        int peakStatus;
        Headroom expected;
    } cases[] = {
        {"enough", 140.0, true, kStatusMonitored, Headroom::Enough},
        {"equal_is_enough", 135.5, true, kStatusMonitored, Headroom::Enough},
        {"too_little", 133.4, true, kStatusMonitored, Headroom::TooLittle},
        {"flag_off", 100.0, false, kStatusMonitored, Headroom::Unchecked},
        {"peak_for_information", 100.0, true, kStatusInformation, Headroom::Unchecked},
    };
    for (const auto& c : cases) {
        TDZPreset regulation = dinPreset();
        regulation.checkH = c.checkH;
        regulation.messungen[kSlotPeak].Status = c.peakStatus;
        EXPECT_EQ(headroom(regulation, c.maxLevel, 135.5), c.expected) << c.name;
    }
}

TEST(PreStartCheckCodes, TextsNameWhatIsWrong) {
    // A fresh calibration yields an empty text, so nothing is shown for it.
    EXPECT_EQ(calibrationAgeText(CalibrationAge::Fresh, kNow), "");
    // A missing calibration joins two texts with "\r\n"; the time argument is not used in the
    // result here.
    EXPECT_EQ(calibrationAgeText(CalibrationAge::Missing, 0.0), GetText(28) + "\r\n" + GetText(29));
    const TDateTime calibrated = encodeDateTime({2026, 5, 14, 9, 30, 0, 0});
    const std::string expired = calibrationAgeText(CalibrationAge::Expired, calibrated);
    // rfind at position 0 returning 0 means the text begins with text 30.
    EXPECT_EQ(expired.rfind(GetText(30), 0), 0u);
    EXPECT_NE(expired.find("14"), std::string::npos);
    // The calibration time follows text 31 as "09:30", with the hour zero-padded.
    EXPECT_NE(expired.find(GetText(31) + "09:30"), std::string::npos);
    // The level shows in whole decibels: 133.4 becomes "133dB." after text 176.
    EXPECT_EQ(headroomHeader(133.4), GetText(176) + "133dB.");
}

// A start with the DIN regulation, calibrated an hour ago, into a writable file.
PreStartInfo dinStart() {
    // A baseline that each summary test copies and changes in a field or two; the calibration is
    // one hour old (1.0 / 24).
    PreStartInfo info;
    info.fileCheck = FileCheck::Ok;
    info.fileName = "/home/pa/Messungen/2026-06-13_20-00-00.dzm";
    info.now = kNow;
    info.calibrationTime = kNow - 1.0 / 24;
    info.regulation = dinPreset();
    info.eventName = "Sommerfest";
    info.postcode = "12345";
    info.town = "Musterstadt";
    info.address = "Am Markt 1";
    return info;
}

TEST(PreStartSummary, ListsEventRegulationWithMonitoredSlotsAndFile) {
    SetCurrentLang(kLangGerman);
    const PreStartSummary summary = summarisePreStart(dinStart());
    // The second event line is built as "postcode town, address".
    EXPECT_EQ(summary.eventLines, (std::vector<std::string>{"Sommerfest", "12345 Musterstadt, Am Markt 1"}));
    // The DIN regulation monitors the rating level and the C peak; the short Leq is for information.
    EXPECT_EQ(
        summary.regulationLines,
        (std::vector<std::string>{"Vorgaben: Deutschland (DIN15905-5)", "DIN 15905-5", "",
                                  "LAeq30min (Raster)", "Oberes Limit:   99 dB(A)", "Warnschwelle: 95 dB(A)",
                                  "", "LCpeak", "Oberes Limit:   135 dB", "Warnschwelle: 130 dB"}));
    EXPECT_EQ(summary.fileLabel, "Dateiname: ");
    EXPECT_EQ(summary.fileName, "/home/pa/Messungen/2026-06-13_20-00-00.dzm");
    EXPECT_TRUE(summary.errorLines.empty());

    PreStartInfo peakOnly = dinStart();
    // With the Leq slot only for information, its four lines drop out, leaving the two header
    // lines and the peak block.
    peakOnly.regulation.messungen[kSlotLeq].Status = kStatusInformation;
    // A warning threshold of 129.6 is shown as 130 dB, rounded to whole decibels.
    peakOnly.regulation.messungen[kSlotPeak].Gelb = 129.6;
    const std::vector<std::string> lines = summarisePreStart(peakOnly).regulationLines;
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.end()),
              (std::vector<std::string>{"", "LCpeak", "Oberes Limit:   135 dB", "Warnschwelle: 130 dB"}));
}

// The expired case still allows a start, but with text 270 instead of 316, a yellow symbol, two
// error lines and the calibrate button. The never-calibrated case hides the start and shows a
// warning. File problems hide the start but keep the plain symbol; the label becomes empty or the
// low-space message.
TEST(PreStartSummary, CalibrationAndFileDecideSymbolAndButtons) {
    SetCurrentLang(kLangGerman);
    const struct {
        const char* name;
        TDateTime calibration;
        bool kalAb;
        FileCheck file;
        PreStartSymbol symbol;
        bool start;
        int startText;
        bool calibrate;
        std::size_t errorLines;
        const char* fileLabel;
    } cases[] = {
        {"fresh_23_hours", kNow - 23.0 / 24, true, FileCheck::Ok, PreStartSymbol::Information, true, 316,
         false, 0, "Dateiname: "},
        {"expired_25_hours", kNow - 25.0 / 24, true, FileCheck::Ok, PreStartSymbol::InformationOnYellow, true,
         270, true, 2, "Dateiname: "},
        {"old_without_expiry_flag", kNow - 40.0, false, FileCheck::Ok, PreStartSymbol::Information, true, 316,
         false, 0, "Dateiname: "},
        {"never_calibrated", 0.0, false, FileCheck::Ok, PreStartSymbol::Warning, false, 316, true, 2,
         "Dateiname: "},
        {"name_too_short", kNow - 0.1, true, FileCheck::NameTooShort, PreStartSymbol::Information, false, 316,
         false, 0, ""},
        {"low_space", kNow - 0.1, true, FileCheck::LowSpace, PreStartSymbol::Information, false, 316, false,
         0, "Nicht genug Speicherplatz vorhanden"},
    };
    for (const auto& c : cases) {
        PreStartInfo info = dinStart();
        info.calibrationTime = c.calibration;
        info.regulation.kalAb = c.kalAb;
        info.fileCheck = c.file;
        const PreStartSummary summary = summarisePreStart(info);
        EXPECT_EQ(summary.symbol, c.symbol) << c.name;
        EXPECT_EQ(summary.startVisible, c.start) << c.name;
        EXPECT_EQ(summary.startTextId, c.startText) << c.name;
        EXPECT_EQ(summary.calibrateVisible, c.calibrate) << c.name;
        EXPECT_EQ(summary.errorLines.size(), c.errorLines) << c.name;
        EXPECT_EQ(summary.fileLabel, c.fileLabel) << c.name;
    }

    // For a file that cannot be created, its name moves into the label and fileName is left empty.
    PreStartInfo unwritable = dinStart();
    unwritable.fileCheck = FileCheck::CannotCreate;
    const PreStartSummary summary = summarisePreStart(unwritable);
    EXPECT_NE(summary.fileLabel.find(unwritable.fileName), std::string::npos);
    EXPECT_TRUE(summary.fileName.empty());
}

}  // namespace
}  // namespace dezimo
