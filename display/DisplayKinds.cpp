/*
 * Maps each display kind id to its selection-list name, its limit slot, whether it needs a running
 * measurement and which slot's weighting it uses. The name comes from nameTextId through the text
 * table and is filled with a weighting letter chosen by UsesPeakSlotWeighting, so the peak-slot
 * RMS kinds get the peak slot's letter. IsKnownKind accepts the selectable list plus the two
 * search kinds, and KnownKindOr0 builds on it to turn any other stored id into kind 0.
 */
#include "display/DisplayKinds.h"

#include <algorithm>

#include "texts/TextFill.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

// Slot indices that LimitSlotOf returns: 0 for the Leq slot, 1 for the short-term Leq slot, 2 for
// the peak slot.
constexpr int kSlotLeq = 0;
constexpr int kSlotLeqShort = 1;
constexpr int kSlotPeak = 2;

// Text ids of the names in the selection lists; 422 and 423 take a weighting letter.
int nameTextId(int kind) {
    // Each Leq-slot and peak-slot RMS pair shares one text, and only the letter filled in later
    // tells them apart. An unknown id falls to the "none" text, so even a bad stored id yields a
    // name.
    switch (kind) {
        case kKindNone:
            return kTextKindNone;
        case kKindLeqShort:
            return kTextKindLeqShort;
        case kKindLeq:
            return kTextKindLeq;
        case kKindLeqPercent:
            return kTextKindLeqPercent;
        case kKindPreviewLeq:
            return kTextKindPreviewLeq;
        case kKindPreviewLeqShort:
            return kTextKindPreviewLeqShort;
        case kKindMaxLeqShort:
            return kTextKindMaxLeqShort;
        case kKindMaxLeq:
            return kTextKindMaxLeq;
        case kKindLeqRest:
            return kTextKindLeqRest;
        case kKindLeqShortRest:
            return kTextKindLeqShortRest;
        case kKindPreviewRest:
            return kTextKindPreviewRest;
        case kKindPreviewShortRest:
            return kTextKindPreviewShortRest;
        case kKindLeq120:
            return kTextKindLeq120;
        case kKindRmsFast:
        case kKindRmsFastPeakSlot:
            return kTextKindRmsFast;
        case kKindRmsSlow:
        case kKindRmsSlowPeakSlot:
            return kTextKindRmsSlow;
        case kKindLeqFull:
            return kTextKindLeqFull;
        case kKindPeak:
            return kTextKindPeak;
        case kKindMaxPeakInterval:
            return kTextKindMaxPeakInterval;
        case kKindMaxPeakMeasurement:
            return kTextKindMaxPeakMeasurement;
        case kKindRmsDelta:
        case kKindRmsDeltaPeakSlot:
            return kTextRmsDelta;  // the field caption
        case kKindClockSeconds:
            return kTextKindClockSeconds;
        case kKindClockMinutes:
            return kTextKindClockMinutes;
        default:
            return kTextKindNone;
    }
}

}  // namespace

// Linear search over the 23 selectable kinds; 102 and 103 are tested separately because the lists
// never offer them. For example, 21 gives false and 103 gives true.
bool IsKnownKind(int kind) {
    return std::find(kSelectableKinds.begin(), kSelectableKinds.end(), kind) != kSelectableKinds.end() ||
           kind == kKindRmsDelta || kind == kKindRmsDeltaPeakSlot;
}

int KnownKindOr0(int kind) {
    return IsKnownKind(kind) ? kind : kKindNone;
}

// Short-term Leq (1), the maximum short-term Leq and its rest (6, 9), the RMS kinds, the current
// peak (16) and the clocks are left out, so they keep showing values without a measurement.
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

// Weighting and limit are separate matters: kind 19 measures with the peak slot's weighting but
// falls to the default here and is judged against the Leq slot.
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
    // Only kinds 19, 20 and 103 get peakLetter; every other kind, including 13, 14 and 102, gets
    // leqLetter.
    return FillText(GetText(nameTextId(kind)), UsesPeakSlotWeighting(kind) ? peakLetter : leqLetter);
}

}  // namespace dezimo
