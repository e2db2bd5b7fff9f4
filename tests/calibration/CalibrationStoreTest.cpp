// What a finished calibration or function test leaves in the event data record and the log.

#include <gtest/gtest.h>

#include "calibration/CalibrationStore.h"

namespace dezimo {
namespace {

// Serial date-times in days; kOld lies 3.25 days before kNow, so a test can tell whether a stored
// time was kept or replaced.
constexpr TDateTime kOld = 46000.25;
constexpr TDateTime kNow = 46003.5;

// Each test builds its own rig, so record and log start fresh: a prior calibration of 124 dB at
// kOld, copy mode 3, an event name and location, and a context whose time is kNow.
struct StoreRig {
    VirtualClock clock{unixMsFromDateTime(kNow)};
    TDaten record{clock};
    TCalLog log;
    CalibrationContext context;

    StoreRig() {
        record.SetCalVal(124.0);
        record.SetCalTime(kOld);
        // Bit 0 is set here so that storing a calibration can be seen to clear it (3 becomes 2).
        record.SetCopyMode(3);
        record.SetVeranstaltung("Open Air");
        record.SetLocationText("Wiese");
        context.deviceName = "jack:system";
        context.remarkPreset = 4099;
        context.now = kNow;
    }
};

// A calibrator outcome with reference 114 dB and a measuring value accepted at kNow; the purpose
// decides whether storeCalibration takes the value as a new calibration or as a function check.
CalibrationOutcome outcome(CalibrationPurpose purpose, double valueM) {
    CalibrationOutcome o;
    o.purpose = purpose;
    o.refVal = 114.0;
    o.calibratorText = "Typ 4231";
    o.measuring = AcceptedCalibration{valueM, kNow};
    return o;
}

TEST(StoreCalibration, CalibrationSetsValueTimeLevelsAndLogsIt) {
    StoreRig rig;
    // An older entry takes index 0, so the new calibration is expected at index 1.
    rig.log.AddKal(123.5, "", "", "jack:system", kCalLogCalibration, 65551.0, kOld);
    CalibrationOutcome o = outcome(CalibrationPurpose::Calibration, 124.6);
    // A 1.1 dB log difference under remark rule 3 is expected to ask for a remark.
    o.logDifferenceDb = 1.1;
    rig.context.remarkRuleBefore = 3;
    const StoredCalibration stored = storeCalibration(rig.record, rig.log, o, rig.context);

    EXPECT_EQ(rig.record.GetCalVal(), 124.6);
    EXPECT_EQ(rig.record.GetCalTime(), kNow);
    EXPECT_EQ(rig.record.GetRechMax(), 124.6);
    EXPECT_EQ(rig.record.GetCalArt(), 0);
    // The reference level is written for slots 1, 3 and 4.
    for (const int id : {1, 3, 4}) {
        EXPECT_EQ(rig.record.GetSplRef(id), 114.0) << id;
    }
    EXPECT_EQ(rig.record.GetCalText(), "Typ 4231");
    EXPECT_EQ(rig.record.GetOffDeviceText(), "Typ 4231");
    EXPECT_EQ(rig.record.GetCopyMode(), 2);  // bit 0 cleared

    ASSERT_EQ(stored.logEntry, 1);
    const TCalLogData e = *rig.log.entry(1);
    EXPECT_EQ(e.cMode, kCalLogCalibration);
    EXPECT_EQ(e.RefVal, 124.6);
    EXPECT_EQ(e.Zeit, kNow);
    EXPECT_EQ(e.Device, "jack:system");
    // The remark is built from the event name and the location text, joined by a bullet.
    EXPECT_EQ(e.Remark, "Open Air • Wiese");
    EXPECT_NEAR(rig.log.GetDelta(1), 1.1, 1e-9);
    EXPECT_TRUE(stored.openRemark);  // rule 3, 1.1 dB
}

TEST(StoreCalibration, FunctionChecksStoreTheSignedDeviation) {
    for (const auto& [purpose, kind] : {std::pair{CalibrationPurpose::CheckBefore, kCalLogCheckBefore},
                                        std::pair{CalibrationPurpose::CheckAfter, kCalLogCheckAfter}}) {
        StoreRig rig;
        const StoredCalibration stored =
            storeCalibration(rig.record, rig.log, outcome(purpose, 124.6), rig.context);
        const bool before = purpose == CalibrationPurpose::CheckBefore;
        // The deviation is signed: the measured 124.6 dB minus the stored 124.0 dB gives +0.6.
        EXPECT_NEAR(before ? rig.record.GetOffValVor() : rig.record.GetOffValNach(), 0.6, 1e-9);
        EXPECT_EQ(before ? rig.record.GetOffTimeVor() : rig.record.GetOffTimeNach(), kNow);
        // The calibration stays.
        EXPECT_EQ(rig.record.GetCalVal(), 124.0);
        EXPECT_EQ(rig.record.GetCalTime(), kOld);
        EXPECT_EQ(rig.record.GetSplRef(4), 114.0);
        // The log starts empty here, so the check is entry 0.
        ASSERT_EQ(stored.logEntry, 0);
        EXPECT_EQ(rig.log.GetEntryMode(0), kind);
        EXPECT_NEAR(rig.log.GetEntryVal(0), 0.6, 1e-9);
        // A function test never computes the log difference: rule 3 (after) opens the editor,
        // rule 0 (before) never does.
        EXPECT_EQ(stored.openRemark, !before);
    }
}

TEST(StoreCalibration, NoLogEntryForTheReferenceOnlyOrASoundLevelMeter) {
    StoreRig rig;
    // With its own reference input, an outcome holding only the reference value goes to the
    // reference slot and leaves M untouched.
    rig.context.referenceHasOwnInput = true;
    CalibrationOutcome onlyR = outcome(CalibrationPurpose::Calibration, 0.0);
    onlyR.measuring.reset();
    onlyR.reference = AcceptedCalibration{131.5, kNow};
    EXPECT_EQ(storeCalibration(rig.record, rig.log, onlyR, rig.context).logEntry, -1);
    EXPECT_EQ(rig.record.GetVMicCalVal(), 131.5);
    EXPECT_EQ(rig.record.GetCalVal(), 124.0);  // M as it was
    EXPECT_EQ(rig.record.GetCalTime(), kOld);

    CalibrationOutcome meter = outcome(CalibrationPurpose::Calibration, 125.0);
    // The same rig is reused: a level-meter calibration sets kind 1 and the value, and neither
    // call adds a log entry.
    meter.kind = CalibrationKind::LevelMeter;
    EXPECT_EQ(storeCalibration(rig.record, rig.log, meter, rig.context).logEntry, -1);
    EXPECT_EQ(rig.record.GetCalArt(), 1);
    EXPECT_EQ(rig.record.GetCalVal(), 125.0);
    EXPECT_EQ(rig.log.NumEntries(), 0);
}

}  // namespace
}  // namespace dezimo
