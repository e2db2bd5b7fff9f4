// The calibration dialog driven through its pages with made-up engine levels, the remark editor
// and the table of the calibration log (offscreen); PNG screenshots of every page in German and
// English into $DEZIMO_SHOT_DIR when it is set.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <cmath>

#include "app/ui/TCalLogEdit.h"
#include "app/ui/TKalibrierung.h"
#include "app/ui/TShowCalTable.h"
#include "common/UserInterfacePort.h"
#include "display_ui/GuiTestSupport.h"
#include "tests/app_ui/DialogShot.h"

namespace dezimo {
namespace {

// Two days before this moment is the time the setup below gives the stored and the logged
// calibration, which the headroom warning then shows as 2026-12-11.
constexpr TDateTime kNow = 46369.75;  // 13 Dec 2026, 18:00

// A calibrator whose peak is at -27 dBFS (a sine of RMS -30 dBFS) and whose short-Leq energy
// reads -30.0 dB (2^-10: 3 dB per halving); `drift` dB later.
struct Calibrator {
    // Level change in dB applied to peak and RMS from the 41st read on; the short-Leq value never
    // moves, so a drift of 1.6 shifts only the peak and RMS by 1.6 dB partway through a run.
    double drift = 0.0;
    // Counts every call across all microphones, so the 40-read threshold is shared by the live
    // check and the measurement.
    int reads = 0;
    CalibrationLevels operator()(Microphone) {
        // Pre-increment makes the first 40 calls return the undrifted levels; with drift 1.6 the
        // factor from then on is 10^(1.6/20), about 1.202.
        const double shift = ++reads > 40 ? std::pow(10.0, drift / 20.0) : 1.0;
        const double peak = std::pow(10.0, -27.0 / 20.0) * shift;
        // Peak 10^(-27/20), about 0.0447; RMS that divided by √2, 3 dB lower at -30 dBFS; Leq
        // energy 2^-10, about 0.000977.
        return {peak, peak / std::sqrt(2.0), std::pow(2.0, -10.0)};
    }
};

using test::saveShot;

// Records a failure when the name is absent, then dereferences anyway, so a missing button ends
// the test at the call site.
QPushButton& button(QWidget& dialog, const char* name) {
    auto* b = dialog.findChild<QPushButton*>(QString::fromLatin1(name));
    EXPECT_NE(b, nullptr) << name;
    return *b;
}

class CalibrationDialogs : public GuiTest {
protected:
    // Stored and logged calibration are both 123.4 dB, so a measured 124.0 dB differs by 0.6 dB
    // from each; the 135 dB limit lies above the calibrator's 121 dB full scale, which leads to
    // the headroom warning.
    CalibrationDialogSetup setup(CalibrationPurpose purpose = CalibrationPurpose::Calibration) {
        CalibrationDialogSetup s;
        s.purpose = purpose;
        s.kindSelectable = true;
        s.calibratorText = "Typ 4231, Nr. 2041";
        s.highestLimitDb = 135.0;
        s.storedCalibrationDb = 123.4;
        s.storedCalibrationTime = kNow - 2.0;
        s.loggedCalibrationDb = 123.4;
        s.loggedCalibrationTime = kNow - 2.0;
        // With a comma separator, levels are typed as "94,0" and the warning prints the 0.6 dB
        // difference as "0,600".
        s.decimalSeparator = ',';
        return s;
    }

