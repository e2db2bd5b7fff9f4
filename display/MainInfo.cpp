// Values, units and states of the display kinds.

#include <cmath>
#include <optional>

#include "display/DisplayKinds.h"
#include "display/FieldTimes.h"
#include "display/LevelFormat.h"
#include "display/LevelState.h"
#include "display/MainInfo.h"
#include "texts/LevelNames.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

// Leq-type levels are shown only inside this range; 0 is the accumulator's "no value".
constexpr double kLowestLevel = 0.000001;
constexpr double kHighestLevel = 200.0;
// RMS values (linear, full scale 1) are shown only inside this range.
constexpr double kLowestRms = 0.000001;
constexpr double kHighestRms = 5.0;

// Kind 3: from this ratio of energies up the field shows "> 1000 %".
constexpr double kPercentCeiling = 1000.0;
// Kinds 102 and 103: from this distance to the highest RMS up the field shows the limit colour.
constexpr double kLoudestDistanceDb = -0.5;
// The state value of kinds 102 and 103 when they are close to the maximum: above every limit.
constexpr double kAlwaysAboveLimit = 200.0;
// The state value of the RMS kinds: always "normal".
constexpr double kAlwaysNormal = 10.0;

// Both bounds are inclusive. A level of 0 or one above 200 dB gives no value, and callers then
// keep the default "---" text and roughVal -1.
std::optional<double> shownLevel(double level) {
    if (level >= kLowestLevel && level <= kHighestLevel) {
        return level;
    }
    return std::nullopt;
}

// Converts linear RMS to dB on the calibration level: rms 0.1 with calibrationLevel 100 gives 20 *
// (-1) + 100 = 80 dB. A result of 0 dB or below is dropped.
std::optional<double> rmsLevel(double rms, double calibrationLevel) {
    if (rms < kLowestRms || rms > kHighestRms) {
        return std::nullopt;
    }
    const double level = 20.0 * std::log10(rms) + calibrationLevel;
    return level > 0.0 ? std::optional<double>(level) : std::nullopt;
}

// Negative durations name moving windows, except the whole-measurement marker.
bool isMovingWindow(int dauer) {
    return dauer < 0 && dauer != kDurationWholeMeasurement;
}

// The value that colours kinds 2, 3 and 8, by the regulation's colour mode.
double leqStateValue(const FieldInputs& in) {
    const FieldLevels& l = in.levels;
    // Modes 2 and 3 colour by the expected Leq or expected short Leq, even while the shown Leq has
    // no value. Here -1 means no state.
    switch (in.leqColorMode) {
        case 2:
            return shownLevel(l.expectedLeq).value_or(-1.0);
        case 3:
            return shownLevel(l.expectedLeqShort).value_or(-1.0);
        default:
            break;
    }
    const std::optional<double> leq = shownLevel(l.leq);
    if (!leq) {
        return -1.0;
    }
    const FieldSlot& slot = in.regulation[kFieldSlotLeq];
    // A moving window that is still filling colours the field only once it reaches the warning
    // level: below it, the partial average says little yet.
    if (isMovingWindow(slot.dauer) && l.leqFactor < 1.0 &&
        RoundToDecimals(*leq, in.decimals) < slot.realWarn) {
        return -1.0;
    }
    return *leq;
}

std::string levelText(double value, const FieldInputs& in) {
    return FormatFixed(value, in.decimals, in.decimalSeparator);
}

// The distance of a level to the Leq limit as the user reads both: the stated limit minus the
// level rounded as its own field would show it.
std::string restText(double level, const FieldInputs& in) {
    // Example: limit 99 and level 95.35 with one decimal give 99 - 95.4 = 3.6, which is the
    // difference of the two fields the user reads.
    return levelText(in.regulation[kFieldSlotLeq].limit - RoundToDecimals(level, in.decimals), in);
}

std::string percentText(double leq, const FieldInputs& in) {
    // The energy ratio of the Leq to the corrected limit: 10 dB below gives 10 %, and 10 dB above
    // gives 1000 %, which already shows the ceiling text.
    const double percent = 100.0 * std::pow(10.0, (leq - in.regulation[kFieldSlotLeq].realLimit) / 10.0);
    if (percent >= kPercentCeiling) {
        return "> 1000 %";
    }
    return FormatFixed(percent, 0, in.decimalSeparator) + "%";
}

