// The options dialog and its pages, built in the test process on the offscreen platform: every
// control writes its setting and the setting survives the settings file, Cancel changes nothing,
// the value lists show their default entry for values they do not offer, and the enable rules.
// With DEZIMO_SHOT_DIR set, screenshots of every tab (German and English, Sunny and Dark).

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <memory>
#include <string>

#include "app/ui/options/AudioRecordingPage.h"
#include "app/ui/options/ColourSquare.h"
#include "app/ui/options/DisplayPage.h"
#include "app/ui/options/FunctionCheckPage.h"
#include "app/ui/options/InputPage.h"
#include "app/ui/options/MiscellaneousPage.h"
#include "app/ui/options/OpticalInfoPage.h"
#include "app/ui/options/RecordingPage.h"
#include "app/ui/options/TdzpOptionen.h"
#include "app/ui/options/TimeServerPage.h"
#include "display/DisplayKinds.h"
#include "display/ui/DisplayLayout.h"
#include "display/ui/SelBoxPanel.h"
#include "display/ui/UiScale.h"
#include "display_ui/GuiTestSupport.h"
#include "settings/TemporaryHome.h"
#include "tests/app_ui/DialogShot.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

using test::TemporaryHome;

// Passed both to defaultSettings and to loadSettings in afterRestart, so any setting derived from
// the user folder comes out the same on both sides of the round trip.
constexpr const char* kUserFolder = "/home/someone/Documents/Dezimo_2026";

// The pages of this program's options in their tab order, with scripted message windows and a
// time server test that only counts its calls.
struct OptionsFixture {
    // The page list is in tab order, and showTab and currentTab count along it, so the tab indices
    // used below depend on it. The time server lambda captures this. The fixture must therefore
    // stay where it was built, or the page would write into another object's testedHosts.
    explicit OptionsFixture(OptionsValues values) {
        // The same two strings go to DisplayKindName in
        // ValuesTheListsDoNotOfferShowTheirDefaultEntry, so the expected list texts are built the
        // way the page builds them.
        std::vector<OptionsPage*> pages{new DisplayPage("A", "C"),
                                        new RecordingPage,
                                        new OpticalInfoPage,
                                        new AudioRecordingPage,
                                        new FunctionCheckPage,
                                        new MiscellaneousPage,
                                        new TimeServerPage(messages,
                                                           [this](const std::string& host) {
                                                               // Recorded so that tests can check which host, after
                                                               // trimming, reached the test and how often.
                                                               testedHosts.push_back(host);
                                                               // This text is what the scripted message window must
                                                               // be asked to show, checked against its asked()
                                                               // entry.
                                                               return "answer of " + host;
                                                           }),
                                        new InputPage};
        dialog = std::make_unique<TdzpOptionen>(nullptr, pages, std::move(values));
        // Shown so that the widgets get a geometry and key clicks such as Escape and Return reach
        // the dialog.
        dialog->show();
    }

    // ASSERT_* cannot be used in a function that returns a value, so a missing control is reported
    // with its name through EXPECT_NE and null is returned to the caller.
    template <typename T>
    T* find(const char* name) const {
        T* control = dialog->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    // Shows the tab that holds `control`, so that it has its size.
    void showTabOf(QWidget* control) {
        // Every tab whose page contains the control is shown. A control on no tab leaves the
        // current tab as it is.
        auto* tabs = dialog->findChild<QTabWidget*>();
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->widget(i)->isAncestorOf(control)) {
                dialog->showTab(i);
            }
        }
        // Lets the layout run so that the caller's rect().center() lies inside the shown control.
        QApplication::processEvents();
    }
    // Goes through real mouse events, so a disabled box ignores the click just as it would for a
    // user.
    void click(const char* name) {
        auto* check = find<SelBoxPanel>(name);
        showTabOf(check);
        QTest::mouseClick(check, Qt::LeftButton, {}, check->rect().center());
    }
    // Picks the entry by its item data, not its text, so the choice does not depend on the current
    // language.
    void choose(const char* name, const QVariant& value) {
        auto* list = find<QComboBox>(name);
        const int index = list->findData(value);
        // ASSERT_GE returns only from choose. The calling test records the failure and goes on.
        ASSERT_GE(index, 0) << name;
        list->setCurrentIndex(index);
    }
    // The pages are found by their names (they declare no meta-object of their own).
    RecordingPage* recordingPage() const {
        // The cast holds only while the object name tsAufzeichnung stays on the recording page.
        return static_cast<RecordingPage*>(find<QWidget>("tsAufzeichnung"));
    }
    TimeServerPage* timeServerPage() const {
        return static_cast<TimeServerPage*>(find<QWidget>("tsTimeServer"));
    }

    // Handed to the time server page by reference in the constructor. asked() lists the message
    // windows the page opened.
    ScriptedUserInterface messages;
    std::vector<std::string> testedHosts;
    // Declared last, so it is destroyed first, while messages and testedHosts, which its pages
    // refer to, still exist.
    std::unique_ptr<TdzpOptionen> dialog;
};