    // Ticks until the live check allows the measurement (at most 20).
    static void untilReady(TKalibrierung& dialog) {
        // Gives up after 20 ticks, so a live check that never settles fails the assertion below
        // instead of looping.
        for (int i = 0; i < 20 && !dialog.currentRun()->readyToMeasure(); ++i) {
            dialog.tick();
        }
        ASSERT_TRUE(dialog.currentRun()->readyToMeasure());
    }
    static void measure(TKalibrierung& dialog, int ticks) {
        for (int i = 0; i < ticks; ++i) {
            dialog.tick();
        }
    }
};

// The dialog is rebuilt in each language so each run starts with a fresh Calibrator and read
// counter.
TEST_F(CalibrationDialogs, CalibrationThroughAllPagesInBothLanguages) {
    for (const int lang : {kLangGerman, kLangEnglish}) {
        SetCurrentLang(lang);
        const std::string suffix = lang == kLangGerman ? "-de" : "-en";
        Calibrator calibrator;
        // std::ref keeps the test's Calibrator as the level source, so its read counter is the one
        // the dialog advances; the clock lambda pins every timestamp to kNow.
        TKalibrierung dialog(nullptr, std::ref(calibrator), [] { return kNow; });
        // Zero delay lets the immediate click on the warning page's button take effect.
        dialog.setWarningButtonDelayMs(0);
        dialog.SetMode(setup());
        dialog.show();
        EXPECT_EQ(dialog.currentPageName(), "kind");
        saveShot(dialog, "01-kind" + suffix);
        button(dialog, "pbRight").click();
        EXPECT_EQ(dialog.currentPageName(), "description");
        saveShot(dialog, "02-description" + suffix);
        button(dialog, "pbRight").click();
        EXPECT_EQ(dialog.currentPageName(), "level");
        auto* entry = dialog.findChild<QLineEdit*>(QStringLiteral("Edit_Calibrator_SPL"));
        // 29,9 is refused and the Right button hides; 94,0 below brings it back.
        entry->setText(QStringLiteral("29,9"));
        EXPECT_FALSE(button(dialog, "pbRight").isVisible());
        saveShot(dialog, "03-level-invalid" + suffix);
        entry->setText(QStringLiteral("94,0"));
        EXPECT_TRUE(button(dialog, "pbRight").isVisible());
        button(dialog, "pbRight").click();
        EXPECT_EQ(dialog.currentPageName(), "preparation");
        saveShot(dialog, "04-preparation" + suffix);
        button(dialog, "pbRight").click();  // start the live check
        untilReady(dialog);
        // Once ready, the Right button changes its caption to the measuring step's text instead of
        // switching page.
        EXPECT_EQ(button(dialog, "pbRight").text().toStdString(), GetText(562));
        saveShot(dialog, "05-live-check" + suffix);
        button(dialog, "pbRight").click();
        EXPECT_EQ(dialog.currentPageName(), "measurement");
        // 30 ticks put a screenshot mid-measurement; the 70 after complete the run, which then
        // ends on the warning page.
        measure(dialog, 30);
        saveShot(dialog, "06-measurement" + suffix);
        measure(dialog, 70);
        // Full scale at 121 dB: below the peak limit of 135 dB.
        EXPECT_EQ(dialog.currentPageName(), "warning");
        EXPECT_NE(dialog.findChild<QLabel*>(QStringLiteral("warningHeader"))
                      ->text()
                      .toStdString()
                      .find(GetText(559)),
                  std::string::npos);
        const std::string warning =
            dialog.findChild<QLabel*>(QStringLiteral("warningText"))->text().toStdString();
        // The logged 123.4 dB against the measured 124.0 dB gives 0.6, printed with the comma
        // separator.
        EXPECT_NE(warning.find("0,600"), std::string::npos) << warning;  // the log's notice
        EXPECT_NE(warning.find("2026-12-11"), std::string::npos) << warning;
        saveShot(dialog, "07-headroom-warning" + suffix);
        button(dialog, "pbRight").click();  // "Verwenden"
        const std::optional<CalibrationOutcome> outcome = dialog.outcome();
        ASSERT_TRUE(outcome);
        ASSERT_TRUE(outcome->measuring);
        // 94 dB reference minus the -30.0 dB Leq reading gives 124.0 dB.
        EXPECT_NEAR(outcome->measuring->valueDb, 124.0, 1e-9);
        EXPECT_EQ(outcome->measuring->time, kNow);
        EXPECT_EQ(outcome->refVal, 94.0);
        EXPECT_EQ(outcome->calibratorText, "Typ 4231, Nr. 2041");
        EXPECT_NEAR(outcome->logDifferenceDb, 0.6, 1e-9);
        EXPECT_TRUE(outcome->closedWithOk);
    }
}

// The remote view exposes the dialog's step number and levels; remoteNext, remoteRepeat and
// remoteCancel act like the Right, Middle and cancel controls.
TEST_F(CalibrationDialogs, RemoteStepsAndTheStateBrowsersSee) {
    Calibrator calibrator;
    TKalibrierung dialog(nullptr, std::ref(calibrator), [] { return kNow; });
    dialog.setWarningButtonDelayMs(0);
    dialog.SetMode(setup());
    dialog.show();
    auto* remote = dialog.findChild<QCheckBox*>(QStringLiteral("cbRemote"));
    ASSERT_NE(remote, nullptr);
    // Remote control stays off until the checkbox is ticked.
    EXPECT_FALSE(dialog.remoteAllowed());
    remote->setChecked(true);
    EXPECT_TRUE(dialog.remoteAllowed());
    EXPECT_EQ(dialog.remoteView().step, 0);
    EXPECT_EQ(dialog.remoteView().microphoneId, 1);
    // Two steps forward go from the kind page via the description to the level page.
    dialog.remoteNext();
    dialog.remoteNext();
    EXPECT_EQ(dialog.currentPageName(), "level");
    dialog.findChild<QLineEdit*>(QStringLiteral("Edit_Calibrator_SPL"))->setText(QStringLiteral("94,0"));
    dialog.remoteNext();
    EXPECT_EQ(dialog.currentPageName(), "preparation");
    dialog.remoteRepeat();  // no middle button here: nothing happens
    EXPECT_EQ(dialog.currentPageName(), "preparation");
    dialog.remoteNext();  // the live check
    EXPECT_EQ(dialog.remoteView().step, 1);
    untilReady(dialog);
    const TKalibrierung::RemoteView ready = dialog.remoteView();
    EXPECT_EQ(ready.step, 8);
    EXPECT_NEAR(ready.crestDb, 3.0, 0.1);  // a sine: peak 3 dB above its RMS
    // Peak at -27 dBFS with 94 dB applied: full scale is 94 + 27 = 121 dB.
    EXPECT_NEAR(ready.maximumDb, 121.0, 0.5);
    dialog.remoteNext();
    EXPECT_EQ(dialog.remoteView().step, 2);
    // Measurement starts with its full 25 s left.
    EXPECT_EQ(dialog.remoteView().remainingSeconds, 25);
    measure(dialog, 100);
    const TKalibrierung::RemoteView warning = dialog.remoteView();
    EXPECT_EQ(warning.step, 4);  // the headroom warning
    EXPECT_FALSE(warning.infoText.empty());
    // Exact here, unlike the live-check value above.
    EXPECT_EQ(warning.maximumDb, 121.0);
    // Cancelling remotely rejects the dialog and leaves no outcome, although a measurement was
    // taken.
    dialog.remoteCancel();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.outcome());
}

TEST_F(CalibrationDialogs, ResultPageAndLevelFluctuation) {
    for (const int lang : {kLangGerman, kLangEnglish}) {
        SetCurrentLang(lang);
        const std::string suffix = lang == kLangGerman ? "-de" : "-en";
        CalibrationDialogSetup s = setup();
        s.highestLimitDb = 100.0;  // plenty of headroom: the result page
        {
            Calibrator calibrator;
            TKalibrierung dialog(nullptr, std::ref(calibrator), [] { return kNow; });
            // No zero warning-button delay is set here, since this run ends on the result page
            // without a warning.
            dialog.SetMode(s);
            dialog.show();
            button(dialog, "pbRight").click();
            button(dialog, "pbRight").click();
            button(dialog, "pbRight").click();
            button(dialog, "pbRight").click();
            untilReady(dialog);
            button(dialog, "pbRight").click();
            measure(dialog, 100);
            EXPECT_EQ(dialog.currentPageName(), "result");
            EXPECT_NE(
                dialog.findChild<QLabel*>(QStringLiteral("resultText"))->text().toStdString().find("121dB."),
                std::string::npos);
            saveShot(dialog, "08-result" + suffix);
        }
        // Reads past the 40th rise by 1.6 dB while the Leq stays put, which leads the dialog to
        // the warning with no value to accept.
        Calibrator wandering{1.6};
        TKalibrierung dialog(nullptr, std::ref(wandering), [] { return kNow; });
        dialog.setWarningButtonDelayMs(0);
        dialog.SetMode(s);
        dialog.show();
        for (int i = 0; i < 4; ++i) {
            button(dialog, "pbRight").click();
        }
        untilReady(dialog);
        button(dialog, "pbRight").click();
        measure(dialog, 100);
        EXPECT_EQ(dialog.currentPageName(), "warning");
        EXPECT_FALSE(button(dialog, "pbRight").isVisible());  // nothing to accept
        saveShot(dialog, "09-fluctuation" + suffix);
        // Rejecting yields no outcome.
        dialog.reject();
        EXPECT_FALSE(dialog.outcome());
    }
}

// A volume change during the 25 s measurement stops it; before the measurement it changes
// nothing (the live check sees the new level itself).
TEST_F(CalibrationDialogs, AVolumeChangeStopsTheMeasurementAndOffersARepeat) {
    SetCurrentLang(kLangGerman);
    Calibrator calibrator;
    TKalibrierung dialog(nullptr, std::ref(calibrator), [] { return kNow; });
    dialog.setWarningButtonDelayMs(0);
    dialog.SetMode(setup());
    dialog.show();
    for (int i = 0; i < 4; ++i) {
        button(dialog, "pbRight").click();
    }
    untilReady(dialog);
    // During the live check a volume change leaves the page as it is.
    dialog.InputVolumeChanged();
    EXPECT_EQ(dialog.currentPageName(), "preparation");
    button(dialog, "pbRight").click();
    measure(dialog, 20);
    // Twenty ticks into the measurement the same call stops it and shows the warning whose header
    // is text 855.
    dialog.InputVolumeChanged();
    EXPECT_EQ(dialog.currentPageName(), "warning");
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("warningHeader"))->text().toStdString(), GetText(855));
    EXPECT_FALSE(button(dialog, "pbRight").isVisible());  // nothing to accept
    saveShot(dialog, "13-volume-changed-de");
    button(dialog, "pbMiddle").click();  // "Wiederholen"
    // Repeat returns to the preparation so the live check runs again at the new volume.
    EXPECT_EQ(dialog.currentPageName(), "preparation");
    dialog.reject();
    EXPECT_FALSE(dialog.outcome());
}