// Fills mainText and roughVal of a level kind: the level in dB when it is shown.
void showLevel(TMainInfo& info, double level, const FieldInputs& in) {
    if (const std::optional<double> shown = shownLevel(level)) {
        info.mainText = levelText(*shown, in);
        info.roughVal = *shown;
    }
}

void showRms(TMainInfo& info, double rms, const FieldInputs& in) {
    if (const std::optional<double> level = rmsLevel(rms, in.calibrationLevel)) {
        info.mainText = levelText(*level, in);
    }
    // The state value is set even when the RMS yields no shown level, so the field is coloured
    // from the constant, never from the level.
    info.roughVal = kAlwaysNormal;
}

void showRmsDelta(TMainInfo& info, double rms, double highest, const FieldInputs& in) {
    // No text and no state when rms lies outside the RMS range or highest is below its lowest
    // bound.
    if (rms < kLowestRms || rms > kHighestRms || highest < kLowestRms) {
        return;
    }
    // The dB distance of the current RMS to the highest one, rounded as shown. With one decimal,
    // 0.0 or -0.5 gives kAlwaysAboveLimit and -0.6 gives 1.0.
    const double delta = RoundToDecimals(20.0 * std::log10(rms / highest), in.decimals);
    info.mainText = levelText(delta, in);
    info.roughVal = delta >= kLoudestDistanceDb ? kAlwaysAboveLimit : 1.0;
}

// Sets the text, unit and state value of each kind. Cases that find no value keep the TMainInfo
// defaults ("---" and -1). Kinds 2, 3 and 8 take their state from leqStateValue, so the colour can
// follow the expected Leq while the digits show the Leq itself.
void fillValue(TMainInfo& info, int kind, const FieldInputs& in) {
    const FieldLevels& l = in.levels;
    switch (kind) {
        case kKindNone:
            info.mainText.clear();
            info.unitText = GetText(kTextNoDisplaySelected);
            return;
        case kKindLeqShort:
            info.unitText = " dB";
            showLevel(info, l.leqShort, in);
            return;
        case kKindLeq:
            info.unitText = " dB";
            if (const std::optional<double> leq = shownLevel(l.leq)) {
                info.mainText = levelText(*leq, in);
                info.roughVal = leqStateValue(in);
            }
            return;
        case kKindLeqPercent:
            if (const std::optional<double> leq = shownLevel(l.leq)) {
                info.mainText = percentText(*leq, in);
                info.roughVal = leqStateValue(in);
            }
            return;
        case kKindPreviewLeq:
            info.unitText = " dB";
            showLevel(info, l.expectedLeq, in);
            return;
        case kKindPreviewLeqShort:
            info.unitText = "dB";
            showLevel(info, l.expectedLeqShort, in);
            return;
        case kKindMaxLeqShort:
            info.unitText = "dB";
            showLevel(info, l.maxLeqShort, in);
            return;
        case kKindMaxLeq:
            info.unitText = "dB";
            showLevel(info, l.maxLeq, in);
            return;
        case kKindLeqRest:
            info.unitText = "dB";
            if (const std::optional<double> leq = shownLevel(l.leq)) {
                info.mainText = restText(*leq, in);
                info.roughVal = leqStateValue(in);
            }
            return;
        case kKindLeqShortRest:
            info.unitText = "dB";
            if (const std::optional<double> leqShort = shownLevel(l.leqShort)) {
                info.mainText = restText(*leqShort, in);
                // The short-Leq rest is coloured by the short Leq, not by the distance shown.
                info.roughVal = *leqShort;
            }
            return;
        case kKindPreviewRest:
        case kKindPreviewShortRest: {
            info.unitText = "dB";
            const double expected = kind == kKindPreviewRest ? l.expectedLeq : l.expectedLeqShort;
            if (const std::optional<double> shown = shownLevel(expected)) {
                info.mainText = restText(*shown, in);
                // As with the short Leq, the state follows the expected level, not the rest.
                info.roughVal = *shown;
            }
            return;
        }
        case kKindLeq120:
            info.unitText = "dB";
            showLevel(info, l.leq120, in);
            return;
        case kKindRmsFast:
            info.unitText = "dB";
            showRms(info, l.rmsFast, in);
            return;
        case kKindRmsSlow:
            info.unitText = "dB";
            showRms(info, l.rmsSlow, in);
            return;
        case kKindRmsFastPeakSlot:
            info.unitText = "dB";
            showRms(info, l.rmsFastPeakSlot, in);
            return;
        case kKindRmsSlowPeakSlot:
            info.unitText = "dB";
            showRms(info, l.rmsSlowPeakSlot, in);
            return;
        case kKindLeqFull:
            info.unitText = GetDbUnit(in.regulation[kFieldSlotLeq].filter);
            showLevel(info, l.leqFull, in);
            return;
        case kKindPeak:
            info.unitText = "dB";
            // Without calibration the peak shows "CAL" and keeps roughVal -1, so it gets no state
            // from a level.
            if (!in.calibrated) {
                info.mainText = "CAL";
            } else if (const std::optional<double> peak = shownLevel(l.peak)) {
                // This is the only kind that groups thousands.
                info.mainText = FormatFixed(*peak, in.decimals, in.decimalSeparator, true);
                info.roughVal = *peak;
            }
            return;
        case kKindMaxPeakInterval:
            info.unitText = "dB";
            // The interval peak needs fixed intervals; otherwise the default "---" stays.
            if (HasFixedIntervals(in)) {
                showLevel(info, l.intervalPeak, in);
            }
            return;
        case kKindMaxPeakMeasurement:
            info.unitText = "dB";
            showLevel(info, l.maxPeak, in);
            return;
        case kKindRmsDelta:
            info.unitText = "dB";
            showRmsDelta(info, l.rmsSlow, l.rmsSlowMax, in);
            return;
        case kKindRmsDeltaPeakSlot:
            info.unitText = "dB";
            showRmsDelta(info, l.rmsSlowPeakSlot, l.rmsSlowMaxPeakSlot, in);
            return;
        case kKindClockSeconds:
            // Clock kinds set no state value, so roughVal stays -1.
            info.mainText = FormatClock(in.now, true);
            return;
        case kKindClockMinutes:
            info.mainText = FormatClock(in.now, false);
            return;
        default:
            info.mainText.clear();
            return;
    }
}

}  // namespace

