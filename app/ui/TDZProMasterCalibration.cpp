// The main window's part in calibration: the menu items (calibration, function test before and
// after a measurement, the table of the calibration log), the engine set up for the calibration
// dialog while it is open, storing what the dialog accepted, and the calibration log kept in the
// program's data folder.

#include <QMenu>
#include <algorithm>

#include "app/control/CorrectionDataReset.h"
#include "app/control/Readiness.h"
#include "app/control/RunController.h"
#include "app/control/RunEngineSettings.h"
#include "app/ui/CalLogPages.h"
#include "app/ui/MainValueFields.h"
#include "app/ui/ProgramMessages.h"
#include "app/ui/TCalLogEdit.h"
#include "app/ui/TDZProMaster.h"
#include "app/ui/TEndOfMeasurement.h"
#include "app/ui/TKalibrierung.h"
#include "app/ui/TShowCalTable.h"
#include "calibration/CalibrationEngine.h"
#include "common/DecimalSeparator.h"
#include "display/ui/ScreenPlacement.h"
#include "engine/Calcer.h"
#include "engine/VuThread.h"
#include "engine/WertCreate.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

// The short Leq (s) and the peak window while the dialog is open.
constexpr int kCalibrationShortLeqSeconds = 10;

// Starts at 0.0 and keeps the larger value of each slot's Rot, so a regulation with no slots, or
// only negative limits, yields 0.0. For Rot values 95, 100 and 98 the result is 100. The result
// becomes the dialog's highestLimitDb.
double highestLimit(const TDZPreset& regulation) {
    double highest = 0.0;
    for (const TPresetMessung& slot : regulation.messungen) {
        highest = std::max(highest, slot.Rot);
    }
    return highest;
}

}  // namespace

// Each action is created with empty text and identified only by its object name. It is also added
// to the window itself, so Qt lets its shortcut fire while the menu is closed.
void TDZProMaster::buildCalibrationMenus(QMenu* settings, QMenu* measurement) {
    const auto newAction = [this](QMenu* menu, const char* name) {
        QAction* action = menu->addAction(QString());
        action->setObjectName(QString::fromLatin1(name));
        addAction(action);
        return action;
    };
    QAction* calibrate = newAction(settings, "aPegel");
    QAction* table = newAction(settings, "miShowCalList");
    QAction* before = newAction(measurement, "miVerify");
    QAction* after = newAction(measurement, "miVerifyAfter");
    // The return value of runCalibration only matters to callers that need to know whether a level
    // was measured, so the menu drops it.
    connect(calibrate, &QAction::triggered, this,
            [this] { (void)runCalibration(CalibrationPurpose::Calibration); });
    connect(table, &QAction::triggered, this, &TDZProMaster::showCalibrationTable);
    connect(before, &QAction::triggered, this,
            [this] { (void)runCalibration(CalibrationPurpose::CheckBefore); });
    connect(after, &QAction::triggered, this, &TDZProMaster::runFunctionCheckAfter);
    // One lambda serves both menus and runs each time either menu opens, so the states follow the
    // current run status. The log table entry is hidden rather than disabled: it shows only while
    // idle and while the log has entries. The after-measurement check is enabled only while the
    // end-of-measurement dialog exists.
    const auto refresh = [this, calibrate, table, before, after] {
        const bool idle = m_run->statusMessung() != kStatusMessungRunning;
        calibrate->setEnabled(idle);
        before->setEnabled(idle);
        table->setVisible(idle && m_calLog.NumEntries() > 0);
        after->setEnabled(m_endDialog != nullptr);
    };
    connect(settings, &QMenu::aboutToShow, this, refresh);
    connect(measurement, &QMenu::aboutToShow, this, refresh);
}

// Reads the current data folder first and then the older folder, and stops at the first folder
// where the file exists. A damaged log therefore still stops the search, so the old folder never
// overrides it. If neither file exists, the log stays as LoadData left it.
void TDZProMaster::initCalLog() {
    // The log of the data folder, else the one of the previous version (written back here).
    for (const std::filesystem::path& folder : {m_folders.basisPfad, m_folders.BasisPfadOld}) {
        const CalLogRead read = m_calLog.LoadData(folder / kCalLogFileName);
        if (!read.damage.empty()) {
            logProblem((folder / kCalLogFileName).string() + " is damaged (" + read.damage +
                       "); the entries before the damage are kept");
        }
        if (read.exists) {
            return;
        }
    }
}