TEST_F(CalibrationDialogs, FunctionCheckStartsAtThePreparationAndReportsItsDeviation) {
    for (const int lang : {kLangGerman, kLangEnglish}) {
        SetCurrentLang(lang);
        const std::string suffix = lang == kLangGerman ? "-de" : "-en";
        Calibrator calibrator;
        TKalibrierung dialog(nullptr, std::ref(calibrator), [] { return kNow; });
        dialog.setWarningButtonDelayMs(0);
        // A check after the event skips the kind, description and level pages.
        dialog.SetMode(setup(CalibrationPurpose::CheckAfter));
        dialog.show();
        EXPECT_EQ(dialog.currentPageName(), "preparation");
        button(dialog, "pbRight").click();
        untilReady(dialog);
        saveShot(dialog, "10-check-live" + suffix);
        button(dialog, "pbRight").click();
        // A function check measures for its own tick count rather than the 100 ticks used for
        // calibrations.
        measure(dialog, kFunctionCheckTicks);
        EXPECT_EQ(dialog.currentPageName(), "warning");
        EXPECT_NE(dialog.findChild<QLabel*>(QStringLiteral("warningText"))->text().toStdString().find(" 0"),
                  std::string::npos);
        saveShot(dialog, "11-check-information" + suffix);
        button(dialog, "pbRight").click();
        ASSERT_TRUE(dialog.outcome());
        // Same 124.0 dB as the calibration runs, since the calibrator returns the same levels.
        EXPECT_NEAR(dialog.outcome()->measuring->valueDb, 124.0, 1e-9);
    }
}

