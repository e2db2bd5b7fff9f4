// The main window built in the test process on the offscreen platform, in a temporary home:
// start-up with the live generator input, the close request, the session end during a
// measurement, the language switch and the files of the command line.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

#include "app/control/CommandCodes.h"
#include "app/control/CorrectionDataReset.h"
#include "app/control/RunController.h"
#include "app/startup/AudioControl.h"
#include "app/startup/TestSignalControl.h"
#include "app/ui/MainValueFields.h"
#include "app/ui/ProgramMessages.h"
#include "app/ui/QtCommandSink.h"
#include "app/ui/RightColumn.h"
#include "app/ui/TDZProMaster.h"
#include "app/ui/TEditKorr.h"
#include "app/ui/TEndOfMeasurement.h"
#include "app/ui/TGrundeinstellung.h"
#include "app/ui/THinweise.h"
#include "app/ui/TKalibrierung.h"
#include "app/ui/TKorrektur.h"
#include "app/ui/TMessProtokollEingabe.h"
#include "app/ui/TOptionenMessung.h"
#include "app/ui/TRestoreBackup.h"
#include "audio/JackTestServer.h"
#include "calibration/CalibrationRun.h"
#include "data/DzmFile.h"
#include "data/DzmImage.h"
#include "display/MainWindowCaptions.h"
#include "display/graph/GraphColourSets.h"
#include "display/ui/DisplayLayout.h"
#include "display/ui/DrawnButton.h"
#include "display/ui/EventListPanel.h"
#include "display/ui/LeqGraphPanel.h"
#include "display/ui/LimitsPanel.h"
#include "display/ui/LogoPanel.h"
#include "display/ui/MeterPanel.h"
#include "display/ui/PeakPanel.h"
#include "display/ui/MessageWindowPort.h"
#include "display/ui/SelBoxPanel.h"
#include "display/ui/StatusBarPanel.h"
#include "display/ui/TTMessage.h"
#include "display/ui/TestSignalPanel.h"
#include "display/ui/TinfoWindow.h"
#include "display/ui/TitleStrip.h"
#include "display/ui/TopBar.h"
#include "engine/VuThread.h"
#include "remote/web/WebState.h"
#include "report/ui/TProtokoll.h"
#include "settings/TemporaryHome.h"
#include "tests/app_ui/DialogShot.h"
#include "texts/LevelNames.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

using test::readFile;
using test::TemporaryHome;
using test::writeFile;
using testing::JackTestServer;

constexpr const char* kNoReminders = "kalErinnern=false\noffErinnern=false\n";

// Answers every message window that opens: with the button of the given caption when it has
// one, otherwise by closing it. The summary before a start by hand is answered with its start
// button when it offers one, as the user who started would, and the basic settings of a first
// start are confirmed as they stand.
class AutoAnswer {
public:
    AutoAnswer() {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { answerOpenDialogs(); });
        m_timer.start(20);
    }
    void preferButton(const QString& caption) { m_preferred = caption; }
    // Runs `before` each time it is about to answer an open window.
    void beforeAnswering(std::function<void()> before) { m_before = std::move(before); }
    // Lets the test answer a window itself: `answer` returns whether it did.
    void answerWith(std::function<bool(QDialog*)> answer) { m_answer = std::move(answer); }

private:
    void answerOpenDialogs() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QDialog*>(widget);
            if (dialog == nullptr || !dialog->isVisible()) {
                continue;
            }
            if (m_before) {
                m_before();
            }
            if (m_answer && m_answer(dialog)) {
                return;
            }
            for (DrawnButton* button : dialog->findChildren<DrawnButton*>()) {
                if (!m_preferred.isEmpty() && button->caption() == m_preferred && button->isVisible()) {
                    QTest::mouseClick(button, Qt::LeftButton);
                    return;
                }
            }
            if (auto* start = dialog->findChild<QPushButton*>(QStringLiteral("pbDoIt"));
                dialog->objectName() == QLatin1String("iKal") && start != nullptr && start->isVisible()) {
                QTest::mouseClick(start, Qt::LeftButton);
                return;
            }
            if (dialog->objectName() == QLatin1String("Grundeinstellung")) {
                dialog->accept();
                return;
            }
            dialog->reject();
        }
    }

    QTimer m_timer;
    QString m_preferred;
    std::function<void()> m_before;
    std::function<bool(QDialog*)> m_answer;
};

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override { SetCurrentLang(kLangGerman); }

    std::filesystem::path basisPfad() const { return home.root() / ".local/share/Dezimo_2026"; }
    std::filesystem::path userPfad() const { return home.root() / "Documents/Dezimo_2026"; }
    std::filesystem::path settingsFile() const { return home.root() / ".config/Varo Soft/Dezimo2026.conf"; }

    void open(StartupArguments arguments = {}) {
        arguments.welcomeMs = 0;
        window = std::make_unique<TDZProMaster>(arguments);
        QObject::connect(&window->messages(), &ProgramMessages::questionAsked,
                         [this](const QString& text, int) { questions << text; });
        window->show();
        window->startUp();
        ASSERT_TRUE(QTest::qWaitFor([this] { return window->startUpDone(); }, 10000));
    }

    // Ends the session as a signal would and lets the window close and go.
    void endSession() {
        window->endSession(QStringLiteral("test"));
        ASSERT_TRUE(QTest::qWaitFor([this] { return !window->isVisible(); }, 10000));
        window.reset();
    }

    // A record that lets a measurement start: calibrated an hour ago at 140 dB, correction
    // factors 0 dB determined with the correction type "none" (`korrArt`), one value record every
    // `valueSeconds`.
    void writeReadyEventData(int korrArt = 2, int valueSeconds = 60) {
        SystemClock clock;
        TDaten record(clock);
        record.SetDrawInterval(valueSeconds);
        const TDateTime anHourAgo = clock.NowCorrected() - 1.0 / 24.0;
        record.SetCalVal(140.0);
        record.SetCalTime(anHourAgo);
        record.SetKorrArt(korrArt);
        for (const int filter : {kFilterA, kFilterC, kFilterZ}) {
            record.SetKorrVal(filter, 0.0);
            record.SetKorrTime(filter, anHourAgo);
        }
        std::filesystem::create_directories(basisPfad());
        ASSERT_TRUE(SaveToFile(record, (basisPfad() / "Default.dzm").string(), "").ok());
    }

    // A ready record whose correction factors came from a measurement: A -3.0 dB, C -1.5 dB,
    // Z -1.0 dB, with the descriptions of the places.
    void writeCorrectedEventData() {
        writeReadyEventData(1);
        std::unique_ptr<TDaten> record = savedEventData();
        record->SetKorrVal(kFilterA, -3.0);
        record->SetKorrVal(kFilterC, -1.5);
        record->SetKorrVal(kFilterZ, -1.0);
        record->SetKorrText(kFilterA, "Reihe 1, vor der Bühne");
        record->SetKorrText(8, "Mischpult, Mitte des Saals");
        ASSERT_TRUE(SaveToFile(*record, (basisPfad() / "Default.dzm").string(), "").ok());
    }

    // Status field 1 as the correction factors A and C fill it in `lang`.
    static std::string correctionStatus(const char* a, const char* c, int lang = kLangGerman) {
        return GetTextLang(116, lang) + a + "dB, " + GetTextLang(115, lang) + c + "dB";
    }

    bool asked(const std::string& text) const { return questions.contains(QString::fromStdString(text)); }

    QAction* action(const char* name) const { return window->findChild<QAction*>(QString::fromLatin1(name)); }

    // The event data record as Default.dzm holds it.
    std::unique_ptr<TDaten> savedEventData() {
        static SystemClock clock;
        auto record = std::make_unique<TDaten>(clock);
        ScriptedFileDialogs dialogs;
        EXPECT_EQ(LoadFromFile(*record, (basisPfad() / "Default.dzm").string(), LoadMode::Header, dialogs),
                  LoadResult::Succeeded);
        return record;
    }

    TemporaryHome home;
    AutoAnswer answers;
    std::unique_ptr<TDZProMaster> window;
    QStringList questions;
};

