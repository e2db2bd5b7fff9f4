// Captions and explanations of the display kinds.

#include <cmath>
#include <cstdlib>
#include <string>

#include "display/DisplayKinds.h"
#include "display/FieldTimes.h"
#include "display/LevelFormat.h"
#include "display/MainInfo.h"
#include "records/DzmRecords.h"
#include "texts/LevelNames.h"
#include "texts/TextFill.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

// Short-term Leq progress is counted in 125 ms blocks, so dividing by 8 gives whole seconds: 83
// blocks give 10 s.
constexpr int kBlocksPerSecond = 8;  // 125 ms blocks
// Blank line (two CR LF pairs) between the first line of an info text and its explanation.
constexpr char kParagraph[] = "\r\n\r\n";

// withMode is passed straight to MakeLeqLabel: captions of kinds 2 and 3 and the explanation use
// true, the "expectation", "to give" and maximum texts false.
std::string leqLabel(const FieldInputs& in, bool withMode) {
    const FieldSlot& slot = in.regulation[kFieldSlotLeq];
    return MakeLeqLabel(slot.filter, slot.dauer, withMode, CurrentLang());
}

std::string shortLabel(const FieldInputs& in) {
    const FieldSlot& slot = in.regulation[kFieldSlotLeqShort];
    return MakeLeqLabel(slot.filter, slot.dauer, false, CurrentLang());
}

// A slot duration can be stored negative (leqExplanation treats a value below 1 as a moving window
// of its magnitude), so the absolute value gives the seconds either way.
int shortSeconds(const FieldInputs& in) {
    return std::abs(in.regulation[kFieldSlotLeqShort].dauer);
}

std::string peakName(const FieldInputs& in) {
    const FieldSlot& slot = in.regulation[kFieldSlotPeak];
    return GetLevelName(slot.filter, slot.dauer);
}

// The name of the peak slot's maxima: "Max LCpeak", but "LAFmax" for an exponential time
// weighting, whose name says "max" already.
std::string maxPeakName(const FieldInputs& in) {
    return IsExponentialWeighting(in.regulation[kFieldSlotPeak].dauer) ? peakName(in) : "Max " + peakName(in);
}

// Kinds 19, 20 and 103 take the peak slot's filter letter, all others the Leq slot's.
std::string letterOf(int kind, const FieldInputs& in) {
    return GetFilterLetter(
        in.regulation[UsesPeakSlotWeighting(kind) ? kFieldSlotPeak : kFieldSlotLeq].filter);
}

// A time of 0 or below counts as not recorded and adds nothing; otherwise a blank and the clock
// time follow.
std::string timeSuffix(TDateTime t) {
    return t > 0.0 ? " " + FormatClock(t, true) : std::string();
}

// Kind 2: the elapsed part of the averaging window in whole percent (truncated).
std::string elapsedShare(const FieldInputs& in) {
    // The small allowance keeps a share like 0.29, computed as 0.28999..., at 29 %.
    const double percent = std::floor(100.0 * in.levels.leqFactor + 1e-9);
    // Clamped so a factor outside 0..1 still shows 0 to 100; a factor of 1.02 shows 100%.
    const int whole = static_cast<int>(std::fmax(0.0, std::fmin(100.0, percent)));
    return GetText(kTextCurrentShare) + std::to_string(whole) + "%";
}

// The Leq slot's duration picks the text: the whole-measurement marker has its own explanation, a
// value below 1 is a moving window of its magnitude in seconds, and a positive value a fixed grid.
std::string leqExplanation(const FieldInputs& in) {
    const int dauer = in.regulation[kFieldSlotLeq].dauer;
    if (dauer == kDurationWholeMeasurement) {
        return GetText(kTextInfoLeqFull);
    }
    std::string text = leqLabel(in, true) + kParagraph;
    if (dauer < 1) {
        const int seconds = std::abs(dauer);
        const std::string minutes =
            FormatFixed(seconds / 60.0, seconds % 60 == 0 ? 0 : 1, in.decimalSeparator);
        return text + FillText(GetText(kTextInfoLeqMovingMinutes), minutes) +
               GetText(kTextInfoUpdatedContinuously);
    }
    return text + GetText(kTextInfoLeqFixedGrid);
}

}  // namespace

