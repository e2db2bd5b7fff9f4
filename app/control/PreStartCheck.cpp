/*
 * Judges the calibration's age and the peak headroom before a start, and builds the texts and the
 * pre-start summary from them. summarisePreStart works out the calibration age once and lets it
 * choose the error lines, the symbol, the start button's text and visibility, and whether
 * calibration is offered. The file check chooses the file line. calibrationAgeText joins the same
 * lines the summary shows with CR LF, and headroomHeader and headroomText word the warning that
 * headroom calls for. The functions read only their arguments and the texts of the current
 * language.
 */
#include "app/control/PreStartCheck.h"

#include <cmath>

#include "app/control/RunTexts.h"
#include "texts/LevelNames.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

constexpr const char* kLineBreak = "\r\n";

// Below this maximum level the Leq cannot be monitored either.
constexpr double kLeqMonitorableDb = 110.0;

// The lines that say what is wrong with the calibration; none when it is fresh.
std::vector<std::string> calibrationAgeLines(CalibrationAge age, TDateTime calibrationTime) {
    switch (age) {
        case CalibrationAge::Missing:
            return {GetText(kTextNoValidCalibration), GetText(kTextPleaseCalibrate)};
        case CalibrationAge::Expired: {
            // The formatted time is split at its last blank into date and time of day, so the line
            // reads the date, the kTextAt text, then the time.
            const std::string when = FormatDateAndTime(calibrationTime);
            const std::size_t blank = when.rfind(' ');
            return {GetText(kTextLastCalibrationOn) + when.substr(0, blank) + GetText(kTextAt) +
                        when.substr(blank + 1),
                    GetText(kTextCalibrateAgain)};
        }
        case CalibrationAge::Fresh:
            break;
    }
    return {};
}

// std::lround rounds halves away from zero: 94.5 gives 95 and -0.5 gives -1.
std::string wholeDb(double dB) {
    return std::to_string(static_cast<long long>(std::lround(dB)));
}

// The regulation block: its name, then label, limit and warning level of each monitored slot.
std::vector<std::string> regulationLines(const TDZPreset& regulation) {
    std::vector<std::string> lines;
    lines.push_back(GetText(kTextSelectedConfiguration) + ": " +
                    (CurrentLang() == kLangEnglish ? regulation.InfoE : regulation.InfoD));
    if (!regulation.vor.empty()) {
        lines.push_back(regulation.vor);
    }
    for (int s = 0; s < 3; ++s) {
        const TPresetMessung& m = regulation.messungen[static_cast<std::size_t>(s)];
        // A slot that is not monitored gets no block at all; the loop index is the slot number
        // compared with kSlotLeq and kSlotPeak.
        if (m.Status != kStatusMonitored) {
            continue;
        }
        // Only the rating level names its weighting in the unit.
        const std::string unit = s == kSlotLeq ? GetDbUnit(m.Filter) : std::string(" dB");
        // This empty line separates the slot's block from the lines above it.
        lines.emplace_back();
        lines.push_back(s == kSlotPeak ? GetLevelName(m.Filter, m.Dauer)
                                       : MakeLeqLabel(m.Filter, m.Dauer, true, CurrentLang()));
        lines.push_back(GetText(kTextLimitLine) + "  " + wholeDb(m.Rot) + unit);
        lines.push_back(GetText(kTextWarningLine) + wholeDb(m.Gelb) + unit);
    }
    return lines;
}

}  // namespace

CalibrationAge calibrationAge(TDateTime calibrationTime, TDateTime now, const TDZPreset& regulation) {
    // A non-positive time means no calibration, whatever the regulation says. Otherwise Expired
    // needs kalAb and at least one whole day: calibrated at day 10.25 with now at 11.25 is exactly
    // one day, so Expired.
    if (calibrationTime <= 0.0) {
        return CalibrationAge::Missing;
    }
    return regulation.kalAb && now - calibrationTime >= 1.0 ? CalibrationAge::Expired : CalibrationAge::Fresh;
}

Headroom headroom(const TDZPreset& regulation, double maxLevelDb, double realPeakLimitDb) {
    // Unchecked also when checkH is on but the peak slot is not monitored. A limit equal to the
    // maximum counts as Enough: a 120 dB limit with a 120 dB maximum is enough, a 120.1 dB limit
    // is too little.
    if (!regulation.checkH || regulation.messungen[kSlotPeak].Status != kStatusMonitored) {
        return Headroom::Unchecked;
    }
    return realPeakLimitDb > maxLevelDb ? Headroom::TooLittle : Headroom::Enough;
}

std::string calibrationAgeText(CalibrationAge age, TDateTime calibrationTime) {
    std::string text;
    for (const std::string& line : calibrationAgeLines(age, calibrationTime)) {
        text += (text.empty() ? "" : kLineBreak) + line;
    }
    return text;
}

PreStartSummary summarisePreStart(const PreStartInfo& info) {
    PreStartSummary summary;
    summary.eventLines = {info.eventName, info.postcode + " " + info.town + ", " + info.address};
    summary.regulationLines = regulationLines(info.regulation);

    // Missing blocks the start. Expired keeps it but renames the button and turns the symbol
    // yellow. Either one shows the calibrate action.
    const CalibrationAge age = calibrationAge(info.calibrationTime, info.now, info.regulation);
    summary.errorLines = calibrationAgeLines(age, info.calibrationTime);
    summary.calibrateVisible = age != CalibrationAge::Fresh;
    summary.startTextId = age == CalibrationAge::Expired ? kTextMeasureAnyway : kTextStartMeasuring;
    summary.symbol = age == CalibrationAge::Missing   ? PreStartSymbol::Warning
                     : age == CalibrationAge::Expired ? PreStartSymbol::InformationOnYellow
                                                      : PreStartSymbol::Information;
    // Start needs a file check of Ok and some calibration, however old.
    summary.startVisible = info.fileCheck == FileCheck::Ok && age != CalibrationAge::Missing;

    switch (info.fileCheck) {
        case FileCheck::Ok:
            summary.fileLabel = GetText(kTextFileName) + ": ";
            summary.fileName = info.fileName;
            break;
        case FileCheck::LowSpace:
            summary.fileLabel = GetText(kTextNotEnoughSpace);
            break;
        case FileCheck::CannotCreate:
            summary.fileLabel = FillPlaceholder(GetText(kTextCannotWrite), info.fileName);
            break;
        // A name that is too short leaves both file strings empty, so no file line is drawn.
        case FileCheck::NameTooShort:
            break;
    }
    return summary;
}

std::string headroomHeader(double maxLevelDb) {
    return GetText(kTextMaxLevelIs) + wholeDb(maxLevelDb) + "dB.";
}

std::string headroomText(double maxLevelDb) {
    // A maximum below 110 dB picks the text that neither Leq nor peak can be monitored; at 110 dB
    // or above only the peak is named. For example, 105 dB picks the first.
    return GetText(maxLevelDb < kLeqMonitorableDb ? kTextCannotMonitorLeqAndPeak : kTextCannotMonitorPeak) +
           kLineBreak + GetText(kTextOverloadsRecorded) + kLineBreak + GetText(kTextReduceGainAndCalibrate) +
           kLineBreak + kLineBreak + GetText(kTextDescribeLimiter);
}

}  // namespace dezimo