TEST_F(MainWindowTest, StartsWithLiveLevelsFromTheGeneratorAndShutsDownInOrder) {
    writeFile(settingsFile(), kNoReminders);
    open();
    const ValueFields& fields = window->valueFields().fields();
    // Before a measurement field 2 shows the live short Leq of the generator's pink noise, once its
    // first 125 ms block is complete.
    const auto shown = [&](int field) { return fields.fieldView(field).mainText; };
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown(2) != "---" && !shown(2).empty(); }, 5000)) << shown(2);
    EXPECT_FALSE(window->statusBarPanel().StatusText(2).isEmpty());
    EXPECT_FALSE(window->runController().GetMessungLaeuft());
    // The input runs; never calibrated.
    EXPECT_TRUE(QTest::qWaitFor(
        [this] { return window->runController().StatusID() == ReadinessStatus::CalibrationMissing; }, 3000));
    // A missing event data record is "not calibrated", not an invalid calibration to report.
    EXPECT_FALSE(asked(GetText(105) + "\r\n" + GetText(106))) << questions.join("|").toStdString();

    endSession();
    const std::string settings = readFile(settingsFile());
    EXPECT_NE(settings.find("IamRunning=false"), std::string::npos);
    EXPECT_NE(settings.find("Lang=1"), std::string::npos);
    ScriptedFileDialogs dialogs;
    SystemClock clock;
    TDaten saved(clock);
    ASSERT_EQ(LoadFromFile(saved, (basisPfad() / "Default.dzm").string(), LoadMode::Full, dialogs),
              LoadResult::Succeeded);

    // The next start reads the record it left and reports nothing about it either.
    open();
    EXPECT_FALSE(asked(GetText(105) + "\r\n" + GetText(106))) << questions.join("|").toStdString();
    endSession();
}

TEST_F(MainWindowTest, AnUnreadableEventDataRecordIsKeptAndReported) {
    writeFile(settingsFile(), kNoReminders);
    writeFile(basisPfad() / "Default.dzm", "damaged");
    open();
    EXPECT_TRUE(questions.join("|").contains(QString::fromStdString(GetText(593))));
    endSession();
    std::vector<std::filesystem::path> kept;
    for (const auto& entry : std::filesystem::directory_iterator(basisPfad())) {
        if (entry.path().filename().string().rfind("Default-unreadable-", 0) == 0) {
            kept.push_back(entry.path());
        }
    }
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(readFile(kept[0]), "damaged");
    ScriptedFileDialogs dialogs;
    SystemClock clock;
    TDaten fresh(clock);
    EXPECT_EQ(LoadFromFile(fresh, (basisPfad() / "Default.dzm").string(), LoadMode::Full, dialogs),
              LoadResult::Succeeded);
}

// The question about an unreadable Default.dzm runs while the window is still being built; the
// meter's and the readiness notifications that arrive meanwhile must not reach window parts that
// do not exist yet.
TEST_F(MainWindowTest, NotificationsDuringAQuestionOfTheCreationAreHarmless) {
    writeFile(settingsFile(), kNoReminders);
    writeFile(basisPfad() / "Default.dzm", "damaged");
    int delivered = 0;
    answers.beforeAnswering([&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == QStringLiteral("DZProMaster") && delivered == 0) {
                for (const int code : {kCmdMeterRepaint, kCmdReadiness}) {
                    CommandEvent notification(code, 0);
                    QCoreApplication::sendEvent(widget, &notification);
                    ++delivered;
                }
            }
        }
    });
    open();
    EXPECT_EQ(delivered, 2);
    endSession();
}

TEST_F(MainWindowTest, SessionEndStopsARunningMeasurementWithAnEmergencyCopy) {
    writeFile(settingsFile(), kNoReminders);
    writeReadyEventData();
    open();
    const Status started = window->runController().aFreeStart();
    ASSERT_TRUE(started.ok()) << started.error() << " | " << questions.join("|").toStdString();
    ASSERT_TRUE(window->runController().GetMessungLaeuft());
    QTest::qWait(1500);

    // Closing is refused while measuring.
    window->close();
    QApplication::processEvents();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(asked("Es läuft noch eine Messung.\r\nDiese muss vor dem Verlassen beendet werden."));
    EXPECT_TRUE(window->runController().GetMessungLaeuft());

    endSession();
    // The emergency copy goes to the data folder, apart from the measurement file.
    EXPECT_TRUE(std::filesystem::exists(basisPfad() / "Notstop0.dzm"));
    std::vector<std::filesystem::path> records;
    for (const auto& entry : std::filesystem::directory_iterator(userPfad())) {
        if (entry.path().extension() == ".dzm") {
            records.push_back(entry.path());
        }
    }
    ASSERT_EQ(records.size(), 1u);
    ScriptedFileDialogs dialogs;
    SystemClock clock;
    TDaten record(clock);
    ASSERT_EQ(LoadFromFile(record, records[0].string(), LoadMode::Full, dialogs), LoadResult::Succeeded);
    bool sessionEndLogged = false;
    for (int i = 0; i < record.GetSmsCount(); ++i) {
        sessionEndLogged = sessionEndLogged || record.GetSms(i).meldung == GetText(865);
    }
    EXPECT_TRUE(sessionEndLogged);
    EXPECT_GT(record.GetNumBlocks(), 0);  // the partial block closed by the stop
    EXPECT_GT(record.GetStopTime(), record.GetStartTime());
    EXPECT_NE(readFile(settingsFile()).find("Messung=0"), std::string::npos);  // finished
}

// The sound device goes away in the middle of a measurement (its JACK server is killed): the
// measurement is stopped and saved without asking, and the user is told and offered the audio
// configuration or the end of the program.
TEST_F(MainWindowTest, ALostDeviceStopsTheMeasurementAndSavesIt) {
    DEZIMO_REQUIRE_JACKD();
    JackTestServer server;
    ASSERT_TRUE(server.running());
    writeFile(settingsFile(), std::string(kNoReminders) + "IOMode=1\nASIODeviceName=" + server.name() + "\n");
    writeReadyEventData();
    open();
    const Status started = window->runController().aFreeStart();
    ASSERT_TRUE(started.ok()) << started.error() << " | " << questions.join("|").toStdString();
    QTest::qWait(1500);

    server.stop(SIGKILL);
    const auto lost = [this] {
        return std::any_of(questions.begin(), questions.end(), [](const QString& q) {
            return q.contains(QString::fromStdString(GetText(kTextChangeAudioOrExit)));
        });
    };
    ASSERT_TRUE(QTest::qWaitFor(lost, 10000)) << questions.join("|").toStdString();
    EXPECT_FALSE(window->runController().GetMessungLaeuft());
    EXPECT_TRUE(std::filesystem::exists(basisPfad() / "Notstop0.dzm"));
    int records = 0;
    for (const auto& entry : std::filesystem::directory_iterator(userPfad())) {
        records += entry.path().extension() == ".dzm" ? 1 : 0;
    }
    EXPECT_EQ(records, 1);
    endSession();
}

// The input's recording volume changes (command 259): while measuring the change becomes a
// special event of the measurement and the calibration stays; otherwise the calibration is
// cleared and the user is told to calibrate again.
TEST_F(MainWindowTest, AVolumeChangeClearsTheCalibrationOnlyOutsideAMeasurement) {
    writeFile(settingsFile(), kNoReminders);
    writeReadyEventData();
    open();
    const auto volumeChanged = [this] {
        CommandEvent notification(kCmdInputVolume, 1);
        QCoreApplication::sendEvent(window.get(), &notification);
    };
    const std::string changed = GetText(kTextVolumeChangedSinceCalibration);

    ASSERT_TRUE(window->runController().aFreeStart().ok()) << questions.join("|").toStdString();
    volumeChanged();
    EXPECT_GT(window->eventData().GetCalTime(), 0.0);
    bool recorded = false;
    for (int i = 0; i < window->runningRecord().GetSmsCount(); ++i) {
        recorded = recorded || window->runningRecord().GetSms(i).meldung == changed;
    }
    EXPECT_TRUE(recorded);
    EXPECT_FALSE(asked(changed + "\r\n\r\n" + GetText(kTextRepeatCalibrationThenCorrection)));

    endSession();
    open();
    ASSERT_GT(window->eventData().GetCalTime(), 0.0);
    volumeChanged();
    EXPECT_EQ(window->eventData().GetCalTime(), 0.0);
    EXPECT_TRUE(asked(changed + "\r\n\r\n" + GetText(kTextRepeatCalibrationThenCorrection)));
    EXPECT_EQ(window->runController().StatusID(), ReadinessStatus::CalibrationMissing);
    endSession();
}

