// The program entry of the desktop program `dezimo`: the command line, one instance per user,
// the language, the colour layout, the splash window, the main window and the message loop.

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QSessionManager>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/startup/StartupArguments.h"
#include "app/ui/SessionSignals.h"
#include "app/ui/SingleInstance.h"
#include "app/ui/SplashWindow.h"
#include "app/ui/TDZProMaster.h"
#include "display/StartupLanguage.h"
#include "display/ui/DisplayLayout.h"
#include "settings/SettingsLocation.h"
#include "settings/SettingsStore.h"
#include "texts/TextTable.h"

namespace {

constexpr int kExitUsage = 2;

// The picture of the screen for --screenshot: the whole screen where the platform can grab it,
// else the main window.
void saveScreenshot(const QString& file, QWidget& window) {
    QPixmap picture;
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        picture = screen->grabWindow(0);
    }
    if (picture.isNull()) {
        picture = window.grab();
    }
    if (!picture.save(file)) {
        std::fprintf(stderr, "dezimo: cannot save the screenshot to %s\n", file.toLocal8Bit().constData());
    }
}

int usageError(const std::string& error) {
    std::fprintf(stderr, "dezimo: %s\n%s", error.c_str(), dezimo::startupUsage());
    return kExitUsage;
}

// The answers that need no window system: --help, and an unknown or malformed long option.
// Qt's own options (single dash, some with a value) are left to QApplication, which takes them
// out of argv; everything is classified again after that.
std::optional<int> answerWithoutDisplay(int argc, char** argv) {
    std::vector<std::string> longOptions;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(dezimo::startupUsage(), stdout);
            return 0;
        }
        if (arg.starts_with("--")) {
            longOptions.push_back(arg);
        }
    }
    const dezimo::Result<dezimo::StartupArguments> checked = dezimo::classifyArguments(longOptions, {});
    if (!checked) {
        return usageError(checked.error());
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    if (const std::optional<int> exitCode = answerWithoutDisplay(argc, argv)) {
        return *exitCode;
    }
    QApplication app(argc, argv);  // takes Qt's own options (-platform, ...) out of argv
    QApplication::setApplicationName(QStringLiteral("dezimo"));
    QApplication::setDesktopFileName(QStringLiteral("dezimo"));

    std::vector<std::string> args(argv + 1, argv + argc);
    const dezimo::Result<dezimo::StartupArguments> arguments =
        dezimo::classifyArguments(args, QDir::currentPath().toStdString());
    if (!arguments) {
        return usageError(arguments.error());
    }

    // The end of the session may come at any time from now on.
    dezimo::SessionSignals sessionSignals;

    // 1. One instance: a later start brings the running one to the front and ends.
    dezimo::SingleInstance instance;
    switch (instance.claim()) {
        case dezimo::SingleInstance::Role::HandedOver:
            return 0;
        case dezimo::SingleInstance::Role::Failed:
            std::fprintf(stderr, "dezimo: %s; going on without the single-instance check\n",
                         instance.errorText().toLocal8Bit().constData());
            break;
        case dezimo::SingleInstance::Role::First:
            break;
    }

    // 2. Language and layout from the settings; 3. the colours of the layout.
    dezimo::SettingsStore early(dezimo::settingsFile(dezimo::settingsFolder()));
    (void)early.load();
    const std::optional<int> storedLang =
        early.contains("Lang") ? std::optional<int>(early.readInteger("Lang", dezimo::kLangUnset))
                               : std::nullopt;
    dezimo::SetCurrentLang(
        dezimo::ChooseStartupLanguage(storedLang, dezimo::LocaleEnvironment::FromProcess()));
    dezimo::SetDisplayColors(early.readInteger("DisplayLayout", dezimo::kDefaultLayout), true);

    // 4. The splash window; 5. the main window.
    auto splash = std::make_unique<dezimo::SplashWindow>();
    splash->showAndPaint();
    auto window = std::make_unique<dezimo::TDZProMaster>(arguments.value());
    QObject::connect(&instance, &dezimo::SingleInstance::raiseRequested, window.get(),
                     &dezimo::TDZProMaster::bringToFront);
    QObject::connect(
        &sessionSignals, &dezimo::SessionSignals::sessionEnding, window.get(),
        [&window](int signalNumber) { window->endSession(QStringLiteral("signal %1").arg(signalNumber)); });
    sessionSignals.deliver();
#if QT_CONFIG(sessionmanager)
    QObject::connect(&app, &QGuiApplication::commitDataRequest, window.get(),
                     &dezimo::TDZProMaster::commitData, Qt::DirectConnection);
#endif
    window->show();
    splash.reset();

    if (const std::optional<int> quitAfter = arguments.value().quitAfterMs) {
        const std::optional<std::filesystem::path> screenshot = arguments.value().screenshot;
        QTimer::singleShot(*quitAfter, window.get(), [&window, screenshot] {
            if (screenshot) {
                saveScreenshot(QString::fromStdString(screenshot->string()), *window);
            }
            window->endSession(QStringLiteral("--quit-after-ms"));
        });
    }

    window->startUp();
    const int result = QApplication::exec();
    window.reset();  // the orderly destruction
    return result;
}