// Caption above a value field; unlike the selection-list name it can include live state such as
// collected seconds, the elapsed share or the time of a maximum.
std::string GetDisplayLabel(int kind, const FieldInputs& in) {
    const FieldLevels& l = in.levels;
    switch (kind) {
        case kKindLeqShort: {
            std::string label = shortLabel(in);
            // Integer division truncates, so 83 blocks count as 10 s; while fewer seconds than the
            // slot's length are collected, the count is appended after the label.
            const int collected = l.leqShortBlocks / kBlocksPerSecond;
            if (collected < shortSeconds(in)) {
                label +=
                    " (" + std::to_string(collected) + GetText(collected == 1 ? kTextSecond : kTextSeconds);
            }
            return label;
        }
        case kKindLeq:
        case kKindLeqPercent: {
            std::string label = leqLabel(in, true);
            // The share is added only while measuring and only for a windowed Leq, since a
            // whole-measurement Leq has no window to fill.
            if (in.measuring && in.regulation[kFieldSlotLeq].dauer != kDurationWholeMeasurement) {
                label += elapsedShare(in);
            }
            return label;
        }
        case kKindPreviewLeq:
            return GetText(kTextExpectation) + leqLabel(in, false) + ")";
        case kKindPreviewLeqShort:
            return GetText(kTextExpectation) + shortLabel(in) + ")";
        case kKindMaxLeqShort:
            return FillText(GetText(kTextMaximumOfMeasurement), shortLabel(in));
        case kKindMaxLeq: {
            const FieldSlot& slot = in.regulation[kFieldSlotLeq];
            // A whole-measurement Leq slot gets the "maximum" text plus its own label instead of
            // the "maximum of the measurement" pattern.
            std::string label =
                slot.dauer == kDurationWholeMeasurement
                    ? GetText(kTextMaximum) +
                          MakeLeqLabel(slot.filter, kDurationWholeMeasurement, false, CurrentLang())
                    : FillText(GetText(kTextMaximumOfMeasurement), leqLabel(in, false));
            // The date and time of the maximum are appended only while measuring and once a
            // maximum time above 0 exists.
            if (in.measuring && l.maxLeqTime > 0.0) {
                label +=
                    ": " + FormatDate(l.maxLeqTime, CurrentLang()) + " " + FormatClock(l.maxLeqTime, true);
            }
            return label;
        }
        case kKindLeqRest:
            return GetText(kTextToGive) + leqLabel(in, false) + ")";
        case kKindLeqShortRest:
            return GetText(kTextToGive) + shortLabel(in) + ")";
        case kKindPreviewRest:
            return GetText(kTextToGivePreview) + leqLabel(in, false) + ")";
        case kKindPreviewShortRest:
            return GetText(kTextToGivePreview) + shortLabel(in) + ")";
        case kKindLeq120:
            // Kind 12 always passes 7200 as the duration, whatever the slot's own duration; the
            // slot supplies only its filter.
            return MakeLeqLabel(in.regulation[kFieldSlotLeq].filter, 7200, false, CurrentLang());
        case kKindRmsFast:
        case kKindRmsFastPeakSlot:
            return FillText(GetText(kTextRmsFast), letterOf(kind, in));
        case kKindRmsSlow:
        case kKindRmsSlowPeakSlot:
            return FillText(GetText(kTextRmsSlow), letterOf(kind, in));
        case kKindLeqFull:
            return GetLeqName(in.regulation[kFieldSlotLeq].filter) + " " + GetText(kTextWholeMeasurement);
        case kKindPeak:
            // "(current)" is appended only for a calibrated input.
            return peakName(in) + (in.calibrated ? " (" + GetText(kTextCurrent) + ")" : std::string());
        case kKindMaxPeakInterval:
            // The time is appended only once a peak above 0 exists in the interval, and timeSuffix
            // also drops a time of 0.
            return maxPeakName(in) + " (" + GetText(kTextInterval) + ")" +
                   (l.intervalPeak > 0.0 ? timeSuffix(l.intervalPeakTime) : std::string());
        case kKindMaxPeakMeasurement:
            return maxPeakName(in) + " (" + GetText(kTextMeasurement) + ")" +
                   (l.maxPeak > 0.0 ? timeSuffix(l.maxPeakTime) : std::string());
        case kKindRmsDelta:
        case kKindRmsDeltaPeakSlot:
            return FillText(GetText(kTextRmsDelta), letterOf(kind, in));
        case kKindClockSeconds:
        case kKindClockMinutes:
            // Both clock kinds are captioned with the date of in.now.
            return FormatDate(in.now, CurrentLang());
        default:
            return GetText(kTextNoDisplay);
    }
}

