// The audio configuration dialog and the audio information window on the offscreen platform: the
// dialog's choices applied, stored and shown again by the next dialog, its confirm button only for
// a complete choice, and the information window of the main window with its way into the dialog
// (screenshots in both languages into $DEZIMO_SHOT_DIR when it is set).

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "app/control/Readiness.h"
#include "app/control/RunController.h"
#include "app/startup/AudioChoice.h"
#include "app/ui/TDZProMaster.h"
#include "app/ui/TIOSelect.h"
#include "display/ui/StatusBarPanel.h"
#include "display/ui/TinfoWindow.h"
#include "engine/SampleRings.h"
#include "settings/TemporaryHome.h"
#include "tests/app_ui/DialogShot.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

using test::TemporaryHome;
using test::writeFile;

// Two of the three ALSA entries have the first flag set, which matches the two entries the input
// box lists. JACK offers two capture and two playback ports at 48000. PulseAudio offers a
// one-channel source, a two-channel source and one sink.
AudioDeviceOffer offer() {
    AudioDeviceOffer o;
    o.alsa = {{"hw:CARD=A,DEV=0", "USB Audio A", true, true},
              {"dmix", "Mixer", false, true},
              {"hw:CARD=B,DEV=0", "USB Audio B", true, false}};
    o.jack = audio::JackServerInfo{"default",
                                   48000,
                                   1024,
                                   {{"system:capture_1", true}, {"system:capture_2", true}},
                                   {{"system:playback_1", true}, {"system:playback_2", true}}};
    o.pulse = audio::PulseServerInfo{"pulse",
                                     "mic",
                                     {{"mono", "Headset", 1, 48000}, {"mic", "Line In", 2, 48000}},
                                     {{"out", "Speakers", 2, 48000}}};
    return o;
}

