/*
 * Gathers into one FieldInputs everything the main level fields show at one update. That is the
 * three regulation slots with their filters, durations, states and limits, plus the decimals and
 * calibration from the event record. It also takes the controller's current values and the
 * accumulator's expectations, maxima, interval peak and RMS values. With
 * FieldMicrophone::Reference, the calibration and RMS fields come from the reference channel
 * instead, and the kinds that channel lacks are zeroed.
 */
#include "app/feed/FieldFeed.h"

#include <algorithm>
#include <cmath>

#include "common/DecimalSeparator.h"

namespace dezimo {
namespace {

// Builds one slot from three sources: the filter from the engine settings, duration and status
// from the regulation entry with the same index, and limits passed in from the event record. The
// slot must be a valid index into messungen, because the index is not checked.
FieldSlot slotOf(const FieldSources& s, const TDZPreset& regulation, int slot, double limit, double realLimit,
                 double realWarn) {
    FieldSlot field;
    field.filter = s.engine.GetFilter(slot);
    field.dauer = regulation.messungen[static_cast<std::size_t>(slot)].Dauer;
    field.status = regulation.messungen[static_cast<std::size_t>(slot)].Status;
    field.limit = limit;
    field.realLimit = realLimit;
    field.realWarn = realWarn;
    return field;
}

}  // namespace

FieldInputs ReadFieldInputs(const FieldSources& s, FieldMicrophone microphone) {
    FieldInputs in;
    const TDZPreset regulation = s.engine.regulation();
    const TDaten& record = s.current;
    in.regulation[kFieldSlotLeq] = slotOf(s, regulation, kFieldSlotLeq, record.GetMaxLEQ(),
                                          record.GetRealLeqLimit(), record.GetRealLeqWarn());
    in.regulation[kFieldSlotLeqShort] = slotOf(s, regulation, kFieldSlotLeqShort, record.GetMaxLeqK(),
                                               record.GetRealLeqKLimit(), record.GetRealLeqKWarn());
    in.regulation[kFieldSlotPeak] = slotOf(s, regulation, kFieldSlotPeak, record.GetMaxPeak(),
                                           record.GetRealPeakLimit(), record.GetRealPeakWarn());
    // Decimals outside 0 to 2 are clamped, so 3 shows 2 and -1 shows 0.
    in.decimals = std::clamp(record.GetNKS(), 0, 2);
    in.decimalSeparator = UserDecimalSeparator();
    in.leqColorMode = regulation.leqColorMode;
    in.blinkMode = s.display.blinkMode;
    // A calibration time of zero or below counts as not calibrated.
    in.calibrated = record.GetCalTime() > 0.0;
    in.calibrationLevel = record.GetCalVal();
    in.measuring = s.controller.GetMessungLaeuft();
    in.now = s.clock.NowCorrected();

    // The values the controller read on this update (the peak hold is cleared by that read, so
    // it is taken from there and not from the accumulator again).
    const MainValues main = s.controller.GetMainValues();
    FieldLevels& l = in.levels;
    l.leq = main.leq;
    l.leqFactor = main.leqFactor;
    l.leqShort = main.leqK;
    l.leqShortBlocks = main.leqKCount;
    l.leq120 = main.leq120;
    l.leqFull = main.leqFull;
    // The held peak amplitude becomes a level: 20*log10 of it plus the peak slot's correction. For
    // example, peak1 = 0.5 gives about -6.02 dB plus that correction. Zero or a negative value
    // yields 0.0 instead of taking the logarithm.
    l.peak = main.peak1 > 0.0 ? 20.0 * std::log10(main.peak1) + s.engine.GetKorr(kFieldSlotPeak) : 0.0;

    const TWertCreate& v = s.levels;
    l.expectedLeq = v.GetErwartungLeq();
    l.expectedLeqShort = v.GetErwartungLeqK();
    // Maxima since the calculator's reset, which the start of a measurement performs.
    l.maxLeq = v.GetMaxLeq();
    l.maxLeqTime = v.GetMaxLeqTime();
    l.maxLeqShort = v.GetMaxLeqK();
    l.maxLeqShortTime = v.GetMaxLeqKTime();
    l.maxPeak = v.GetMaxPeak();
    l.maxPeakTime = v.GetMaxPeakTime();
    l.intervalPeak = v.GetCurrentBlockPeak();
    l.intervalPeakTime = v.GetCurrentBlockPeakTime();
    v.GetRMS(l.rmsSlow, l.rmsFast);
    v.GetRMSP(l.rmsSlowPeakSlot, l.rmsFastPeakSlot);
    l.rmsSlowMax = v.GetRMSPeak();
    l.rmsSlowMaxPeakSlot = v.GetRMSPeakP();
    if (microphone == FieldMicrophone::Reference) {
        in.calibrationLevel = record.GetVMicCalVal();
        l.rmsFast = 0.0;
        l.rmsSlow = v.GetRmsSlow(true);
        l.rmsSlowMax = v.GetRMSPeakV();
        // Channel 2 carries only the Leq slot's weighting, so its RMS stands for the peak slot
        // only when both slots use the same filter. Otherwise the peak-slot values show nothing.
        const bool peakSlotAlike =
            in.regulation[kFieldSlotPeak].filter == in.regulation[kFieldSlotLeq].filter;
        l.rmsFastPeakSlot = 0.0;
        l.rmsSlowPeakSlot = peakSlotAlike ? l.rmsSlow : 0.0;
        l.rmsSlowMaxPeakSlot = peakSlotAlike ? l.rmsSlowMax : 0.0;
    }
    return in;
}

}  // namespace dezimo