// Backup files of a measurement that did not finish are moved into a dated folder of the user
// folder and offered in the restore dialog; the marker then says "finished", so the next start
// offers nothing.
TEST_F(MainWindowTest, AnInterruptedMeasurementIsMovedAsideAndOfferedOnce) {
    writeFile(settingsFile(), std::string(kNoReminders) + "Messung=1\n");
    {
        SystemClock clock;
        TDaten record(clock);
        record.SetVeranstaltung("Stadtfest");
        ASSERT_TRUE(record.StartMessung(basisPfad()).ok());
        record.AddWert(TSaveIT6{1, 0, clock.NowCorrected(), 0, 120.0, 95.0, 90.0});
        ASSERT_TRUE(record.SecSave(true).ok());
    }
    std::vector<std::string> offered;
    answers.beforeAnswering([&offered] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<TRestoreBackup*>(widget);
                dialog != nullptr && dialog->isVisible()) {
                offered.push_back(dialog->check().restoreDir.filename().string() +
                                  (dialog->startVisible() ? " restorable" : ""));
            }
        }
    });
    open();
    const DateTimeParts today = decodeDateTime(SystemClock().NowCorrected());
    char folder[40];
    std::snprintf(folder, sizeof folder, "Backup_%d_%02d_%02d_0001", today.year, today.month, today.day);
    ASSERT_FALSE(offered.empty());
    EXPECT_EQ(offered.front(), std::string(folder) + " restorable");
    EXPECT_TRUE(std::filesystem::exists(userPfad() / folder / "werteBackup1.dzb"));
    EXPECT_FALSE(std::filesystem::exists(basisPfad() / "werteBackup1.dzb"));
    EXPECT_NE(readFile(settingsFile()).find("Messung=0"), std::string::npos);
    endSession();

    offered.clear();
    open();
    EXPECT_TRUE(offered.empty());
    endSession();
}

TEST_F(MainWindowTest, TheCloseRequestAsksAndStaysOpenUnlessExitIsChosen) {
    writeFile(settingsFile(), kNoReminders);
    open();
    window->close();  // the answerer closes the question: the program goes on
    QApplication::processEvents();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(asked("Dezimo wirklich beenden"));

    answers.preferButton(QStringLiteral("Beenden"));
    window->close();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window->isVisible(); }, 5000));
    window.reset();
}

// A placement saved on a larger monitor (1920x1080, the window at its lower right) is brought
// fully onto the smaller screen of this run, shrunk to fit.
TEST_F(MainWindowTest, APlacementSavedOnALargerScreenIsKeptOnTheScreen) {
    writeFile(settingsFile(), std::string(kNoReminders) + "Left=900\nTop=500\nRight=1900\nBottom=1060\n");
    open();
    const QRect workArea = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_LT(workArea.width(), 1000);  // the offscreen screen is smaller than the saved window
    const QRect frame = window->frameGeometry();
    EXPECT_TRUE(workArea.contains(frame))
        << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    endSession();
}

TEST_F(MainWindowTest, TheLanguageSwitchRelabelsEveryMenuItemFromTheTextTable) {
    writeFile(settingsFile(), kNoReminders);
    open();
    auto* english = window->findChild<QAction*>(QStringLiteral("English1"));
    auto* german = window->findChild<QAction*>(QStringLiteral("Deutsch1"));
    ASSERT_TRUE(english && german);
    EXPECT_EQ(english->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));
    EXPECT_EQ(german->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_D));

    for (const auto& [action, lang] : {std::pair{english, kLangEnglish}, std::pair{german, kLangGerman}}) {
        action->trigger();
        ASSERT_TRUE(QTest::qWaitFor([lang = lang] { return CurrentLang() == lang; }, 2000));
        int shown = 0;
        for (const MenuCaption& caption : kMainWindowCaptions) {
            const QString name = QString::fromLatin1(caption.objectName.data(), caption.objectName.size());
            // A text's own '&' is doubled in menus so that it shows.
            const QString expected =
                QString::fromStdString(GetTextLang(caption.textId, lang)).replace("&", "&&");
            if (const auto* menu = window->findChild<QMenu*>(name)) {
                EXPECT_EQ(menu->title(), expected) << caption.objectName;
                ++shown;
            } else if (const auto* item = window->findChild<QAction*>(name)) {
                EXPECT_EQ(item->text(), expected) << caption.objectName;
                ++shown;
            }
        }
        EXPECT_GE(shown, 12);
    }
    endSession();
    EXPECT_NE(readFile(settingsFile()).find("Lang=1"), std::string::npos);
}

// After a language switch nothing visible keeps the old language: the status bar, an open
// explanation window and the Info menu's "Audio Input" item.
TEST_F(MainWindowTest, AnOpenExplanationAndTheStatusBarFollowTheLanguageSwitch) {
    writeFile(settingsFile(), kNoReminders);
    open();
    EXPECT_EQ(action("Soundkarten1")->text(), QStringLiteral("Audioeingang"));
    window->valueFields().fields().FieldClick(1, QPoint(100, 100));
    const auto* info = window->findChild<TinfoWindow*>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->titleStrip()->title(), QString::fromStdString(GetTextLang(94, kLangGerman)));
    const QString input = window->statusBarPanel().StatusText(2);
    EXPECT_TRUE(input.startsWith(QString::fromStdString(GetTextLang(2, kLangGerman))));

    action("English1")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([] { return CurrentLang() == kLangEnglish; }, 2000));
    EXPECT_EQ(window->findChild<TinfoWindow*>(), info);  // the same window, relabelled
    EXPECT_EQ(info->titleStrip()->title(), QString::fromStdString(GetTextLang(94, kLangEnglish)));
    EXPECT_TRUE(window->statusBarPanel().StatusText(2).startsWith(
        QString::fromStdString(GetTextLang(2, kLangEnglish))));
    EXPECT_EQ(action("Soundkarten1")->text(), QStringLiteral("Audio Input"));
    endSession();
}

// "Hide menu" is stored: the menu bar must come back by key (Esc, F10) and by the top bar's
// button, also after a restart with the menu hidden.
TEST_F(MainWindowTest, AHiddenMenuComesBackByKeyAndByTheTopBar) {
    writeFile(settingsFile(), kNoReminders);
    open();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QAction* hide = action("mmLHideMenu");
    const auto clickShowMenu = [this] {
        TopBar& bar = window->topBar();
        for (const auto& [button, rect] : bar.Buttons()) {
            if (button == TopBarButton::ShowMenu) {
                QTest::mouseClick(&bar, Qt::LeftButton, {}, rect.center());
            }
        }
    };
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"Esc", [this] { QTest::keyClick(window.get(), Qt::Key_Escape); }},
        {"F10", [this] { QTest::keyClick(window.get(), Qt::Key_F10); }},
        {"top bar", clickShowMenu},
    };
    for (const auto& [name, comeBack] : ways) {
        hide->trigger();
        ASSERT_TRUE(window->menuBar()->isHidden()) << name;
        EXPECT_EQ(window->topBar().height(), 30) << name;
        comeBack();
        EXPECT_FALSE(window->menuBar()->isHidden()) << name;
        EXPECT_EQ(window->topBar().height(), 10) << name;
    }
    hide->trigger();
    endSession();
    EXPECT_NE(readFile(settingsFile()).find("ShowMenu=false"), std::string::npos);
    open();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    EXPECT_TRUE(window->menuBar()->isHidden());
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(window->menuBar()->isHidden());
    endSession();
}

TEST_F(MainWindowTest, TheLogoOpensTheAboutWindow) {
    writeFile(settingsFile(), kNoReminders);
    open();
    LogoPanel& logo = window->rightColumn().logo();
    QTest::mouseClick(&logo, Qt::LeftButton, {}, logo.rect().center());
    EXPECT_TRUE(questions.join("|").contains(QString::fromUtf8(ArtNetCredit)))
        << questions.join("|").toStdString();
    endSession();
}