// Looks a widget up by object name. If the name is missing, the test records a failure and gets
// nullptr back, which callers use directly.
template <typename T>
T* child(QWidget& parent, const char* name) {
    T* found = parent.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// findData gives -1 for an absent value, and setCurrentIndex(-1) leaves the box with no current
// item.
void choose(QComboBox* combo, const QVariant& data) {
    combo->setCurrentIndex(combo->findData(data));
}

using test::saveShot;

TEST(AudioDialog, ChoicesAreStoredAndShownAgainByTheNextDialog) {
    SetCurrentLang(kLangGerman);
    TemporaryHome home;
    DezimoSettings settings = defaultSettings(home.root());
    const AudioDeviceOffer devices = offer();
    const auto rescan = [&] { return devices; };
    {
        // The scope destroys the first dialog before the settings are read back, so the second
        // dialog sees only what was stored.
        TIOSelect dialog(nullptr, devices, choiceFromSettings(settings.audio, devices), true, rescan);
        // Opens on ALSA with the first PCM that records; two microphones name the measuring side.
        EXPECT_TRUE(child<QRadioButton>(dialog, "mode0")->isChecked());
        EXPECT_EQ(child<QComboBox>(dialog, "cbSelIO")->count(), 2);
        EXPECT_EQ(child<QComboBox>(dialog, "cbWaveOut")->itemText(0), QString::fromStdString(GetText(1139)));
        EXPECT_EQ(child<QComboBox>(dialog, "cbZuordnung")->currentText(),
                  QString::fromStdString(GetText(43)));
        // The default choice is complete, so the confirm button starts out visible.
        EXPECT_TRUE(dialog.confirmVisible());

        choose(child<QComboBox>(dialog, "cbSelIO"), QStringLiteral("hw:CARD=B,DEV=0"));
        choose(child<QComboBox>(dialog, "cbWaveOut"), QStringLiteral("dmix"));
        child<QComboBox>(dialog, "cbZuordnung")->setCurrentIndex(0);
        // JACK with both microphones on one port cannot be confirmed.
        QTest::mouseClick(child<QRadioButton>(dialog, "mode1"), Qt::LeftButton);
        // Input 1 for both microphones hides the confirm button; moving the second microphone to
        // input 0 makes the choice complete again.
        choose(child<QComboBox>(dialog, "cbASIOInput"), 1);
        choose(child<QComboBox>(dialog, "cbASIOInputV"), 1);
        EXPECT_FALSE(dialog.confirmVisible());
        choose(child<QComboBox>(dialog, "cbASIOInputV"), 0);
        EXPECT_TRUE(dialog.confirmVisible());
        choose(child<QComboBox>(dialog, "cbASIOOut"), 1);
        // PulseAudio: a mono source cannot serve two microphones.
        QTest::mouseClick(child<QRadioButton>(dialog, "mode2"), Qt::LeftButton);
        // An index of -1 means the one-channel source "mono" is not offered at all.
        EXPECT_EQ(child<QComboBox>(dialog, "cbInWas")->findData(QStringLiteral("mono")), -1);
        child<QComboBox>(dialog, "cbWasZuordnung")->setCurrentIndex(0);
        // Switches back to JACK before applying, so JACK is the stored mode; the reread dialog
        // opens with mode1 checked.
        QTest::mouseClick(child<QRadioButton>(dialog, "mode1"), Qt::LeftButton);

        // An empty optional is expected here: applying a complete choice to the audio settings
        // must give no value back.
        ASSERT_FALSE(
            applyAudioChoice(dialog.choice(), true, true, dialog.offer(), settings.audio).has_value());
        // The settings are written to a file in the temporary home and then read through a
        // separate store, so the round trip goes through the file.
        SettingsStore store(home.root() / "Dezimo2026.conf");
        storeSettings(settings, store);
        ASSERT_TRUE(store.save().ok());
    }
    SettingsStore reread(home.root() / "Dezimo2026.conf");
    ASSERT_TRUE(reread.load().ok());
    const AudioSettings audio = loadSettings(reread, home.root()).audio;
    TIOSelect dialog(nullptr, devices, choiceFromSettings(audio, devices), true, rescan);
    EXPECT_TRUE(child<QRadioButton>(dialog, "mode1")->isChecked());
    EXPECT_EQ(child<QComboBox>(dialog, "cbSelIO")->currentData(), QStringLiteral("hw:CARD=B,DEV=0"));
    EXPECT_EQ(child<QComboBox>(dialog, "cbWaveOut")->currentData(), QStringLiteral("dmix"));
    EXPECT_EQ(child<QComboBox>(dialog, "cbZuordnung")->currentIndex(), 0);
    EXPECT_EQ(child<QComboBox>(dialog, "cbASIOInput")->currentData(), 1);
    EXPECT_EQ(child<QComboBox>(dialog, "cbASIOInputV")->currentData(), 0);
    EXPECT_EQ(child<QComboBox>(dialog, "cbASIOOut")->currentData(), 1);
    EXPECT_EQ(child<QComboBox>(dialog, "cbWasZuordnung")->currentIndex(), 0);
    EXPECT_FALSE(child<QCheckBox>(dialog, "cb96")->isEnabled());  // the server runs at 48000
}

TEST(AudioDialog, ScreenshotsInBothLanguages) {
    for (const int lang : {kLangGerman, kLangEnglish}) {
        SetCurrentLang(lang);
        const std::string suffix = lang == kLangGerman ? "-de" : "-en";
        const AudioDeviceOffer devices = offer();
        AudioSettings audio;
        for (const int mode : {kIoModeAlsa, kIoModeJack, kIoModePulse}) {
            audio.ioMode = mode;
            TIOSelect dialog(nullptr, devices, choiceFromSettings(audio, devices), true,
                             [&] { return devices; });
            dialog.show();
            dialog.adjustSize();
            // After adjustSize, the dialog must be at least as wide as its minimum size hint in
            // each mode and language.
            EXPECT_GE(dialog.width(), dialog.minimumSizeHint().width());
            saveShot(dialog, "audio-dialog-" + std::to_string(mode) + suffix);
        }
    }
}

// Starts the whole main window in a temporary home for each test and ends its session afterwards.
class AudioInfoWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetCurrentLang(kLangGerman);
        // The file is written before the window is created, so start-up reads these two keys as
        // false.
        writeFile(home.root() / ".config/Varo Soft/Dezimo2026.conf",
                  "kalErinnern=false\noffErinnern=false\n");
        // A fresh configuration opens the basic settings after the start-up: confirmed as they stand.
        QObject::connect(&firstStartAnswer, &QTimer::timeout, [] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* dialog = qobject_cast<QDialog*>(widget);
                    dialog != nullptr && dialog->isVisible() &&
                    dialog->objectName() == QLatin1String("Grundeinstellung")) {
                    dialog->accept();
                }
            }
        });
        firstStartAnswer.start(20);
        StartupArguments arguments;
        // A zero welcome time keeps start-up from waiting before startUpDone can become true.
        arguments.welcomeMs = 0;
        window = std::make_unique<TDZProMaster>(arguments);
        window->show();
        window->startUp();
        // Start-up is asynchronous, so the test waits up to 10 s for it to finish before any test
        // body runs.
        ASSERT_TRUE(QTest::qWaitFor([this] { return window->startUpDone(); }, 10000));
    }
    void TearDown() override {
        // The session is ended and the window is waited on until hidden, and only then destroyed.
        // The temporary home, declared first, is destroyed after the window.
        window->endSession(QStringLiteral("test"));
        ASSERT_TRUE(QTest::qWaitFor([this] { return !window->isVisible(); }, 10000));
        window.reset();
    }

    // Gives the first visible top-level information window, or nullptr when none is shown.
    TinfoWindow* infoWindow() const {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* info = qobject_cast<TinfoWindow*>(widget); info != nullptr && info->isVisible()) {
                return info;
            }
        }
        return nullptr;
    }

    TemporaryHome home;
    QTimer firstStartAnswer;
    std::unique_ptr<TDZProMaster> window;
};