// Longer explanation text for a kind; any id not handled here gets the no-value text.
std::string GetDisplayInfo(int kind, const FieldInputs& in) {
    switch (kind) {
        case kKindLeqShort:
            return shortLabel(in) + kParagraph +
                   FillText(GetText(kTextInfoLeqShort), std::to_string(shortSeconds(in)));
        case kKindLeq:
        case kKindLeqPercent:
            return leqExplanation(in);
        case kKindPreviewLeq:
            return GetText(kTextInfoPreviewLeq);
        case kKindPreviewLeqShort:
            return GetText(kTextInfoPreviewShortBasis) + shortLabel(in) + ")" + kParagraph +
                   GetText(kTextInfoPreviewShortAssumption) + std::to_string(shortSeconds(in)) +
                   GetText(kTextInfoPreviewShortSeconds);
        case kKindMaxLeqShort:
            return FillText(GetText(kTextMaximumOfMeasurement), shortLabel(in)) + kParagraph +
                   GetText(kTextInfoMaxLeqShort);
        case kKindMaxLeq:
            return GetText(kTextInfoMaxLeq);
        case kKindLeqRest:
            return GetText(kTextInfoLeqRest);
        case kKindLeqShortRest:
            return GetText(kTextToGive) + shortLabel(in) + ")" + kParagraph + GetText(kTextInfoLeqShortRest);
        case kKindPreviewRest:
            return GetText(kTextInfoPreviewRest);
        case kKindPreviewShortRest:
            return GetText(kTextToGivePreview) + shortLabel(in) + ")" + kParagraph +
                   GetText(kTextInfoPreviewShortRest);
        case kKindLeq120:
            return GetText(kTextInfoLeq120);
        case kKindRmsFast:
        case kKindRmsFastPeakSlot:
            return FillText(GetText(kTextInfoRmsFast), letterOf(kind, in));
        case kKindRmsSlow:
        case kKindRmsSlowPeakSlot:
            return FillText(GetText(kTextInfoRmsSlow), letterOf(kind, in));
        case kKindLeqFull:
            return GetText(kTextInfoLeqFull);
        case kKindPeak:
        case kKindMaxPeakInterval:
        case kKindMaxPeakMeasurement: {
            // The three peak kinds share one branch: their selection-list name, a blank line, then
            // the chosen explanation filled with "dB".
            const int textId = kind == kKindPeak              ? kTextInfoPeak
                               : kind == kKindMaxPeakInterval ? kTextInfoMaxPeakInterval
                                                              : kTextInfoMaxPeakMeasurement;
            // DisplayKindName picks between the two letters by kind; for 16, 17 and 18
            // UsesPeakSlotWeighting is false, so the Leq slot's letter is the one filled in.
            const std::string leqLetter = GetFilterLetter(in.regulation[kFieldSlotLeq].filter);
            const std::string peakLetter = GetFilterLetter(in.regulation[kFieldSlotPeak].filter);
            return DisplayKindName(kind, leqLetter, peakLetter) + kParagraph +
                   FillText(GetText(textId), "dB");
        }
        case kKindRmsDelta:
        case kKindRmsDeltaPeakSlot:
            return FillText(GetText(kTextInfoRmsDelta), letterOf(kind, in));
        case kKindClockSeconds:
        case kKindClockMinutes:
            return GetText(kTextInfoClock);
        default:
            return GetText(kTextInfoNoValue);
    }
}

}  // namespace dezimo