TEST_F(MainWindowTest, AMeasurementFileOfTheCommandLineIsShownAndABrokenOneReported) {
    writeFile(settingsFile(), kNoReminders);
    SystemClock clock;
    TDaten record(clock);
    record.SetVorschrift("DIN 15905-5");
    const std::filesystem::path file = home.root() / "Konzert.DZM";
    ASSERT_TRUE(SaveToFile(record, file.string(), "").ok());

    StartupArguments arguments;
    arguments.FileToOpen = file;
    open(arguments);
    ASSERT_TRUE(QTest::qWaitFor(
        [this] {
            const auto* viewer = window->findChild<TProtokoll*>();
            return viewer != nullptr && viewer->isVisible();
        },
        5000));
    endSession();

    writeFile(home.root() / "broken.dzm", "not a measurement");
    arguments.FileToOpen = home.root() / "broken.dzm";
    questions.clear();
    open(arguments);
    ASSERT_TRUE(QTest::qWaitFor([this] { return questions.join("|").contains("broken.dzm"); }, 5000));
    EXPECT_TRUE(questions.join("|").contains(QString::fromStdString(GetText(593))));
    endSession();
}

TEST_F(MainWindowTest, APresetFileOfTheCommandLineBecomesTheRegulationAfterConfirmation) {
    writeFile(settingsFile(), kNoReminders);
    writeFile(home.root() / "club.dzo",
              "[Info]\nVorschrift=Clubnacht\nInfoD=Clubnacht\nInfoE=Club night\n"
              "[Messung 1]\nART=1\nFilter=1\nDauer=-900\nGelb=94\nRot=96\nStatus=2\n");
    StartupArguments arguments;
    arguments.PresetToLoad = home.root() / "club.dzo";
    answers.preferButton(QString::fromStdString(GetText(1158)));  // "Importieren"
    open(arguments);
    EXPECT_EQ(window->runController().ActiveRegulation().vor, "Clubnacht");
    EXPECT_EQ(window->runController().ActiveRegulation().messungen[0].Dauer, -900);
    endSession();
    EXPECT_NE(readFile(settingsFile()).find("CurrentVor=\"Clubnacht\""), std::string::npos);
}

// ---------------------------------------------------------------------------------------------
// Basic settings and the user regulation

TEST_F(MainWindowTest, AFirstStartOpensTheBasicSettingsAndALaterMicrophoneSwitchAsksFirst) {
    writeFile(settingsFile(), kNoReminders);
    writeReadyEventData();
    // The dialog's answer: the microphones it is given, OK or Cancel.
    int shown = 0;
    bool limitsHidden = false;
    const auto answerBasicSettings = [&](int microphones, bool confirm) {
        answers.answerWith([&, microphones, confirm](QDialog* dialog) {
            auto* basic = qobject_cast<TGrundeinstellung*>(dialog);
            if (basic == nullptr) {
                return false;
            }
            ++shown;
            limitsHidden = !window->rightColumn().limits().isVisible();
            BasicSettingsValues values = basic->Values();
            values.mAnzahl = microphones;
            values.precision = 1;
            basic->SetValues(values);
            confirm ? basic->accept() : basic->reject();
            return true;
        });
    };
    answerBasicSettings(2, true);
    open();
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(limitsHidden);
    EXPECT_TRUE(window->rightColumn().limits().isVisible());
    EXPECT_EQ(window->runController().InputAssign(), 3);  // without asking
    EXPECT_FALSE(asked(GetText(kTextUseTwoMicsQuestion)));
    EXPECT_GT(window->eventData().GetCalTime(), 0.0);
    std::string stored = readFile(settingsFile());
    for (const char* value : {"GrundEinstellung=true", "InputAssign=3", "Precision=1"}) {
        EXPECT_NE(stored.find(value), std::string::npos) << value;
    }
    endSession();

    // Confirmed once, it does not open by itself again. Cancelled, it changes nothing.
    open();
    EXPECT_EQ(shown, 1);
    answerBasicSettings(1, false);
    action("DoGrundeinstellung")->trigger();
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(window->rightColumn().limits().isVisible());
    EXPECT_EQ(window->runController().InputAssign(), 3);
    EXPECT_FALSE(asked(GetText(kTextStopSecondMicQuestion)));

    // Confirmed with one microphone, it asks first: "Abbruch" keeps both, "Verwenden" switches and
    // clears the correction factors, keeping the calibration.
    answerBasicSettings(1, true);
    answers.preferButton(QString::fromStdString(GetText(kTextCancel)));
    action("DoGrundeinstellung")->trigger();
    EXPECT_TRUE(asked(GetText(kTextStopSecondMicQuestion)));
    EXPECT_EQ(window->runController().InputAssign(), 3);
    EXPECT_GT(window->eventData().GetKorrTime(kFilterA), 0.0);
    answers.preferButton(QString::fromStdString(GetText(kTextUse)));
    action("DoGrundeinstellung")->trigger();
    EXPECT_EQ(window->runController().InputAssign(), 1);
    EXPECT_EQ(window->eventData().GetKorrTime(kFilterA), 0.0);
    EXPECT_GT(window->eventData().GetCalTime(), 0.0);
    endSession();
    stored = readFile(settingsFile());
    EXPECT_NE(stored.find("InputAssign=1"), std::string::npos);
}

TEST_F(MainWindowTest, TheUserRegulationIsEditedFromTheMenuAndFromTheSummaryBeforeAStart) {
    writeFile(settingsFile(), std::string(kNoReminders) + "GrundEinstellung=true\n");
    writeReadyEventData();
    open();
    const auto leqLimit = [this] {
        return window->runController().ActiveRegulation().messungen[kSlotLeq].Rot; };
    const auto editLeqLimit = [this](int dB, bool confirm) {
        answers.answerWith([dB, confirm](QDialog* dialog) {
            auto* editor = qobject_cast<TOptionenMessung*>(dialog);
            if (editor == nullptr) {
                return false;
            }
            editor->findChild<QSpinBox*>(QStringLiteral("seARot"))->setValue(dB);
            confirm ? editor->accept() : editor->reject();
            return true;
        });
    };
    // From the menu: cancelled, nothing changes; confirmed, the user preset ("LastPresetId" -2)
    // becomes the regulation in force and is stored.
    ASSERT_EQ(leqLimit(), 99.0);
    editLeqLimit(104, false);
    action("aEditMv")->trigger();
    EXPECT_EQ(leqLimit(), 99.0);
    editLeqLimit(104, true);
    action("aEditMv")->trigger();
    EXPECT_EQ(leqLimit(), 104.0);
    EXPECT_EQ(window->eventData().GetMaxLEQ(), 104);
    EXPECT_NE(readFile(settingsFile()).find("User1Ro="), std::string::npos);

    // The summary before a start by hand: its regulation block leads into the editor (the start
    // is abandoned), and the next summary shows the edited limit.
    QStringList summaries;
    answers.answerWith([&summaries](QDialog* dialog) {
        if (auto* editor = qobject_cast<TOptionenMessung*>(dialog)) {
            editor->findChild<QSpinBox*>(QStringLiteral("seARot"))->setValue(106);
            editor->accept();
            return true;
        }
        if (dialog->objectName() != QLatin1String("iKal")) {
            return false;
        }
        auto* regulation = dialog->findChild<QLabel*>(QStringLiteral("rMode"));
        summaries << regulation->text();
        if (summaries.size() == 1) {
            QTest::mouseClick(regulation, Qt::LeftButton);
            return true;
        }
        return false;  // the start button
    });
    EXPECT_FALSE(window->runController().aFreeStart().ok());
    ASSERT_EQ(summaries.size(), 1);
    EXPECT_FALSE(window->runController().GetMessungLaeuft());
    EXPECT_EQ(leqLimit(), 106.0);
    const Status started = window->runController().aFreeStart();
    EXPECT_TRUE(started.ok()) << started.error() << " | " << questions.join("|").toStdString();
    ASSERT_EQ(summaries.size(), 2);
    EXPECT_TRUE(window->runController().GetMessungLaeuft());
    EXPECT_FALSE(summaries[0].contains(QStringLiteral("106")));
    EXPECT_TRUE(summaries[1].contains(QStringLiteral("106"))) << summaries[1].toStdString();

    // While measuring neither dialog opens.
    action("aEditMv")->trigger();
    action("DoGrundeinstellung")->trigger();
    EXPECT_EQ(questions.count(QString::fromStdString(GetText(kTextSettingLockedWhileMeasuring))), 2);
    endSession();
}