OptionsValues defaultValues() {
    // The 60, -60 and false are what CancelAndEscapeChangeNothing expects back as the interval,
    // the minimum correction level and the music flag.
    return OptionsValues{defaultSettings(kUserFolder), 60, -60, false};
}

// The settings through the settings file and back, as a restart reads them.
DezimoSettings afterRestart(const DezimoSettings& settings) {
    // The home and the file in it exist only for this call; the returned settings are a plain
    // value.
    TemporaryHome home;
    const auto file = home.root() / "Dezimo2026.conf";
    SettingsStore store(file);
    storeSettings(settings, store);
    EXPECT_TRUE(store.save().ok());
    // A second store reads the saved file, so the result comes from the file's text and not from
    // anything the first store still holds.
    SettingsStore reread(file);
    EXPECT_TRUE(reread.load().ok());
    return loadSettings(reread, kUserFolder);
}

// The whole settings as the settings file would hold them.
std::string fileImage(const DezimoSettings& settings) {
    // Comparing the whole file text catches changes to any stored field, including those no
    // ControlCase checks.
    TemporaryHome home;
    SettingsStore store(home.root() / "image.conf");
    storeSettings(settings, store);
    EXPECT_TRUE(store.save().ok());
    return test::readFile(store.file());
}

// One control: how the test changes it away from its default, and whether the stored values
// show that change (the settings after a restart; the event data options as the dialog returns
// them, saved with Default.dzm by the main window).
struct ControlCase {
    const char* control;
    // Must move the control away from its default;
    // EveryControlWritesItsSettingAndItSurvivesARestart asserts that first.
    std::function<void(OptionsFixture&)> change;
    // Each check reads only one of its two arguments. cbInterval, cbMinSpl and cbMusic read the
    // OptionsValues, because those three are not in the settings file.
    std::function<bool(const DezimoSettings&, const OptionsValues&)> stored;
};