// With two microphones the first result leads on to a second preparation for the reference
// microphone; cancelling there still returns the first microphone's measurement.
TEST_F(CalibrationDialogs, TwoMicrophonesCancelledAfterMKeepsM) {
    Calibrator calibrator;
    std::vector<Microphone> read;
    // The wrapper records which microphone each read asks for before delegating to the shared
    // calibrator.
    TKalibrierung dialog(
        nullptr,
        [&](Microphone m) {
            read.push_back(m);
            return calibrator(m);
        },
        [] { return kNow; });
    CalibrationDialogSetup s = setup();
    s.twoMicrophones = true;
    s.highestLimitDb = 100.0;
    dialog.SetMode(s);
    dialog.show();
    for (int i = 0; i < 4; ++i) {
        button(dialog, "pbRight").click();
    }
    untilReady(dialog);
    button(dialog, "pbRight").click();
    measure(dialog, 100);
    ASSERT_EQ(dialog.currentPageName(), "result");
    EXPECT_EQ(button(dialog, "pbRight").text().toStdString(), GetText(562));  // "Weiter" to R
    button(dialog, "pbRight").click();
    EXPECT_EQ(dialog.currentPageName(), "preparation");
    button(dialog, "pbRight").click();
    // One tick after starting the second live check shows which microphone is now being read.
    dialog.tick();
    EXPECT_EQ(read.back(), Microphone::Reference);
    dialog.reject();
    const std::optional<CalibrationOutcome> outcome = dialog.outcome();
    ASSERT_TRUE(outcome);
    // Cancelled, yet an outcome exists because one microphone was already measured; closedWithOk
    // tells the two apart.
    EXPECT_FALSE(outcome->closedWithOk);
    EXPECT_TRUE(outcome->measuring);
    EXPECT_FALSE(outcome->reference);
}