TEST_F(AudioInfoWindowTest, ShowsTheInputAndLeadsIntoTheDialogWhichRestartsTheInput) {
    for (const int lang : {kLangGerman, kLangEnglish}) {
        SetCurrentLang(lang);
        // The action is found by object name and opens the information window; it is triggered
        // once per language.
        window->findChild<QAction*>(QStringLiteral("Soundkarten1"))->trigger();
        TinfoWindow* info = infoWindow();
        ASSERT_NE(info, nullptr);
        EXPECT_FALSE(info->leftButtonRect().isEmpty());  // "Audioeinstellung": no measurement runs
        saveShot(*info, std::string("audio-info") + (lang == kLangGerman ? "-de" : "-en"));
    }

    // The button leads into the dialog; after a cancel (and, on a machine without a PCM that
    // records, the message that there is no sound card) the input runs again.
    bool dialogOpened = false;
    QTimer closer;
    // Every 50 ms, rejects whatever dialog is visible, the audio dialog or a message before it,
    // and notes whether an audio dialog was among them.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QDialog*>(widget); dialog != nullptr && dialog->isVisible()) {
                dialogOpened = dialogOpened || qobject_cast<TIOSelect*>(dialog) != nullptr;
                dialog->reject();
            }
        }
    });
    closer.start(50);
    // Clicks the centre of the left button, which, with no measurement running, leads into the
    // audio dialog.
    QTest::mouseClick(infoWindow(), Qt::LeftButton, {}, infoWindow()->leftButtonRect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogOpened; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // Status field 2 shows the running input; on a timeout the field's text is printed.
            return window->statusBarPanel().StatusText(2).contains(QStringLiteral("pink noise at -30 dBFS"));
        },
        5000))
        << window->statusBarPanel().StatusText(2).toStdString();
}

}  // namespace
}  // namespace dezimo