// Built once as a static and shared by both tests that walk it. The order of the entries is the
// order in which the changes are applied.
const std::vector<ControlCase>& controlCases() {
    using S = const DezimoSettings&;
    using V = const OptionsValues&;
    // Some expectations show how items map to stored values. tbMax at 5 expects 50 s, and cbRLZ
    // item 250 expects 0.25. The two preset clicks take 4099 to 4103 by adding bit 2, then untick
    // the pre-fill, leaving 7 (bits 2, 1 and 0) with bit 12 cleared. cbBlink checks only the low
    // four bits and cbBlinkOver only 0x10, so neither undoes the other. edTsHost is typed with
    // surrounding spaces and expected trimmed.
    static const std::vector<ControlCase> cases{
        {"cbOben", [](auto& f) { f.choose("cbOben", kKindClockSeconds); },
         [](S s, V) { return s.display.fieldTop == kKindClockSeconds; }},
        {"cbMitte", [](auto& f) { f.choose("cbMitte", kKindNone); },
         [](S s, V) { return s.display.fieldMiddle == kKindNone; }},
        {"cbUntenL", [](auto& f) { f.choose("cbUntenL", kKindLeq120); },
         [](S s, V) { return s.display.fieldBottomLeft == kKindLeq120; }},
        {"cbUntenR", [](auto& f) { f.choose("cbUntenR", kKindMaxPeakMeasurement); },
         [](S s, V) { return s.display.fieldBottomRight == kKindMaxPeakMeasurement; }},
        {"cbShowInfo", [](auto& f) { f.click("cbShowInfo"); }, [](S s, V) { return !s.display.showInfo; }},
        // The fixed name first: automatic start stays possible while one of the two is ticked.
        {"cbFileName", [](auto& f) { f.click("cbFileName"); }, [](S s, V) { return s.files.useFixedFileName; }},
        {"cbAutoFileName", [](auto& f) { f.click("cbAutoFileName"); },
         [](S s, V) { return !s.files.autoFileName; }},
        {"pbFile", [](auto& f) { f.recordingPage()->SetFileName("/data/Fest.dzm"); },
         [](S s, V) { return s.files.fixedFileName == "/data/Fest.dzm"; }},
        {"pbFolder", [](auto& f) { f.recordingPage()->SetFolder("/data/messungen"); },
         [](S s, V) { return s.files.recordFolder == "/data/messungen"; }},
        {"cbAutoStart", [](auto& f) { f.click("cbAutoStart"); }, [](S s, V) { return s.program.autoStart; }},
        {"cbReadOnly", [](auto& f) { f.click("cbReadOnly"); }, [](S s, V) { return !s.files.makeReadOnly; }},
        {"cbInterval", [](auto& f) { f.choose("cbInterval", 10); },
         [](S, V v) { return v.valueIntervalSeconds == 10; }},
        {"cbBlink", [](auto& f) { f.choose("cbBlink", 3); },
         [](S s, V) { return (s.display.blinkMode & 0x0F) == 3; }},
        {"cbBlinkOver", [](auto& f) { f.click("cbBlinkOver"); },
         [](S s, V) { return (s.display.blinkMode & 0x10) != 0; }},
        {"cbAEMode", [](auto& f) { f.choose("cbAEMode", 4); }, [](S s, V) { return s.display.aeMode == 4; }},
        {"cbAELimit", [](auto& f) { f.choose("cbAELimit", 2); }, [](S s, V) { return s.display.aeLimit == 2; }},
        {"cbRLZ", [](auto& f) { f.choose("cbRLZ", 250); }, [](S s, V) { return s.audio.rlz == 0.25; }},
        {"cbShowProgress", [](auto& f) { f.click("cbShowProgress"); },
         [](S s, V) { return !s.display.showProgress; }},
        {"cbRecord", [](auto& f) { f.click("cbRecord"); },
         [](S s, V) { return s.recorder.recordOnExceedance; }},
        {"tbVor", [](auto& f) { f.template find<QSlider>("tbVor")->setValue(7); },
         [](S s, V) { return s.recorder.preRunSeconds == 7; }},
        {"tbNach", [](auto& f) { f.template find<QSlider>("tbNach")->setValue(9); },
         [](S s, V) { return s.recorder.runOnSeconds == 9; }},
        {"tbMax", [](auto& f) { f.template find<QSlider>("tbMax")->setValue(5); },
         [](S s, V) { return s.recorder.maxSeconds == 50; }},
        {"cbRemarkPre", [](auto& f) { f.choose("cbRemarkPre", 2); },
         [](S s, V) { return s.calibration.clModePre == 2; }},
        {"cbRemarkPost", [](auto& f) { f.choose("cbRemarkPost", 0); },
         [](S s, V) { return s.calibration.clModePost == 0; }},
        // The author first: the parts can be chosen only while the pre-fill is on (4099 = bits 12,
        // 1 and 0 by default).
        {"cbPresetAuthor", [](auto& f) { f.click("cbPresetAuthor"); },
         [](S s, V) { return (s.calibration.clModePreset & 4) != 0; }},
        {"cbPreset", [](auto& f) { f.click("cbPreset"); }, [](S s, V) { return s.calibration.clModePreset == 7; }},
        {"cbMyDocuments", [](auto& f) { f.click("cbMyDocuments"); },
         [](S s, V) { return !s.files.useMyDocuments; }},
        {"cbCheckStart", [](auto& f) { f.click("cbCheckStart"); },
         [](S s, V) { return !s.calibration.checkStart; }},
        {"cbCheckSetup", [](auto& f) { f.click("cbCheckSetup"); },
         [](S s, V) { return !s.calibration.checkSetup; }},
        {"cbOverwrite", [](auto& f) { f.click("cbOverwrite"); }, [](S s, V) { return !s.files.overWritePrompt; }},
        {"csLeq", [](auto& f) { f.template find<ColourSquare>("csLeq")->setColour(0x123456); },
         [](S s, V) { return s.report.colourLeq == 0x123456; }},
        {"csLeqK", [](auto& f) { f.template find<ColourSquare>("csLeqK")->setColour(0x010203); },
         [](S s, V) { return s.report.colourLeqK == 0x010203; }},
        {"csPeak", [](auto& f) { f.template find<ColourSquare>("csPeak")->setColour(0xABCDEF); },
         [](S s, V) { return s.report.colourPeak == 0xABCDEF; }},
        {"csGrid", [](auto& f) { f.template find<ColourSquare>("csGrid")->setColour(0x00FF00); },
         [](S s, V) { return s.report.colourGrid == 0x00FF00; }},
        {"cbBlockExit", [](auto& f) { f.click("cbBlockExit"); }, [](S s, V) { return s.program.blockWinExit; }},
        {"cbMinSpl", [](auto& f) { f.choose("cbMinSpl", -80); }, [](S, V v) { return v.minCorrectionSplDb == -80; }},
        {"cbMusic", [](auto& f) { f.click("cbMusic"); }, [](S, V v) { return v.correctionWithMusic; }},
        {"cbDirectEntry", [](auto& f) { f.click("cbDirectEntry"); },
         [](S s, V) { return s.calibration.allowKorrCalc; }},
        // The occasions first: they can be changed only while the time server is used.
        {"cbTsStartUp", [](auto& f) { f.click("cbTsStartUp"); }, [](S s, V) { return s.time.tsStartUp; }},
        {"cbTsStart", [](auto& f) { f.click("cbTsStart"); }, [](S s, V) { return !s.time.tsStart; }},
        {"cbTsEnd", [](auto& f) { f.click("cbTsEnd"); }, [](S s, V) { return s.time.tsEnd; }},
        {"cbTsUse", [](auto& f) { f.click("cbTsUse"); }, [](S s, V) { return !s.time.tsUse; }},
        {"edTsHost", [](auto& f) { f.template find<QLineEdit>("edTsHost")->setText(" ptbtime1.ptb.de "); },
         [](S s, V) { return s.time.tsHost == "ptbtime1.ptb.de"; }},
        {"edSourceFile", [](auto& f) { f.template find<QLineEdit>("edSourceFile")->setText("/data/konzert.flac"); },
         [](S s, V) { return s.audio.inputSourceFile == "/data/konzert.flac"; }},
        {"edSignal", [](auto& f) { f.template find<QLineEdit>("edSignal")->setText("sine:440:-12"); },
         [](S s, V) { return s.audio.inputSignal == "sine:440:-12"; }},
        {"edPassPhrase", [](auto& f) { f.template find<QLineEdit>("edPassPhrase")->setText("Xy9!z"); },
         [](S s, V) { return s.regulation.presetPassPhrase == "Xy9!z"; }},
    };
    return cases;
}

class OptionsDialogTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        // German texts are expected below, for example "Datei: " and "Ordner: " from PathLabel and
        // the list texts compared by currentText.
        SetCurrentLang(kLangGerman);
    }
};

TEST_F(OptionsDialogTest, EveryControlWritesItsSettingAndItSurvivesARestart) {
    OptionsFixture f(defaultValues());
    // A copy taken before any change, so every precondition is checked against the opening values
    // and not against earlier cases' changes.
    const OptionsValues before = f.dialog->values();
    for (const ControlCase& c : controlCases()) {
        // Fatal because a control already at its changed value would make the stored check below
        // prove nothing.
        ASSERT_FALSE(c.stored(before.settings, before)) << c.control << " is at its changed value already";
        c.change(f);
    }
    f.dialog->accept();
    const OptionsValues& confirmed = f.dialog->values();
    // The confirmed settings go through a settings file and back.
    const DezimoSettings restarted = afterRestart(confirmed.settings);
    for (const ControlCase& c : controlCases()) {
        EXPECT_TRUE(c.stored(confirmed.settings, confirmed)) << c.control;
        // The OptionsValues checks get confirmed again, since those values do not pass through the
        // settings file.
        EXPECT_TRUE(c.stored(restarted, confirmed)) << c.control << " after a restart";
    }
}

