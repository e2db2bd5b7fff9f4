// The main window's side of the options dialog, built in the test process on the offscreen
// platform in a temporary home: OK saves the settings file and Default.dzm at once and remembers
// the tab, Cancel writes nothing, "reset all settings" answered with "Abbruch" changes nothing,
// and the network strip's address text opens the communication tab.

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "app/control/RunController.h"
#include "app/ui/NetworkStrip.h"
#include "app/ui/TDZProMaster.h"
#include "app/ui/options/TdzpOptionen.h"
#include "common/Clock.h"
#include "data/DzmFile.h"
#include "data/FileDialogPort.h"
#include "data/TDaten.h"
#include "display/ui/DrawnButton.h"
#include "display/ui/SelBoxPanel.h"
#include "display/ui/TTMessage.h"
#include "display/ui/UiScale.h"
#include "display_ui/GuiTestSupport.h"
#include "settings/TemporaryHome.h"
#include "texts/TextIds.h"

namespace dezimo {
namespace {

using test::readFile;
using test::TemporaryHome;
using test::writeFile;

// open() writes this ahead of each test's own settings lines, so both keys are false in every run.
constexpr const char* kNoReminders = "kalErinnern=false\noffErinnern=false\n";

// Answers the windows that open while the window runs: the options dialog through the test's
// handler (once per opening), a message window with the button of the chosen caption, every
// other dialog by closing it.
class Answers {
public:
    // Polls every 20 ms. The timer fires while a triggered action waits inside a modal dialog's
    // event loop, which is how the dialogs get answered.
    Answers() {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { answer(); });
        m_timer.start(20);
    }
    // Called once for each options dialog. Without a handler the options dialog is neither
    // answered nor rejected.
    std::function<void(TdzpOptionen&)> onOptions;
    // Compared with the DrawnButton captions. A message window with no matching visible button is
    // rejected like any other dialog.
    QString messageButton;

private:
    void answer() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QDialog*>(widget);
            if (dialog == nullptr || !dialog->isVisible()) {
                continue;
            }
            if (auto* options = qobject_cast<TdzpOptionen*>(dialog)) {
                // m_handled stops the handler from running again on the same dialog at every later
                // tick while that dialog is still visible.
                if (options != m_handled && onOptions) {
                    m_handled = options;
                    onOptions(*options);
                }
                continue;
            }
            if (qobject_cast<TTMessage*>(dialog) != nullptr) {
                for (DrawnButton* button : dialog->findChildren<DrawnButton*>()) {
                    if (button->caption() == messageButton && button->isVisible()) {
                        QTest::mouseClick(button, Qt::LeftButton);
                        // One click per tick; the other dialogs wait for the next tick.
                        return;
                    }
                }
            }
            dialog->reject();
        }
    }

    QTimer m_timer;
    // Because it becomes null on deletion, a new dialog created at the same address is not taken
    // for the handled one.
    QPointer<TdzpOptionen> m_handled;  // null again once that dialog has gone
};

class OptionsMainWindowTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        SetCurrentLang(kLangGerman);
    }
    void TearDown() override {
        // Ends the session and waits up to 10 s for the window to hide before destroying it. It is
        // destroyed before home, which is declared earlier.
        if (window) {
            window->endSession(QStringLiteral("test"));
            EXPECT_TRUE(QTest::qWaitFor([this] { return !window->isVisible(); }, 10000));
            window.reset();
        }
    }

    // All three paths lie inside the temporary home, so nothing is written outside it.
    std::filesystem::path basisPfad() const { return home.root() / ".local/share/Dezimo_2026"; }
    std::filesystem::path settingsFile() const { return home.root() / ".config/Varo Soft/Dezimo2026.conf"; }
    std::filesystem::path defaultRecord() const { return basisPfad() / "Default.dzm"; }

    void open(const std::string& settings) {
        // Written before the window is built, so startup reads these settings.
        writeFile(settingsFile(), std::string(kNoReminders) + settings);
        StartupArguments arguments;
        arguments.welcomeMs = 0;
        window = std::make_unique<TDZProMaster>(arguments);
        window->show();
        window->startUp();
        // Fatal only within open; the test itself goes on after a failed wait.
        ASSERT_TRUE(QTest::qWaitFor([this] { return window->startUpDone(); }, 10000));
    }
    void trigger(const char* action) {
        QAction* item = window->findChild<QAction*>(QString::fromLatin1(action));
        ASSERT_NE(item, nullptr) << action;
        ASSERT_TRUE(item->isEnabled()) << action;
        // Handlers and answers run from the Answers timer while this call waits.
        item->trigger();  // returns once the dialog or question has been answered
    }
    std::unique_ptr<TDaten> savedEventData() const {
        // Static, so it lives as long as any record made here.
        static SystemClock clock;
        auto record = std::make_unique<TDaten>(clock);
        ScriptedFileDialogs dialogs;
        EXPECT_EQ(LoadFromFile(*record, defaultRecord().string(), LoadMode::Header, dialogs), LoadResult::Succeeded);
        return record;
    }
    // Unlike the fixture's click in OptionsDialogTest, no tab is shown first; the click goes to
    // the panel's centre as it is.
    static void click(TdzpOptionen& dialog, const char* name) {
        auto* check = dialog.findChild<SelBoxPanel*>(QString::fromLatin1(name));
        ASSERT_NE(check, nullptr) << name;
        QTest::mouseClick(check, Qt::LeftButton, {}, check->rect().center());
    }

    TemporaryHome home;
    Answers answers;
    std::unique_ptr<TDZProMaster> window;
};