// ---------------------------------------------------------------------------------------------
// Documentation and the end of a measurement

TEST_F(MainWindowTest, ARefusedStartShowsItsMessage) {
    writeFile(settingsFile(), kNoReminders);
    writeReadyEventData(-1);  // no correction type; the correction dialog is cancelled
    open();
    action("aFreeStart")->trigger();
    EXPECT_TRUE(asked(GetText(174))) << questions.join("|").toStdString();
    EXPECT_FALSE(window->runController().GetMessungLaeuft());
    endSession();
}

TEST_F(MainWindowTest, AStartWithoutCorrectionTypeLeadsThroughTheCorrectionDialog) {
    writeFile(settingsFile(), kNoReminders);
    writeReadyEventData(-1);
    open();
    QStringList pages;
    answers.answerWith([&pages](QDialog* dialog) {
        auto* korr = qobject_cast<TKorrektur*>(dialog);
        if (korr == nullptr) {
            return false;
        }
        CorrectionProcedure& procedure = korr->procedure();
        pages << QString::number(static_cast<int>(procedure.step()));
        if (procedure.step() == CorrectionStep::Method) {
            procedure.chooseMethod(CorrectionMethod::None);
        } else if (procedure.step() == CorrectionStep::Description) {
            korr->findChild<QPlainTextEdit*>(QStringLiteral("mText"))
                ->setPlainText(QStringLiteral("FOH-Platz Mitte"));
        }
        korr->refresh();
        korr->findChild<QPushButton*>(QStringLiteral("pbRight"))->click();
        return true;
    });
    action("aFreeStart")->trigger();
    EXPECT_EQ(pages.join(QLatin1Char(' ')), QStringLiteral("2 1 10"));
    EXPECT_TRUE(window->runController().GetMessungLaeuft()) << questions.join("|").toStdString();
    EXPECT_EQ(window->eventData().GetKorrArt(), 2);
    EXPECT_EQ(savedEventData()->GetKorrText(kFilterA), "FOH-Platz Mitte");
    endSession();
}

TEST_F(MainWindowTest, TheImmissionItemsFollowThePlacesAndOpenTheDescriptionEditor) {
    writeFile(settingsFile(), kNoReminders);
    writeReadyEventData();
    {
        // A and C from one place, Z from another (a later time).
        std::unique_ptr<TDaten> record = savedEventData();
        record->SetKorrTime(kFilterZ, record->GetKorrTime(kFilterA) + 0.01);
        record->SetKorrText(kFilterZ, "Balkon rechts");
        ASSERT_TRUE(SaveToFile(*record, (basisPfad() / "Default.dzm").string(), "").ok());
    }
    open();
    QMenu* documentation = window->findChild<QMenu*>(QStringLiteral("Messung1"));
    emit documentation->aboutToShow();
    const QString t = QString::fromStdString(GetText(kTextImmissionDescription));
    EXPECT_EQ(action("miImmi1")->text(), t + QStringLiteral(" (A + C)"));
    EXPECT_EQ(action("miImmi2")->text(), t + QStringLiteral(" (Z)"));
    EXPECT_FALSE(action("miImmi3")->isVisible());
    EXPECT_TRUE(action("miEImmi")->isVisible());

    action("miImmi2")->trigger();
    auto* editor = window->findChild<TEditKorr*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->GetIt(), QStringLiteral("Balkon rechts"));
    editor->SetIt(QStringLiteral("Balkon rechts, zweite Reihe"));
    editor->findChild<QPushButton*>(QStringLiteral("pbOk"))->click();
    EXPECT_EQ(window->eventData().GetKorrText(kFilterZ), "Balkon rechts, zweite Reihe");
    EXPECT_EQ(savedEventData()->GetKorrText(kFilterZ), "Balkon rechts, zweite Reihe");
    EXPECT_NE(window->eventData().GetKorrText(kFilterA), "Balkon rechts, zweite Reihe");
    endSession();
}

TEST_F(MainWindowTest, TheLoudestPlaceSearchTogglesAndTheCorrectionDialogEndsIt) {
    writeFile(settingsFile(), kNoReminders);
    writeReadyEventData();
    open();
    const ValueFieldModel& fields = window->valueFields().fields().model();
    action("lsMic")->trigger();
    EXPECT_TRUE(window->isFindPeak());
    EXPECT_TRUE(fields.FindPeak());
    action("lsMic")->trigger();
    EXPECT_FALSE(fields.FindPeak());

    action("lsMic")->trigger();
    bool searchDuringDialog = true;
    answers.answerWith([&](QDialog* dialog) {
        if (qobject_cast<TKorrektur*>(dialog) == nullptr) {
            return false;
        }
        searchDuringDialog = window->isFindPeak();
        EXPECT_TRUE(window->korrOn());
        dialog->reject();
        return true;
    });
    action("aGetKorr")->trigger();
    EXPECT_FALSE(searchDuringDialog);
    EXPECT_FALSE(fields.FindPeak());
    EXPECT_FALSE(window->korrOn());
    EXPECT_EQ(window->eventData().GetKorrArt(), 2);  // cancelled: the record keeps its correction
    endSession();
}

// Correction factors left from an earlier event are offered for deletion at start-up:
// "Löschen" clears them in the record and in Default.dzm, "Verwenden" keeps them; after a run
// that ended during a measurement nothing is asked. Status field 1 names the factors and follows
// a language switch.
TEST_F(MainWindowTest, CorrectionDataLeftFromBeforeAreOfferedForDeletionAtStartUp) {
    const std::string question = GetText(266);
    const struct {
        const char* settings;
        int button;
        bool asked, cleared;
    } cases[] = {
        {"", 1012, true, true},                 // "Löschen"
        {"", 939, true, false},                 // "Verwenden"
        {"Laeuft=true\n", 1012, false, false},  // the last run ended while measuring
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.settings) + std::to_string(c.button));
        SetCurrentLang(kLangGerman);
        writeFile(settingsFile(), std::string(kNoReminders) + c.settings);
        writeCorrectedEventData();
        questions.clear();
        answers.preferButton(QString::fromStdString(GetText(c.button)));
        open();
        EXPECT_EQ(asked(question), c.asked) << questions.join("|").toStdString();
        const std::unique_ptr<TDaten> saved = savedEventData();
        for (const TDaten* record : {&window->eventData(), saved.get()}) {
            EXPECT_EQ(record->GetKorr(kFilterA), c.cleared ? 0.0 : -3.0);
            EXPECT_EQ(record->GetKorr(kFilterZ), c.cleared ? 0.0 : -1.0);
            EXPECT_EQ(record->GetKorrText(8), c.cleared ? "" : "Mischpult, Mitte des Saals");
            EXPECT_EQ(record->GetKorrArt(), c.cleared ? -1 : 1);
        }
        EXPECT_EQ(window->statusBarPanel().StatusText(1).toStdString(),
                  c.cleared ? correctionStatus("0.0", "0.0") : correctionStatus("-3.0", "-1.5"));
        action("English1")->trigger();
        ASSERT_TRUE(QTest::qWaitFor([] { return CurrentLang() == kLangEnglish; }, 2000));
        EXPECT_EQ(window->statusBarPanel().StatusText(1).toStdString(),
                  c.cleared ? correctionStatus("0.0", "0.0", kLangEnglish)
                            : correctionStatus("-3.0", "-1.5", kLangEnglish));
        action("Deutsch1")->trigger();
        ASSERT_TRUE(QTest::qWaitFor([] { return CurrentLang() == kLangGerman; }, 2000));
        endSession();
    }
}

// The two questions as the program shows them, in German and English; PNG screenshots into
// $DEZIMO_SHOT_DIR when it is set.
TEST_F(MainWindowTest, TheCorrectionQuestionsInBothLanguages) {
    MessageWindowPort port;
    for (const int lang : {kLangGerman, kLangEnglish}) {
        SetCurrentLang(lang);
        for (const auto& [question, caseName] :
             {std::pair{CorrectionQuestion::AtStartUp, "start-up"},
              std::pair{CorrectionQuestion::AfterCalibration, "calibration"}}) {
            const std::string name = caseName;  // a lambda cannot capture a structured binding
            bool shown = false;
            answers.beforeAnswering([&] {
                for (QWidget* widget : QApplication::topLevelWidgets()) {
                    if (auto* message = qobject_cast<TTMessage*>(widget); message && message->isVisible()) {
                        shown = true;
                        test::saveShot(*message, std::string("correction-question-") + name +
                                                     (lang == kLangGerman ? "-de" : "-en"));
                    }
                }
            });
            answers.preferButton(QString::fromStdString(
                GetText(question == CorrectionQuestion::AtStartUp ? 939 : 1127)));  // keep them
            EXPECT_FALSE(AskToClearCorrectionData(port, question));
            EXPECT_TRUE(shown);
        }
    }
    answers.beforeAnswering({});
    SetCurrentLang(kLangGerman);
}