// Entries 0 to 2 in order of time: calibration, check, calibration; only the last uses another
// device.
void fillLog(TCalLog& log) {
    log.AddKal(10.0, "Typ 4231", "erste", "Scarlett 2i2", kCalLogCalibration, kCalLogVolumeUnknown,
               kNow - 3.0);
    log.AddOff(0.2, "Typ 4231", "vor dem Konzert", "Scarlett 2i2", kCalLogCheckBefore, kCalLogVolumeUnknown,
               kNow - 2.5);
    log.AddKal(13.0, "Typ 4231", "", "jack:system", kCalLogCalibration, kCalLogVolumeUnknown, kNow - 1.0);
}

TEST_F(CalibrationDialogs, RemarkEditorStoresTheTrimmedRemark) {
    for (const int lang : {kLangGerman, kLangEnglish}) {
        SetCurrentLang(lang);
        TCalLog log;
        fillLog(log);
        TCalLogEdit editor(nullptr, log);
        // Index 3 is past the three entries, so InitLog refuses it.
        EXPECT_FALSE(editor.InitLog(3));
        ASSERT_TRUE(editor.InitLog(1));
        EXPECT_EQ(editor.windowTitle().toStdString(), GetText(1031));
        EXPECT_EQ(editor.remarkField().text(), QStringLiteral("vor dem Konzert"));
        // Leading spaces and trailing space and tab are dropped when stored.
        editor.remarkField().setText(QStringLiteral("  Bühne links, Stativ 1,5 m \t"));
        editor.show();
        saveShot(editor, std::string("12-remark") + (lang == kLangGerman ? "-de" : "-en"));
        // The first push button found is taken to be OK.
        editor.findChildren<QPushButton*>().front()->click();  // OK
        EXPECT_EQ(log.GetEntryRemark(1), "Bühne links, Stativ 1,5 m");
    }
}

TEST_F(CalibrationDialogs, TableListsNewestFirstFiltersAndDeletes) {
    for (const int lang : {kLangGerman, kLangEnglish}) {
        SetCurrentLang(lang);
        TCalLog log;
        fillLog(log);
        // Scripted with one answer for the single confirmation the delete asks.
        ScriptedUserInterface ui({MessageButton::Left});
        TShowCalTable table(nullptr, log, ui);
        table.show();
        EXPECT_EQ(table.shownEntries(), (std::vector<int>{2, 1, 0}));
        // Column 3 shows calibrations with two decimals; the check's offset in column 4 has one.
        EXPECT_EQ(table.table().item(0, 3)->text(), QStringLiteral("13.00 dB"));
        EXPECT_EQ(table.table().item(1, 4)->text(), QStringLiteral("0.2 dB"));
        saveShot(table, std::string("13-table") + (lang == kLangGerman ? "-de" : "-en"));
        // With no row selected the summary covers all shown entries.
        table.selectRow(-1);
        // Mean and population standard deviation of 10, 0.2 and 13 dB.
        EXPECT_NE(table.summaryText().indexOf(QStringLiteral("7.73dB")), -1)
            << table.summaryText().toStdString();
        // Deviations 2.27, -7.53 and 5.27 square to 89.63 in total; divided by 3 and rooted that
        // is 5.47.
        EXPECT_NE(table.summaryText().indexOf(QStringLiteral("5.47dB")), -1)
            << table.summaryText().toStdString();
        table.DoFilter(kCalLogFilterCalibrations);
        EXPECT_EQ(table.shownEntries(), (std::vector<int>{2, 0}));
        // Lower-case text still matches "Scarlett 2i2", so the device filter ignores case; entry 2
        // on "jack:system" drops out.
        table.DoFilter(kCalLogFilterAll, std::string("scarlett 2i2"));
        EXPECT_EQ(table.shownEntries(), (std::vector<int>{1, 0}));
        // Row 0 is entry 1, the newest under this filter.
        table.selectRow(0);
        table.removeSelected();
        EXPECT_EQ(ui.asked().size(), 1u);
        EXPECT_EQ(log.NumEntries(), 2);
        // The old entry 2 is now index 1 and still filtered out by device, so only entry 0
        // remains.
        EXPECT_EQ(table.shownEntries(), (std::vector<int>{0}));
    }
}

}  // namespace
}  // namespace dezimo