// Always writes to the current data folder, so a log read from the old folder is moved here on the
// next save. A failed save is only logged.
void TDZProMaster::saveCalLog() {
    if (const Status saved = m_calLog.SaveData(m_folders.basisPfad / kCalLogFileName); !saved) {
        logProblem(saved.error());
    }
}

// The setup is built from the current event record, the regulation and the last calibration in the
// log. For CheckAfter the record itself is changed as well.
CalibrationDialogSetup TDZProMaster::calibrationDialogSetup(CalibrationPurpose purpose,
                                                            const TDZPreset& regulation) {
    TDaten& record = *m_currentDaten;
    CalibrationDialogSetup s;
    s.purpose = purpose;
    s.decimalSeparator = UserDecimalSeparator();
    s.highestLimitDb = highestLimit(regulation);
    s.storedCalibrationDb = record.GetCalVal();
    s.storedCalibrationTime = record.GetCalTime();
    // A negative id means the log holds no matching calibration. The logged level and time then
    // keep their defaults.
    if (const int last = m_calLog.GetLastCalId(kCalLogFilterCalibrations); last >= 0) {
        s.loggedCalibrationDb = m_calLog.GetEntryVal(last);
        s.loggedCalibrationTime = m_calLog.GetEntryDateTime(last);
    }
    // The calibrator level: the one of the event to come, else the configured one.
    const auto proposed = [&](int splId) {
        const double level = record.GetSplRef(splId);
        return level < 0.0 ? m_settings.calibration.refVal : level;
    };
    switch (purpose) {
        case CalibrationPurpose::Calibration:
            s.proposedLevelDb = proposed(1);
            s.twoMicrophones = m_settings.audio.inputAssign == 3;
            s.kindSelectable = true;
            // A calibration type of 1 selects the level meter; any other value selects the
            // calibrator.
            s.kind = record.GetCalArt() == 1 ? CalibrationKind::LevelMeter : CalibrationKind::Calibrator;
            s.calibratorText = record.GetCalText();
            break;
        case CalibrationPurpose::CheckBefore:
            s.proposedLevelDb = proposed(3);
            s.calibratorText = record.GetOffDeviceText();
            break;
        case CalibrationPurpose::CheckAfter:
            // Copies the level of reference slot 5 into slot 4 of the record before proposing. The
            // after-check therefore starts from slot 5's level, and the record keeps that change.
            record.SetSplRef(4, record.GetSplRef(5));
            s.proposedLevelDb = proposed(4);
            s.calibratorText = record.GetOffDeviceText();
            s.calibratorEditable = false;
            break;
    }
    // The dialog's "last level" starts out equal to the proposed level.
    s.lastLevelDb = s.proposedLevelDb;
    return s;
}

// Resets the calculation with the current network offset and clears the meter's peak latch. It is
// called after every change of the engine set-up, so values from the previous set-up do not mix
// with the new ones.
void TDZProMaster::restartCalculation() {
    m_calcer->ResetCalculation(m_clock.networkOffsetMs());
    m_meter->resetPeakLatch();
}