// A positive duration of the Leq slot means fixed intervals. Zero and negative durations, which
// include moving windows and the whole-measurement marker, do not.
bool HasFixedIntervals(const FieldInputs& in) {
    return in.regulation[kFieldSlotLeq].dauer > 0;
}

TMainInfo GetMainInfo(int kind, const FieldInputs& in) {
    TMainInfo info;
    fillValue(info, kind, in);
    // This runs after fillValue, so a measuring-only kind loses its text and its state together
    // whatever fillValue set.
    if (IsMeasuringOnly(kind) && !in.measuring) {
        info.mainText = NoValueText;
        info.roughVal = -1.0;
    }
    // Only set state values are rounded, so the state is decided from the same number the digits
    // show; -1 passes unchanged.
    if (info.roughVal >= 0.0) {
        info.roughVal = RoundToDecimals(info.roughVal, in.decimals);
    }
    // The thresholds come from the slot that LimitSlotOf assigns to the kind. The blink rule is
    // derived from the stored setting and the regulation's decimals.
    const FieldSlot& limits = in.regulation[static_cast<std::size_t>(LimitSlotOf(kind))];
    info.brushId = LevelState(info.roughVal, limits.realLimit, limits.realWarn,
                              BlinkRuleFromMode(in.blinkMode, in.decimals));
    return info;
}

bool ShowsProgressBar(int kind, bool showProgressOption, const FieldInputs& in) {
    return (kind == kKindLeq || kind == kKindLeqPercent) && in.measuring && showProgressOption &&
           in.levels.leqFactor < 1.0;
}

int PreviewIndicatorKind(int kind, const FieldInputs& in) {
    if (kind != kKindLeq && kind != kKindLeqPercent && kind != kKindLeqRest) {
        return 0;
    }
    if (in.leqColorMode != 2 && in.leqColorMode != 3) {
        return 0;
    }
    // Without fixed intervals, a full window (leqFactor at or above 1) gets no indicator.
    if (!HasFixedIntervals(in) && in.levels.leqFactor >= 1.0) {
        return 0;
    }
    return in.leqColorMode == 2 ? kKindPreviewLeq : kKindPreviewLeqShort;
}

}  // namespace dezimo