// The calibration dialog driven on the generator's steady tone as a calibrator would be: through
// its pages, the live check and the measurement, then "Verwenden". The dialog's ticks read the
// engine's peak hold, which each read clears, so they are spaced by more than a calculator pass.
class CalibrationDriver {
public:
    explicit CalibrationDriver(TDZProMaster& window) : m_window(window) {}

    // One step each time the dialog is seen; false for other dialogs.
    bool step(QDialog* dialog) {
        auto* cal = qobject_cast<TKalibrierung*>(dialog);
        if (cal == nullptr) {
            return false;
        }
        if (cal != m_dialog) {
            m_dialog = cal;
            m_openedAt = cal->pos();
            m_fieldsBlank = m_window.valueFields().fields().fieldView(2).empty;
            m_since.start();
            m_lastTick.start();
            cal->move(m_moveTo);
        }
        auto* right = cal->findChild<QPushButton*>(QStringLiteral("pbRight"));
        const QString page = cal->currentPageName();
        const bool tickDue = m_lastTick.elapsed() > 30;
        const bool preparation = page == QLatin1String("preparation");
        const bool measurement = page == QLatin1String("measurement");
        // The live check, then the measurement once the level is steady; the engine's 1 s RMS
        // fills for 1.5 s before the first tick.
        const bool clickOn = preparation && (cal->currentRun() == nullptr || cal->currentRun()->readyToMeasure());
        const bool tick = tickDue && ((preparation && m_since.elapsed() > 1500) || measurement);
        if (clickOn || (!preparation && !measurement && page != QLatin1String("warning"))) {
            right->click();  // also kind, description, level; "Verwenden" on the result
        } else if (tick) {
            cal->tick();
            m_lastTick.restart();
        }
        return true;
    }

    // The next dialog is a new one, to be moved to `at` once seen.
    void nextRun(QPoint at) {
        m_dialog = nullptr;
        m_moveTo = at;
    }
    QPoint openedAt() const { return m_openedAt; }
    bool fieldsBlank() const { return m_fieldsBlank; }

private:
    TDZProMaster& m_window;
    TKalibrierung* m_dialog = nullptr;
    QPoint m_openedAt;
    QPoint m_moveTo;
    bool m_fieldsBlank = false;
    QElapsedTimer m_since;
    QElapsedTimer m_lastTick;
};

// After a calibration the user is asked whether existing correction factors are to be cleared:
// "Beibehalten" keeps them, "Zurücksetzen" clears them. While the dialog is open the value fields
// show no values; it opens where it was last ("KalPosX", "KalPosY", saved with the settings).
TEST_F(MainWindowTest, ACalibrationAsksAboutTheCorrectionDataAndOpensWhereItWasLast) {
    writeFile(settingsFile(), std::string(kNoReminders) +
                                  "CheckStart=false\nInputSignal=sine:1000:-45\nKalPosX=20\nKalPosY=60\n");
    writeCorrectedEventData();
    open();
    const std::string question = GetText(266);
    EXPECT_FALSE(asked(question));  // "CheckStart" off: no question at start-up
    const TDateTime before = window->eventData().GetCalTime();
    CalibrationDriver driver(*window);
    answers.answerWith([&driver](QDialog* dialog) { return driver.step(dialog); });

    // One calibration per window: a second calibration in the same session stalls in its
    // preparation (the live check sees silence every other pass), a fault not yet found. The
    // answer "Zurücksetzen" and the case without correction data are covered by
    // CorrectionDataResetTest.
    questions.clear();
    answers.preferButton(QString::fromStdString(GetText(1127)));  // "Beibehalten"
    driver.nextRun({30, 40});
    ASSERT_TRUE(window->runCalibration(CalibrationPurpose::Calibration)) << questions.join("|").toStdString();
    EXPECT_EQ(driver.openedAt(), QPoint(20, 60));
    EXPECT_TRUE(driver.fieldsBlank());
    EXPECT_FALSE(window->valueFields().fields().fieldView(2).empty);
    EXPECT_GT(window->eventData().GetCalTime(), before);
    EXPECT_TRUE(asked(question)) << questions.join("|").toStdString();
    EXPECT_EQ(window->eventData().GetKorr(kFilterA), -3.0);
    EXPECT_EQ(savedEventData()->GetKorr(kFilterA), -3.0);
    endSession();
    const std::string saved = readFile(settingsFile());
    EXPECT_NE(saved.find("KalPosX=30"), std::string::npos) << saved;
    EXPECT_NE(saved.find("KalPosY=40"), std::string::npos) << saved;
}

// The loudest-place search with the reference microphone on two inputs shows the reference
// microphone with its own calibration value; the measuring microphone's search does not use it.
TEST_F(MainWindowTest, TheReferenceSearchOnTwoInputsShowsTheReferenceCalibration) {
    writeFile(settingsFile(), std::string(kNoReminders) + "InputAssign=3\nInputSignal=sine:1000:-45\n");
    writeReadyEventData();
    {
        std::unique_ptr<TDaten> record = savedEventData();
        record->SetVMicCal(110.0);
        ASSERT_TRUE(SaveToFile(*record, (basisPfad() / "Default.dzm").string(), "").ok());
    }
    open();
    const ValueFields& fields = window->valueFields().fields();
    // Field 1 shows the 1 s RMS (kind 14) during the search, in whole dB.
    const auto settledLevel = [&fields] {
        QTest::qWait(1500);
        const std::string text = fields.fieldView(1).mainText;
        return text == "---" ? 0 : std::stoi(text);
    };
    action("lsRef")->trigger();
    ASSERT_TRUE(window->isFindPeak());
    ASSERT_EQ(fields.fieldView(1).kind, 14);
    const int reference110 = settledLevel();
    window->eventData().SetVMicCal(100.0);
    const int reference100 = settledLevel();
    EXPECT_GT(reference110, 40);
    EXPECT_NEAR(reference110 - reference100, 10, 1);

    action("lsMic")->trigger();  // the search goes on with the measuring microphone
    ASSERT_TRUE(window->isFindPeak());
    const int measuring = settledLevel();
    window->eventData().SetVMicCal(80.0);
    EXPECT_EQ(settledLevel(), measuring);
    EXPECT_GT(measuring, reference100 + 20);  // M calibrated at 140 dB
    action("lsMic")->trigger();
    EXPECT_FALSE(window->isFindPeak());
    endSession();
}

TEST_F(MainWindowTest, AnEncryptedEventDataRecordIsSetAsideWithoutAskingForAPassword) {
    writeFile(settingsFile(), kNoReminders);
    SystemClock clock;
    TDaten record(clock);
    std::filesystem::create_directories(basisPfad());
    ASSERT_TRUE(SaveToFile(record, (basisPfad() / "Default.dzm").string(), "secret"));
    QStringList shown;
    answers.beforeAnswering([&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible()) {
                shown << w->objectName();
            }
        }
    });
    open();
    EXPECT_FALSE(shown.contains(QStringLiteral("AskPW")));
    EXPECT_TRUE(questions.join("|").contains(QString::fromStdString(GetText(593))))
        << questions.join("|").toStdString();
    endSession();
}