bool TDZProMaster::runCalibration(CalibrationPurpose purpose) {
    // While the dialog is open the engine measures without offsets, with a peak window of two
    // samples and a short Leq of 10 s; the regulation's own values come back afterwards. The
    // value fields show no values meanwhile: without offsets they would read far too low.
    EndLoudestPlaceSearch();
    m_mainArea->fields().SetSuppressValues(true);
    // The regulation is held by value. It is restored after the dialog whatever the outcome.
    const TDZPreset regulation = m_engineSettings->regulation();
    TDZPreset during = regulation;
    during.messungen[kSlotLeqK].Dauer = kCalibrationShortLeqSeconds;
    during.messungen[kSlotPeak].Dauer = kTimeWeightingPeak;
    m_engineSettings->setRegulation(during);
    // The offsets are zeroed here. Afterwards the run controller applies its own offsets again; no
    // copy of the earlier values is kept here.
    m_engineSettings->setLevelOffsets({0.0, 0.0, 0.0});
    restartCalculation();

    // The dialog reads levels per microphone through the value creator and takes its time from the
    // corrected clock.
    TKalibrierung dialog(
        this, [this](Microphone microphone) { return readCalibrationLevels(*m_wertCreate, microphone); },
        [this] { return m_clock.NowCorrected(); });
    dialog.SetMode(calibrationDialogSetup(purpose, regulation));
    placeCalibrationDialog(dialog);
    // The dialog lives on the stack, so the pointer is valid only during exec. It is cleared right
    // after exec returns.
    m_calibrationDialog = &dialog;  // browsers may drive it while it is open
    dialog.exec();
    m_calibrationDialog = nullptr;
    // The position is stored whether or not the dialog produced a result, so the next calibration
    // opens where this one was left.
    m_settings.calibration.kalPosX = dialog.x();
    m_settings.calibration.kalPosY = dialog.y();
    const std::optional<CalibrationOutcome> outcome = dialog.outcome();
    if (outcome) {
        CalibrationContext context;
        const std::string device = currentInputIdentity().device;
        // An input without a device name is logged with kCalLogNoText instead of an empty field.
        context.deviceName = device.empty() ? kCalLogNoText : device;
        context.referenceHasOwnInput = m_settings.audio.inputAssign == 3;
        context.remarkPreset = m_settings.calibration.clModePreset;
        context.remarkRuleBefore = m_settings.calibration.clModePre;
        context.remarkRuleAfter = m_settings.calibration.clModePost;
        context.now = m_clock.NowCorrected();
        const StoredCalibration stored = storeCalibration(*m_currentDaten, m_calLog, *outcome, context);
        RememberCalibrationInput(m_settings.calibration, m_settings.audio, currentInputIdentity().volume);
        // Records whether the remark editor was shown. If it was, the question about clearing
        // correction data is not asked.
        bool remarkOpened = false;
        if (stored.openRemark) {
            TCalLogEdit editor(this, m_calLog);
            if (editor.InitLog(stored.logEntry)) {
                const OtherDialogOpen shown(*this);
                remarkOpened = true;
                editor.exec();
            }
        }
        // The log and the event record are saved after every accepted outcome, with or without a
        // remark.
        saveCalLog();
        saveEventData();
        // Factors measured with the old calibration may no longer fit the new one.
        if (!remarkOpened && purpose == CalibrationPurpose::Calibration &&
            CorrectionDataExist(*m_currentDaten, korrLocations().GetLocCount()) &&
            AskToClearCorrectionData(*m_messages, CorrectionQuestion::AfterCalibration)) {
            ClearKorrValues();
        }
    }
    // The order is: restore the regulation, reapply the offsets, restart the calculation, then
    // show values again. Unsuppressing only after the restart means the first values shown come
    // from the restored set-up.
    m_engineSettings->setRegulation(regulation);
    m_run->ApplyLevelOffsets();
    restartCalculation();
    m_mainArea->fields().SetSuppressValues(false);
    LevelsChanged();
    // True only when the outcome carries a measured level, not merely when the dialog was
    // accepted.
    return outcome && outcome->measuring.has_value();
}

// Without a stored position, both coordinates must be set, the dialog is centred over the window.
// Otherwise it keeps its frame size at the stored top-left and is pushed fully onto the work area
// nearest its centre, so a position saved on a screen that is gone still lands on a visible one.
void TDZProMaster::placeCalibrationDialog(QWidget& dialog) {
    const CalibrationSettings& c = m_settings.calibration;
    if (c.kalPosX == kPositionUnset || c.kalPosY == kPositionUnset) {
        PlaceCentredOver(&dialog, this);
        return;
    }
    QRect placed = dialog.frameGeometry();
    placed.moveTopLeft(QPoint(c.kalPosX, c.kalPosY));
    dialog.move(MoveFullyOnScreen(placed, WorkAreaNear(placed.center())).topLeft());
}

// Only one table is kept: an open one is closed and a fresh one is built from the current log.
void TDZProMaster::showCalibrationTable() {
    if (m_calTable != nullptr) {
        m_calTable->close();
    }
    m_calTable = new TShowCalTable(this, m_calLog, *m_messages);
    m_calTable->setAttribute(Qt::WA_DeleteOnClose);
    // Every change made in the table is written to the log file at once.
    connect(m_calTable, &TShowCalTable::logChanged, this, &TDZProMaster::saveCalLog);
    // The printout captures the entries and filter shown at the moment of the request.
    // DeliverPages receives CalLog.pdf as the default name and a writer callback.
    connect(m_calTable, &TShowCalTable::printRequested, this, [this](PrintTarget target) {
        CalLogPrintout printout{m_calTable->shownEntries(), m_calTable->filter(), m_clock.NowCorrected()};
        (void)DeliverPages(printContext(), target, "CalLog.pdf", GetText(CalLogTitleText(printout.filter)),
                           kTextCalLogTitle, [&](const std::string& path) {
                               return WriteCalLogPdf(path, m_calLog, printout);
                           });
    });
    m_calTable->show();
    m_calTable->raise();
    m_calTable->activateWindow();
}

}  // namespace dezimo