TEST_F(OptionsDialogTest, CancelAndEscapeChangeNothing) {
    // A fresh fixture for each way of cancelling, so the second run does not see the first run's
    // changes.
    for (const bool escape : {false, true}) {
        OptionsFixture f(defaultValues());
        // Taken before any change, as the whole file text, so any field the changes reach shows up
        // in the comparison.
        const std::string before = fileImage(f.dialog->values().settings);
        for (const ControlCase& c : controlCases()) {
            // No precondition check here; only the outcome after cancelling matters.
            c.change(f);
        }
        if (escape) {
            QTest::keyClick(f.dialog.get(), Qt::Key_Escape);
            // Escape closes the dialog through the event loop, so the test waits up to 2000 ms for
            // it to hide.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !f.dialog->isVisible(); }, 2000));
        } else {
            f.dialog->reject();
        }
        EXPECT_EQ(f.dialog->result(), QDialog::Rejected);
        EXPECT_EQ(fileImage(f.dialog->values().settings), before);
        // The three OptionsValues fields are not in the file image, so they are checked against
        // defaultValues one by one.
        EXPECT_EQ(f.dialog->values().valueIntervalSeconds, 60);
        EXPECT_EQ(f.dialog->values().minCorrectionSplDb, -60);
        EXPECT_FALSE(f.dialog->values().correctionWithMusic);
    }
}

TEST_F(OptionsDialogTest, EnterConfirms) {
    OptionsFixture f(defaultValues());
    // showProgress starts true, as the cbShowProgress case expects it false after one click.
    f.click("cbShowProgress");
    QTest::keyClick(f.dialog.get(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.dialog->isVisible(); }, 2000));
    EXPECT_EQ(f.dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(f.dialog->values().settings.display.showProgress);
}

TEST_F(OptionsDialogTest, ValuesTheListsDoNotOfferShowTheirDefaultEntry) {
    OptionsValues values = defaultValues();
    DisplaySettings& d = values.settings.display;
    // Each field gets a kind its list does not offer; each list falls back to its own default, as
    // the expectations below show.
    d.fieldTop = 99;
    d.fieldMiddle = 102;  // the loudest-place kinds are never offered
    d.fieldBottomLeft = -1;
    d.fieldBottomRight = 250;
    // 0x19 is entry 9 plus flag 0x10. After accept the entry falls back to 0, shown as "never",
    // while the flag stays, giving 0x10.
    d.blinkMode = 0x19;  // blink entry 9 does not exist; exceedances flash
    d.aeMode = 7;
    d.aeLimit = 4;
    // 0.7 s is no list entry, so the list shows 1 s and accept stores 1.0.
    values.settings.audio.rlz = 0.7;
    values.settings.calibration.clModePre = 5;
    values.settings.calibration.clModePost = -1;
    // 7 s and -50 dB are not offered; the lists show 60 s and -60 dB, and those are stored.
    values.valueIntervalSeconds = 7;
    values.minCorrectionSplDb = -50;
    values.settings.recorder = {true, 0, 15, 500};
    OptionsFixture f(values);

    // Compares shown text, which is why German is set in SetUp.
    const auto shown = [&](const char* list) { return f.find<QComboBox>(list)->currentText(); };
    const auto kindName = [](int kind) { return QString::fromStdString(DisplayKindName(kind, "A", "C")); };
    EXPECT_EQ(shown("cbOben"), kindName(kKindLeq));
    EXPECT_EQ(shown("cbMitte"), kindName(kKindLeqShort));
    EXPECT_EQ(shown("cbUntenL"), kindName(kKindLeqPercent));
    EXPECT_EQ(shown("cbUntenR"), kindName(kKindPreviewLeq));
    EXPECT_EQ(shown("cbBlink"), UiText(kTextBlinkNever));
    EXPECT_EQ(shown("cbAEMode"), UiText(kTextBringToFrontNormal));
    EXPECT_EQ(shown("cbAELimit"), UiText(kTextFrontAt5DbBelow));
    EXPECT_EQ(shown("cbRLZ"), UiText(kTextReturn1s));
    EXPECT_EQ(shown("cbRemarkPre"), UiText(kTextRemarkNeverOpen));
    EXPECT_EQ(shown("cbRemarkPost"), UiText(kTextRemarkAbove10Db));
    EXPECT_EQ(shown("cbInterval"), QStringLiteral("60 s"));
    EXPECT_EQ(shown("cbMinSpl"), QStringLiteral("-60 dB"));

    f.dialog->accept();
    const OptionsValues& stored = f.dialog->values();
    // The value the dialog was opened with (0.7) does not survive; the list's shown entry is what
    // accept stores.
    EXPECT_EQ(stored.settings.audio.rlz, 1.0);  // the unknown return time is replaced
    EXPECT_EQ(stored.settings.display.blinkMode, 0x10);
    EXPECT_EQ(stored.valueIntervalSeconds, 60);
    EXPECT_EQ(stored.minCorrectionSplDb, -60);
    // Recorder times outside their ranges are stored at the nearest end (15 s is a step of 10).
    EXPECT_EQ(stored.settings.recorder.preRunSeconds, 1);
    EXPECT_EQ(stored.settings.recorder.runOnSeconds, 10);
    EXPECT_EQ(stored.settings.recorder.maxSeconds, 120);
}