TEST_F(MainWindowTest, TheDocumentationDialogWritesDefaultDzmOnOkAndNothingOnCancel) {
    writeFile(settingsFile(), kNoReminders);
    writeReadyEventData();
    open();
    const auto answerDialog = [this](const char* button) {
        answers.answerWith([button](QDialog* dialog) {
            auto* documentation = qobject_cast<TMessProtokollEingabe*>(dialog);
            if (documentation == nullptr) {
                return false;
            }
            documentation->findChild<QLineEdit*>(QStringLiteral("edVeranstalter"))->setText(button);
            documentation->findChild<QPlainTextEdit*>(QStringLiteral("mHinweise"))->setPlainText(button);
            documentation->findChild<QPushButton*>(QString::fromLatin1(button))->click();
            return true;
        });
    };
    answerDialog("pbOk");
    action("miDaten")->trigger();
    EXPECT_EQ(window->eventData().GetVeranstalter(), "pbOk");
    EXPECT_EQ(savedEventData()->GetVeranstalter(), "pbOk");
    EXPECT_EQ(window->eventData().GetHinweisText(), "pbOk\r\n");
    EXPECT_EQ(savedEventData()->GetHinweisText(), "pbOk");  // texts are read back trimmed

    const std::string before = readFile(basisPfad() / "Default.dzm");
    answerDialog("pbCancel");
    action("miDaten")->trigger();
    EXPECT_EQ(window->eventData().GetVeranstalter(), "pbOk");
    EXPECT_EQ(window->eventData().GetHinweisText(), "pbOk\r\n");
    EXPECT_EQ(readFile(basisPfad() / "Default.dzm"), before);
    endSession();
}

TEST_F(MainWindowTest, EditedNotesAreSavedByTheEditorOrAskedAboutBeforeTheDocumentationDialog) {
    writeFile(settingsFile(), kNoReminders);
    writeReadyEventData();
    open();
    const std::string before = readFile(basisPfad() / "Default.dzm");
    action("Hinweisendern1")->trigger();
    ASSERT_NE(window->notesEditor(), nullptr);
    window->notesEditor()->findChild<QPlainTextEdit*>()->setPlainText(QStringLiteral("Einlass\nEnde"));
    window->notesEditor()->findChild<QPushButton*>(QStringLiteral("pbOk"))->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return window->notesEditor() == nullptr; }, 2000));
    EXPECT_EQ(window->eventData().GetHinweisText(), "Einlass\r\nEnde");
    EXPECT_EQ(readFile(basisPfad() / "Default.dzm"), before);  // the editor's OK does not write the file

    // Edited again, then the documentation dialog: "Abbruch" discards the notes and opens nothing.
    action("Hinweisendern1")->trigger();
    window->notesEditor()->findChild<QPlainTextEdit*>()->setPlainText(QStringLiteral("verworfen"));
    bool documentationShown = false;
    answers.answerWith([&](QDialog* dialog) {
        documentationShown = documentationShown || qobject_cast<TMessProtokollEingabe*>(dialog) != nullptr;
        return false;
    });
    answers.preferButton(QString::fromStdString(GetText(403)));
    action("miDaten")->trigger();
    EXPECT_TRUE(asked(GetText(69) + "\r\n\r\n" + GetText(70)));
    EXPECT_FALSE(documentationShown);
    EXPECT_EQ(window->eventData().GetHinweisText(), "Einlass\r\nEnde");
    EXPECT_EQ(window->notesEditor(), nullptr);
    endSession();
}

// The built-in regulation requires a function check after the measurement; with passwords forced
// the run waits in the end dialog until both are settled, then saves the file encrypted with the
// first password field.
TEST_F(MainWindowTest, TheEndDialogFinishesTheRunWithTheForcedPassword) {
    writeFile(settingsFile(), std::string(kNoReminders) + "forcePW=true\nMakeReadOnly=false\n");
    writeReadyEventData();
    open();
    const Status started = window->runController().aFreeStart();
    ASSERT_TRUE(started.ok()) << started.error() << " | " << questions.join("|").toStdString();
    QTest::qWait(500);
    // While measuring after the regulation's 30-minute grid, the status bar names its next end as
    // soon as the calculator has set the grid up.
    const QString nextPeriod = QString::fromStdString(GetText(61));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return window->statusBarPanel().StatusText(0).contains(nextPeriod); }, 3000))
        << window->statusBarPanel().StatusText(0).toStdString();
    window->runController().StopMessung(StopMode::Timed);
    TEndOfMeasurement* end = window->endDialog();
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(window->runController().Phase(), RunPhase::Stopped);

    // The function check opens the calibration dialog for the check after the measurement;
    // cancelled, it leaves no check.
    QString checkTitle;
    answers.answerWith([&checkTitle](QDialog* dialog) {
        if (qobject_cast<TKalibrierung*>(dialog) == nullptr) {
            return false;
        }
        checkTitle = dialog->windowTitle();
        dialog->reject();
        return true;
    });
    end->findChild<QPushButton*>(QStringLiteral("pbKal"))->click();
    EXPECT_TRUE(QTest::qWaitFor([&checkTitle] { return !checkTitle.isEmpty(); }, 2000));
    EXPECT_EQ(checkTitle.toStdString(), GetText(kTextCalibrationCheckCaption));
    EXPECT_EQ(window->runningRecord().GetOffTimeNach(), 0.0);
    answers.answerWith({});

    auto* done = end->findChild<QPushButton*>(QStringLiteral("pbDone"));
    end->findChild<QLineEdit*>(QStringLiteral("edPW"))->setText(QStringLiteral("Abcd"));
    end->findChild<QLineEdit*>(QStringLiteral("edPW2"))->setText(QStringLiteral("Abcd"));
    auto* skip = end->findChild<SelBoxPanel*>(QStringLiteral("pbNoCal"));
    QTest::mouseClick(skip, Qt::LeftButton, {}, QPoint(skip->height() / 2, skip->height() / 2));
    EXPECT_FALSE(done->isVisible());
    end->findChild<QLineEdit*>(QStringLiteral("edPW"))->setText(QStringLiteral("Abcde"));
    end->findChild<QLineEdit*>(QStringLiteral("edPW2"))->setText(QStringLiteral("aBCDE"));
    ASSERT_TRUE(done->isVisible());
    answers.preferButton(QString::fromStdString(GetText(1143)));  // skip the check
    done->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return window->runController().Phase() == RunPhase::Idle; }, 5000));
    EXPECT_EQ(window->endDialog(), nullptr);
    EXPECT_TRUE(asked(GetText(162)));

    std::vector<std::filesystem::path> records;
    for (const auto& entry : std::filesystem::directory_iterator(userPfad())) {
        if (entry.path().extension() == ".dzm") {
            records.push_back(entry.path());
        }
    }
    ASSERT_EQ(records.size(), 1u);
    // The user learns where the file went: in the event list and the status bar.
    const QString file = QString::fromStdString(records[0].string());
    ASSERT_FALSE(window->rightColumn().events().Events().isEmpty());
    EXPECT_TRUE(window->rightColumn().events().Events().front().endsWith(file));
    EXPECT_TRUE(window->statusBarPanel().StatusText(1).endsWith(file));
    SystemClock clock;
    TDaten record(clock);
    ScriptedFileDialogs withoutPassword;
    EXPECT_NE(LoadFromFile(record, records[0].string(), LoadMode::Header, withoutPassword),
              LoadResult::Succeeded);
    ScriptedFileDialogs withPassword;
    withPassword.addPassword(std::string("Abcde"));
    EXPECT_EQ(LoadFromFile(record, records[0].string(), LoadMode::Full, withPassword), LoadResult::Succeeded);
    endSession();
}

