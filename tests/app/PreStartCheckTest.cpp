// The codes of the check before a start: the calibration's age and the headroom below the peak
// limit.

#include "app/control/PreStartCheck.h"

#include <gtest/gtest.h>

#include "texts/TextTable.h"

namespace dezimo {
namespace {

constexpr TDateTime kNow = 46154.8;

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
        TDZPreset regulation = dinPreset();
        regulation.kalAb = c.kalAb;
        EXPECT_EQ(calibrationAge(c.calibration, kNow, regulation), c.expected) << c.name;
    }
}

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
    EXPECT_EQ(calibrationAgeText(CalibrationAge::Fresh, kNow), "");
    EXPECT_EQ(calibrationAgeText(CalibrationAge::Missing, 0.0), GetText(28) + "\r\n" + GetText(29));
    const TDateTime calibrated = encodeDateTime({2026, 5, 14, 9, 30, 0, 0});
    const std::string expired = calibrationAgeText(CalibrationAge::Expired, calibrated);
    EXPECT_EQ(expired.rfind(GetText(30), 0), 0u);
    EXPECT_NE(expired.find("14"), std::string::npos);
    EXPECT_NE(expired.find(GetText(31) + "09:30"), std::string::npos);
    EXPECT_EQ(headroomHeader(133.4), GetText(176) + "133dB.");
}

}  // namespace
}  // namespace dezimo