TEST_F(OptionsDialogTest, AutomaticStartNeedsAnAutomaticOrFixedFileName) {
    OptionsValues values = defaultValues();
    values.settings.files.autoFileName = true;
    values.settings.files.useFixedFileName = false;
    values.settings.program.autoStart = true;
    OptionsFixture f(values);
    // A reference to the live box, so each check below reads its current state.
    const TSelBox& autoStart = f.find<SelBoxPanel>("cbAutoStart")->box(0);
    EXPECT_TRUE(autoStart.GetIsEnabled());
    EXPECT_TRUE(autoStart.GetIsSelected());

    // autoFileName was the only name source, because useFixedFileName is false.
    f.click("cbAutoFileName");  // neither name any more: unticked and disabled
    EXPECT_FALSE(autoStart.GetIsEnabled());
    EXPECT_FALSE(autoStart.GetIsSelected());
    f.click("cbAutoStart");  // ignored while disabled
    EXPECT_FALSE(autoStart.GetIsSelected());

    // The fixed name is a source again, so the box is enabled but its tick is not restored.
    f.click("cbFileName");  // enabled again, still unticked
    EXPECT_TRUE(autoStart.GetIsEnabled());
    EXPECT_FALSE(autoStart.GetIsSelected());
    f.dialog->accept();
    EXPECT_FALSE(f.dialog->values().settings.program.autoStart);

    // Stored with neither name, the automatic start shows unticked and is stored off.
    values.settings.files.autoFileName = false;
    // Built while f still exists; find searches only this fixture's dialog, so the two dialogs do
    // not mix.
    OptionsFixture stale(values);
    EXPECT_FALSE(stale.find<SelBoxPanel>("cbAutoStart")->box(0).GetIsEnabled());
    stale.dialog->accept();
    EXPECT_FALSE(stale.dialog->values().settings.program.autoStart);
}

TEST_F(OptionsDialogTest, TimeServerOccasionsNeedTheTimeServerAndItsTestNeedsAHost) {
    OptionsFixture f(defaultValues());
    // tsUse starts ticked, as the cbTsUse case expects it false after one click.
    f.click("cbTsUse");
    for (const char* occasion : {"cbTsStartUp", "cbTsStart", "cbTsEnd"}) {
        EXPECT_FALSE(f.find<SelBoxPanel>(occasion)->box(0).GetIsEnabled()) << occasion;
    }
    // The tick survives the disabling, so re-enabling restores the occasions as they were.
    EXPECT_TRUE(f.find<SelBoxPanel>("cbTsStart")->box(0).GetIsSelected());  // kept while disabled
    f.click("cbTsUse");
    EXPECT_TRUE(f.find<SelBoxPanel>("cbTsEnd")->box(0).GetIsEnabled());

    auto* host = f.find<QLineEdit>("edTsHost");
    auto* page = f.timeServerPage();
    // TestServer neither calls the test function nor opens a message for this entry.
    host->setText(QStringLiteral("abc"));  // three characters are no host to ask
    page->TestServer();
    EXPECT_TRUE(f.testedHosts.empty());
    EXPECT_TRUE(f.messages.asked().empty());
    // The surrounding spaces are trimmed before the host reaches the test function.
    host->setText(QStringLiteral(" time.example "));
    page->TestServer();
    ASSERT_EQ(f.testedHosts, std::vector<std::string>{"time.example"});
    ASSERT_EQ(f.messages.asked().size(), 1U);
    // The message shows exactly the text the test function returned.
    EXPECT_EQ(f.messages.asked()[0].text, "answer of time.example");
    EXPECT_EQ(f.messages.asked()[0].captionId, kTextNetworkTimeCaption);

    host->clear();  // an empty entry keeps the host in force
    f.dialog->accept();
    // The expected host is the default one the fixture opened with.
    EXPECT_EQ(f.dialog->values().settings.time.tsHost, "pool.ntp.org");
}