// A generator measurement of tone bursts (4 s on, 4 s off) at one value record a second: the
// graph below the value fields follows the running record. With $DEZIMO_SHOT_DIR set it measures
// longer and saves the window at 1920x1080 and 1280x720 in both layouts.
TEST_F(MainWindowTest, TheGraphFollowsTheRunningMeasurement) {
    writeFile(settingsFile(), std::string(kNoReminders) + "InputSignal=burst:1000:-10:4000:4000\n");
    writeReadyEventData(2, 1);
    open();
    window->resize(1920, 1080);
    const Status started = window->runController().aFreeStart();
    ASSERT_TRUE(started.ok()) << started.error() << " | " << questions.join("|").toStdString();
    const QString shots = qEnvironmentVariable("DEZIMO_SHOT_DIR");
    const int records = shots.isEmpty() ? 4 : 45;
    LeqGraphPanel& graph = window->valueFields().graph();
    ASSERT_TRUE(QTest::qWaitFor([&] { return graph.hDraw().GetGraphStatus().total >= records; },
                                (records + 10) * 1000));
    const GraphStatus status = graph.hDraw().GetGraphStatus();
    EXPECT_EQ(status.status, GraphMode::Follow);
    EXPECT_EQ(status.showStart, 0);
    EXPECT_EQ(status.showEnd, status.total);
    EXPECT_EQ(status.bmSize, graph.bitmap().width());
    int leqPixels = 0;
    const QRgb leq = ColorFromBgr(GraphSettings{}.colourLeq).rgb();
    for (int y = 0; y < graph.bitmap().height(); ++y) {
        for (int x = 0; x < graph.bitmap().width(); ++x) {
            leqPixels += graph.bitmap().pixel(x, y) == leq ? 1 : 0;
        }
    }
    EXPECT_GT(leqPixels, 0);

    if (!shots.isEmpty()) {
        QDir().mkpath(shots);
        for (const int layout : {kLayoutSunny, kLayoutDark}) {
            SetDisplayColors(layout, true);
            for (const QSize size : {QSize(1920, 1080), QSize(1280, 720)}) {
                window->resize(size);
                QApplication::processEvents();
                const QString name = QStringLiteral("main-%1x%2-%3.png")
                                         .arg(size.width())
                                         .arg(size.height())
                                         .arg(layout == kLayoutSunny ? "sunny" : "dark");
                EXPECT_TRUE(window->grab().save(QDir(shots).filePath(name)));
            }
        }
    }
    endSession();
}

// The loudest-place search with an output for the test signal (ALSA's "null" PCM): the test
// signal's controls take the peak display's place, a click on the switch makes the signal
// audible, levels from anywhere show on them, and command 18 is taken only while the search or
// the correction dialog runs.
TEST_F(MainWindowTest, TheSearchPlaysTheTestSignalThroughItsControlsAndCommand18IsGated) {
    writeFile(settingsFile(), std::string(kNoReminders) + "WaveOutName=null\n");
    writeReadyEventData();
    open();
    RightColumn& column = window->rightColumn();
    TestSignalPanel& controls = column.testSignal();
    const auto send = [this](int code, int arg) {
        CommandEvent command(code, arg);
        QCoreApplication::sendEvent(window.get(), &command);
    };
    const auto signalOn = [this] {
        return window->testSignalControl() && window->testSignalControl()->SignalOn();
    };
    const auto webStatus = [this] { return window->publishedWebState()->statusMessung; };

    send(kCmdTestSignalSwitch, 1);  // no search, no correction dialog
    EXPECT_FALSE(signalOn());
    EXPECT_FALSE(controls.isVisible());
    EXPECT_EQ(webStatus(), kWebStatusIdle);

    action("lsMic")->trigger();
    ASSERT_TRUE(controls.isVisible());
    EXPECT_FALSE(column.peak().isVisible());
    EXPECT_EQ(column.meter().contextMenuPolicy(), Qt::CustomContextMenu);  // the level menu
    ASSERT_TRUE(window->testSignalControl()->OutputRunning());
    EXPECT_TRUE(controls.OutputRunning());
    EXPECT_FALSE(controls.SignalOn());
    EXPECT_EQ(controls.LevelDb(), -60);
    EXPECT_EQ(webStatus(), kWebStatusSearch);

    const QRect sw = controls.SwitchRect();
    QTest::mouseClick(&controls, Qt::LeftButton, {}, QPoint(sw.right() - sw.width() / 4, sw.center().y()));
    ASSERT_TRUE(QTest::qWaitFor(signalOn, 2000));
    EXPECT_TRUE(controls.SignalOn());
    EXPECT_EQ(webStatus(), kWebStatusSearchWithSignal);
    if (const QString shots = qEnvironmentVariable("DEZIMO_SHOT_DIR"); !shots.isEmpty()) {
        QDir().mkpath(shots);
        window->resize(1280, 720);
        for (const char* language : {"Deutsch1", "English1"}) {
            action(language)->trigger();
            for (const int layout : {kLayoutSunny, kLayoutDark}) {
                SetDisplayColors(layout, true);
                QApplication::processEvents();
                const QString name = QStringLiteral("search-%1-%2.png")
                                         .arg(QString::fromLatin1(language).left(2).toLower(),
                                              layout == kLayoutSunny ? "sunny" : "dark");
                EXPECT_TRUE(window->grab().save(QDir(shots).filePath(name)));
            }
        }
    }

    // Command 19 (browsers, the meter's menu) and the arrows: the output's level, and the
    // controls follow through code 16.
    struct Level {
        int sent;
        int level;
    };
    for (const Level l : {Level{-30, -30}, Level{-100, -80}, Level{5, 0}}) {
        send(kCmdTestSignalLevel, l.sent);
        EXPECT_EQ(window->testSignalControl()->LevelDb(), l.level) << l.sent;
        EXPECT_TRUE(QTest::qWaitFor([&] { return controls.LevelDb() == l.level; }, 2000)) << l.sent;
    }
    const QRect arrows = controls.ArrowFieldRect();
    QTest::mouseClick(&controls, Qt::LeftButton, {}, QPoint(arrows.left() + 5, arrows.center().y()));
    EXPECT_TRUE(QTest::qWaitFor([this] { return window->testSignalControl()->LevelDb() == -1; }, 2000));

    send(kCmdTestSignalSwitch, 0);
    EXPECT_FALSE(signalOn());
    EXPECT_EQ(webStatus(), kWebStatusSearch);
    send(kCmdTestSignalSwitch, 1);
    EXPECT_TRUE(signalOn());

    // The end of the search closes the output; command 18 is refused again.
    action("lsMic")->trigger();
    EXPECT_FALSE(window->testSignalControl()->OutputRunning());
    EXPECT_FALSE(signalOn());
    EXPECT_FALSE(controls.isVisible());
    EXPECT_TRUE(column.peak().isVisible());
    EXPECT_EQ(webStatus(), kWebStatusIdle);
    send(kCmdTestSignalSwitch, 1);
    EXPECT_FALSE(signalOn());

    // The correction dialog opens the output too and takes command 18 while it runs.
    bool onInDialog = false;
    answers.answerWith([&](QDialog* dialog) {
        if (qobject_cast<TKorrektur*>(dialog) == nullptr) {
            return false;
        }
        send(kCmdTestSignalSwitch, 1);
        onInDialog = signalOn();
        dialog->reject();
        return true;
    });
    action("aGetKorr")->trigger();
    EXPECT_TRUE(onInDialog);
    EXPECT_FALSE(signalOn());

    // A measurement ends a running search first: the test signal never plays into it.
    answers.answerWith({});
    action("lsMic")->trigger();
    send(kCmdTestSignalSwitch, 1);
    ASSERT_TRUE(signalOn());
    const Status started = window->runController().aFreeStart();
    ASSERT_TRUE(started.ok()) << started.error();
    EXPECT_FALSE(window->isFindPeak());
    EXPECT_FALSE(window->testSignalControl()->OutputRunning());
    EXPECT_FALSE(signalOn());
    send(kCmdTestSignalSwitch, 1);
    EXPECT_FALSE(signalOn());
    EXPECT_EQ(webStatus(), kWebStatusMeasuring);
    endSession();
}

// Browsers see the operating status 6 while a modal dialog of the window is open, and the status
// before once it closed.
TEST_F(MainWindowTest, TheWebStatusSaysAnotherDialogWhileOneIsOpen) {
    writeFile(settingsFile(), std::string(kNoReminders) + "WaveOutName=null\n");
    writeReadyEventData();
    open();
    const auto webStatus = [this] { return window->publishedWebState()->statusMessung; };
    struct Case {
        const char* action;
        bool search;
        int before;
    };
    for (const Case c : {Case{"miDaten", false, kWebStatusIdle}, Case{"miDaten", true, kWebStatusSearch},
                         Case{"AbgebrocheneMessungwiederherstellen1", false, kWebStatusIdle}}) {
        SCOPED_TRACE(c.action);
        if (c.search != window->isFindPeak()) {
            action("lsMic")->trigger();
        }
        EXPECT_EQ(webStatus(), c.before);
        int whileOpen = -1;
        answers.answerWith([&](QDialog* dialog) {
            whileOpen = webStatus();
            dialog->reject();
            return true;
        });
        action(c.action)->trigger();
        EXPECT_EQ(whileOpen, kWebStatusOtherDialog);
        EXPECT_EQ(webStatus(), c.before);
    }
    endSession();
}

}  // namespace
}  // namespace dezimo