TEST_F(OptionsMainWindowTest, OkSavesAtOnceAndTheNextOpeningShowsTheTabLastConfirmed) {
    open("");
    int statusWhileOpen = -1;
    answers.onOptions = [&](TdzpOptionen& dialog) {
        // Read while the dialog is open, to compare with the status after it closes.
        statusWhileOpen = window->runController().statusMessung();
        // The tab shown at confirmation is the one the next opening must show.
        dialog.showTab(2);
        click(dialog, "cbShowProgress");
        auto* interval = dialog.findChild<QComboBox*>(QStringLiteral("cbInterval"));
        // Item data 10 is chosen; it must reach both the saved Default.dzm and the window's event
        // data.
        interval->setCurrentIndex(interval->findData(10));
        QTest::keyClick(&dialog, Qt::Key_Return);
    };
    trigger("Optionen1");
    EXPECT_EQ(statusWhileOpen, kStatusMessungLogo);
    EXPECT_EQ(window->runController().statusMessung(), kStatusMessungIdle);
    EXPECT_EQ(window->optionsDialog(), nullptr);
    // Written at once, not only at exit.
    EXPECT_NE(readFile(settingsFile()).find("showProgress=false"), std::string::npos);
    EXPECT_EQ(savedEventData()->GetDrawInterval(), 10);
    EXPECT_EQ(window->eventData().GetDrawInterval(), 10);

    int shownTab = -1;
    answers.onOptions = [&](TdzpOptionen& dialog) {
        // The tab current when the dialog first reaches the handler is the one it opened on.
        shownTab = dialog.currentTab();
        dialog.reject();
    };
    trigger("Optionen1");
    EXPECT_EQ(shownTab, 2);
}

TEST_F(OptionsMainWindowTest, CancelWritesNothing) {
    open("AEMode=3\n");
    const std::string settingsBefore = readFile(settingsFile());
    // Startup may or may not have written Default.dzm, so both cases are compared.
    const bool recordExisted = std::filesystem::exists(defaultRecord());
    const std::string recordBefore = recordExisted ? readFile(defaultRecord()) : std::string();
    answers.onOptions = [&](TdzpOptionen& dialog) {
        click(dialog, "cbShowProgress");
        click(dialog, "cbTsUse");
        QTest::keyClick(&dialog, Qt::Key_Escape);
    };
    trigger("Optionen1");
    EXPECT_EQ(readFile(settingsFile()), settingsBefore);
    EXPECT_EQ(std::filesystem::exists(defaultRecord()), recordExisted);
    if (recordExisted) {
        EXPECT_EQ(readFile(defaultRecord()), recordBefore);
    }
    EXPECT_EQ(window->runController().statusMessung(), kStatusMessungIdle);
}

TEST_F(OptionsMainWindowTest, ResetAllAnsweredWithAbbruchChangesNothingAndZuruecksetzenResets) {
    {
        // The clock and record exist only in this block, so they are gone before the window opens.
        SystemClock clock;
        TDaten record(clock);
        record.SetDrawInterval(10);
        record.SetKorrArt(2);
        // The data folder does not exist yet in a fresh home.
        std::filesystem::create_directories(basisPfad());
        ASSERT_TRUE(SaveToFile(record, defaultRecord().string(), "").ok());
    }
    open("AEMode=4\nBlinkMode=3\n");
    const std::string settingsBefore = readFile(settingsFile());
    const std::string recordBefore = readFile(defaultRecord());

    // Answers the reset question with the Cancel caption.
    answers.messageButton = UiText(kTextCancel);
    trigger("miResetAll");
    EXPECT_EQ(readFile(settingsFile()), settingsBefore);
    EXPECT_EQ(readFile(defaultRecord()), recordBefore);
    EXPECT_EQ(window->eventData().GetDrawInterval(), 10);

    answers.messageButton = UiText(kTextReset);
    trigger("miResetAll");
    const std::string settingsAfter = readFile(settingsFile());
    // The file held AEMode=4 and BlinkMode=3, so these lines show a reset to other values.
    EXPECT_NE(settingsAfter.find("AEMode=2"), std::string::npos) << settingsAfter;
    EXPECT_NE(settingsAfter.find("BlinkMode=0"), std::string::npos) << settingsAfter;
    EXPECT_EQ(savedEventData()->GetKorrArt(), -1);  // the event data record re-initialised
}

TEST_F(OptionsMainWindowTest, TheNetworkStripsAddressOpensTheCommunicationTab) {
    open("");
    NetworkStrip* strip = &window->networkStrip();
    ASSERT_TRUE(strip->onAddressClicked);
    int shownTab = -1;
    answers.onOptions = [&](TdzpOptionen& dialog) {
        shownTab = dialog.currentTab();
        dialog.reject();
    };
    // Calls the strip's handler with the strip's top-left corner in screen coordinates, as a click
    // on the address would.
    strip->onAddressClicked(strip->mapToGlobal(QPoint(0, 0)));
    EXPECT_EQ(shownTab, TDZProMaster::kOptionsTabCommunication);
}

}  // namespace
}  // namespace dezimo
