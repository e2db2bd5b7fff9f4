/*
 * Turns a finished calibration dialog into record fields and, in most cases, one calibration log
 * entry. The record is written first, by purpose, using M as accepted or else the stored
 * calibration, and then the copied-calibration bit is cleared. The log step is skipped for an
 * R-only run or a level-meter reading. Otherwise it adds a calibration or function-test entry and
 * asks the remark rule whether the editor should open.
 */
#include "calibration/CalibrationStore.h"

namespace dezimo {
namespace {

// Calibrator levels of the record: calibration, function test before, function test after.
constexpr int kSplCalibration = 1;
constexpr int kSplCheckBefore = 3;
constexpr int kSplCheckAfter = 4;
constexpr int kCopiedCalibrationBit = 1;

}  // namespace

StoredCalibration storeCalibration(TDaten& record, TCalLog& log, const CalibrationOutcome& outcome,
                                   const CalibrationContext& context) {
    const double d = outcome.refVal;
    const std::string& t = outcome.calibratorText;
    // The value of M this dialog ends with: the accepted one, else the one stored so far.
    const AcceptedCalibration m =
        outcome.measuring.value_or(AcceptedCalibration{record.GetCalVal(), record.GetCalTime()});
    // Read before the Calibration case overwrites the stored value, so it is the deviation from
    // the calibration in force before this dialog: stored 93.8 and tested 94.1 give 0.3. With no
    // accepted M it is 0.
    const double deviation = m.valueDb - record.GetCalVal();

    record.SetCalArt(static_cast<int>(outcome.kind));
    std::int32_t logKind = kCalLogCalibration;
    switch (outcome.purpose) {
        case CalibrationPurpose::Calibration:
            record.SetCalText(t);
            record.SetRechMax(m.valueDb);
            // A new calibration also resets the levels of both function tests to D.
            record.SetSplRef(kSplCheckBefore, d);
            record.SetSplRef(kSplCheckAfter, d);
            record.SetSplRef(kSplCalibration, d);
            record.SetOffDeviceText(t);
            record.SetCalTime(m.time);
            record.SetCalVal(m.valueDb);
            // R is kept only for an OK close, on a setup where R has its own input, and only when
            // R was accepted in this dialog.
            if (outcome.closedWithOk && context.referenceHasOwnInput && outcome.reference) {
                record.SetVMicCal(outcome.reference->valueDb);
                record.SetVMicCalTime(outcome.reference->time);
            }
            break;
        case CalibrationPurpose::CheckBefore:
            logKind = kCalLogCheckBefore;
            record.SetOffDeviceText(t);
            record.SetSplRef(kSplCheckBefore, d);
            record.SetSplRef(kSplCheckAfter, d);
            record.SetOffTimeVor(m.time);
            record.SetOffValVor(deviation);
            break;
        case CalibrationPurpose::CheckAfter:
            logKind = kCalLogCheckAfter;
            record.SetOffDeviceText(t);
            record.SetSplRef(kSplCheckAfter, d);
            record.SetOffTimeNach(m.time);
            record.SetOffValNach(deviation);
            break;
    }
    record.SetCopyMode(record.GetCopyMode() & ~kCopiedCalibrationBit);

    StoredCalibration stored;
    // With only R accepted there is nothing of M to log, so the result keeps logEntry -1 and
    // openRemark false.
    const bool onlyReference = !outcome.measuring && outcome.reference;
    if (onlyReference || outcome.kind == CalibrationKind::LevelMeter) {
        return stored;
    }
    const std::string remark = CalLogRemarkPreset(context.remarkPreset, record.GetVeranstaltung(),
                                                  record.GetLocationText(), record.GetUnterzeichner());
    if (outcome.purpose == CalibrationPurpose::Calibration) {
        // The new calibration's id is read back from the log, filtered to calibrations.
        log.AddKal(m.valueDb, t, remark, context.deviceName, logKind, context.inputVolume, context.now);
        stored.logEntry = log.GetLastCalId(kCalLogFilterCalibrations);
    } else {
        stored.logEntry =
            log.AddOff(deviation, t, remark, context.deviceName, logKind, context.inputVolume, context.now);
    }
    // Calibrations and function tests before share the before rule; only a function test after
    // uses the after rule.
    const int rule = outcome.purpose == CalibrationPurpose::CheckAfter ? context.remarkRuleAfter
                                                                       : context.remarkRuleBefore;
    // The editor opens only when the log holds at least one entry and ShowEdit accepts the
    // difference under the chosen rule.
    stored.openRemark = log.NumEntries() > 0 && ShowEdit(outcome.logDifferenceDb, rule);
    return stored;
}

}  // namespace dezimo
