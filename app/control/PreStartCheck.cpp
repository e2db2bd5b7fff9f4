#include "app/control/PreStartCheck.h"

#include <cmath>

#include "app/control/RunTexts.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

constexpr const char* kLineBreak = "\r\n";

// Below this maximum level the Leq cannot be monitored either.
constexpr double kLeqMonitorableDb = 110.0;

}  // namespace

CalibrationAge calibrationAge(TDateTime calibrationTime, TDateTime now, const TDZPreset& regulation) {
    if (calibrationTime <= 0.0) {
        return CalibrationAge::Missing;
    }
    return regulation.kalAb && now - calibrationTime >= 1.0 ? CalibrationAge::Expired : CalibrationAge::Fresh;
}

Headroom headroom(const TDZPreset& regulation, double maxLevelDb, double realPeakLimitDb) {
    if (!regulation.checkH || regulation.messungen[kSlotPeak].Status != kStatusMonitored) {
        return Headroom::Unchecked;
    }
    return realPeakLimitDb > maxLevelDb ? Headroom::TooLittle : Headroom::Enough;
}

std::string calibrationAgeText(CalibrationAge age, TDateTime calibrationTime) {
    switch (age) {
        case CalibrationAge::Missing:
            return GetText(kTextNoValidCalibration) + kLineBreak + GetText(kTextPleaseCalibrate);
        case CalibrationAge::Expired: {
            const std::string when = FormatDateAndTime(calibrationTime);
            const std::size_t blank = when.rfind(' ');
            return GetText(kTextLastCalibrationOn) + when.substr(0, blank) + GetText(kTextAt) +
                   when.substr(blank + 1) + kLineBreak + GetText(kTextCalibrateAgain);
        }
        case CalibrationAge::Fresh:
            break;
    }
    return {};
}

std::string headroomHeader(double maxLevelDb) {
    return GetText(kTextMaxLevelIs) + std::to_string(static_cast<long long>(std::lround(maxLevelDb))) + "dB.";
}

std::string headroomText(double maxLevelDb) {
    return GetText(maxLevelDb < kLeqMonitorableDb ? kTextCannotMonitorLeqAndPeak : kTextCannotMonitorPeak) +
           kLineBreak + GetText(kTextOverloadsRecorded) + kLineBreak + GetText(kTextReduceGainAndCalibrate) +
           kLineBreak + kLineBreak + GetText(kTextDescribeLimiter);
}

}  // namespace dezimo
