#include "display/DisplayKinds.h"

#include <algorithm>

#include "display/TextFill.h"
#include "display/TextTable.h"

namespace dezimo {
namespace {

constexpr int kSlotLeq = 0;
constexpr int kSlotLeqShort = 1;
constexpr int kSlotPeak = 2;

// Text ids of the names in the selection lists; 422 and 423 take a weighting letter.
int nameTextId(int kind) {
    switch (kind) {
        case kKindNone:
            return 409;
        case kKindLeqShort:
            return 410;
        case kKindLeq:
            return 411;
        case kKindLeqPercent:
            return 412;
        case kKindPreviewLeq:
            return 413;
        case kKindPreviewLeqShort:
            return 414;
        case kKindMaxLeqShort:
            return 415;
        case kKindMaxLeq:
            return 416;
        case kKindLeqRest:
            return 417;
        case kKindLeqShortRest:
            return 418;
        case kKindPreviewRest:
            return 419;
        case kKindPreviewShortRest:
            return 420;
        case kKindLeq120:
            return 421;
        case kKindRmsFast:
        case kKindRmsFastPeakSlot:
            return 422;
        case kKindRmsSlow:
        case kKindRmsSlowPeakSlot:
            return 423;
        case kKindLeqFull:
            return 710;
        case kKindPeak:
            return 1110;
        case kKindMaxPeakInterval:
            return 304;
        case kKindMaxPeakMeasurement:
            return 301;
        case kKindRmsDelta:
        case kKindRmsDeltaPeakSlot:
            return 138;  // "Δ RMS %s (Slow)", the field caption
        case kKindClockSeconds:
            return 1180;
        case kKindClockMinutes:
            return 1182;
        default:
            return 409;
    }
}

}  // namespace

bool IsKnownKind(int kind) {
    return std::find(kSelectableKinds.begin(), kSelectableKinds.end(), kind) != kSelectableKinds.end() ||
           kind == kKindRmsDelta || kind == kKindRmsDeltaPeakSlot;
}

int KnownKindOr0(int kind) {
    return IsKnownKind(kind) ? kind : kKindNone;
}

bool IsMeasuringOnly(int kind) {
    switch (kind) {
        case kKindLeq:
        case kKindLeqPercent:
        case kKindPreviewLeq:
        case kKindPreviewLeqShort:
        case kKindMaxLeq:
        case kKindLeqRest:
        case kKindPreviewRest:
        case kKindPreviewShortRest:
        case kKindLeq120:
        case kKindLeqFull:
        case kKindMaxPeakInterval:
        case kKindMaxPeakMeasurement:
            return true;
        default:
            return false;
    }
}

int LimitSlotOf(int kind) {
    switch (kind) {
        case kKindLeqShort:
        case kKindMaxLeqShort:
        case kKindLeqShortRest:
            return kSlotLeqShort;
        case kKindPeak:
        case kKindMaxPeakInterval:
        case kKindMaxPeakMeasurement:
            return kSlotPeak;
        default:
            return kSlotLeq;
    }
}

bool UsesPeakSlotWeighting(int kind) {
    return kind == kKindRmsFastPeakSlot || kind == kKindRmsSlowPeakSlot || kind == kKindRmsDeltaPeakSlot;
}

std::string DisplayKindName(int kind, const std::string& leqLetter, const std::string& peakLetter) {
    return FillText(GetText(nameTextId(kind)), UsesPeakSlotWeighting(kind) ? peakLetter : leqLetter);
}

}  // namespace dezimo