TEST_F(OptionsDialogTest, AnUnreadableGeneratorSignalKeepsTheSignalInForce) {
    OptionsFixture f(defaultValues());
    auto* signal = f.find<QLineEdit>("edSignal");
    signal->setText(QStringLiteral("sine:banana"));
    // The problem label fills while typing, before any accept.
    EXPECT_FALSE(f.find<QLabel>("lSignalProblem")->text().isEmpty());
    // An empty pass phrase is replaced with the default on accept, as the last check shows.
    f.find<QLineEdit>("edPassPhrase")->clear();
    f.dialog->accept();
    // The signal in force is the default here because the fixture opened with defaultValues.
    EXPECT_EQ(f.dialog->values().settings.audio.inputSignal, kDefaultInputSignal);
    EXPECT_EQ(f.dialog->values().settings.regulation.presetPassPhrase, kDefaultPresetPassPhrase);
}

TEST_F(OptionsDialogTest, FileLabelsShowTheLast64Characters) {
    const QString shortPath = QStringLiteral("/data/a.dzm");
    // A path up to 64 characters is shown whole after the caption.
    EXPECT_EQ(PathLabel(kTextFileCaption, shortPath), QStringLiteral("Datei: /data/a.dzm"));
    const QString exact = QString(64, QLatin1Char('x'));
    EXPECT_EQ(PathLabel(kTextFolderCaption, exact), QStringLiteral("Ordner: ") + exact);
    const QString longPath = QStringLiteral("/0123456789") + QString(64, QLatin1Char('y'));
    // The path is 11 + 64 = 75 characters; the first 11 are dropped and "..." stands in front of
    // the last 64.
    EXPECT_EQ(PathLabel(kTextFolderCaption, longPath), QStringLiteral("Ordner: ...") + QString(64, QLatin1Char('y')));
}

TEST_F(OptionsDialogTest, OpensOnTheGivenTabOrTheFirst) {
    OptionsFixture f(defaultValues());
    // Eight tabs, one for each page the fixture builds.
    EXPECT_EQ(f.dialog->tabCount(), 8);
    f.dialog->showTab(6);
    EXPECT_EQ(f.dialog->currentTab(), 6);
    // Each out-of-range index shows tab 0, even though tab 6 was current before.
    for (const int invalid : {-1, 8, 100}) {
        f.dialog->showTab(invalid);
        EXPECT_EQ(f.dialog->currentTab(), 0) << invalid;
    }
}

TEST_F(OptionsDialogTest, Screenshots) {
    if (qgetenv("DEZIMO_SHOT_DIR").isEmpty()) {
        GTEST_SKIP() << "DEZIMO_SHOT_DIR not set";
    }
    // 2 languages × 2 colour layouts × 8 tabs give 32 shots, named
    // options_<de|en>_<sunny|dark>_<tab>.
    for (const int lang : {kLangGerman, kLangEnglish}) {
        for (const int layout : {0, 1}) {
            // Set before the fixture is built, so the dialog's texts come out in this language.
            SetCurrentLang(lang);
            SetDisplayColors(layout, true);
            OptionsFixture f(defaultValues());
            for (int tab = 0; tab < f.dialog->tabCount(); ++tab) {
                f.dialog->showTab(tab);
                test::saveShot(*f.dialog, "options_" + std::string(lang == kLangGerman ? "de" : "en") + "_" +
                                              (layout == 0 ? "sunny" : "dark") + "_" + std::to_string(tab));
            }
        }
    }
}

}  // namespace
}  // namespace dezimo
