#include "app/ui/TDZProMaster.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QSessionManager>
#include <QShortcut>
#include <QSocketNotifier>
#include <cmath>
#include <cstdio>
#include <utility>

#include "app/control/CommandCodes.h"
#include "app/control/EnginePorts.h"
#include "app/control/LevelOffsets.h"
#include "app/control/RunController.h"
#include "app/control/RunEngineSettings.h"
#include "app/control/RunTexts.h"
#include "app/startup/AudioControl.h"
#include "app/startup/CheckReminder.h"
#include "app/startup/CloseRequest.h"
#include "app/startup/PowerSupply.h"
#include "app/startup/PresetArgument.h"
#include "app/startup/SettingsMigration.h"
#include "app/startup/TestSignalControl.h"
#include "app/ui/LogindSession.h"
#include "app/ui/MainValueFields.h"
#include "app/ui/ProgramMessages.h"
#include "app/ui/ProgramRunSteps.h"
#include "app/ui/QtCommandSink.h"
#include "app/ui/RightColumn.h"
#include "app/ui/SplashWindow.h"
#include "app/ui/TEndOfMeasurement.h"
#include "data/DzmFile.h"
#include "data/DzmImage.h"
#include "display/MainWindowCaptions.h"
#include "display/ui/DisplayLayout.h"
#include "display/ui/InfoWindowHost.h"
#include "display/ui/LayoutMenu.h"
#include "display/ui/ScreenPlacement.h"
#include "display/ui/TrayNotifier.h"
#include "display/ui/UiScale.h"
#include "engine/Calcer.h"
#include "engine/SampleRings.h"
#include "engine/VuThread.h"
#include "engine/WertCreate.h"
#include "engine/WerteVars.h"
#include "regulation/PresetDescriptions.h"
#include "regulation/TDZPresetHandler.h"
#include "remote/artnet/ArtNetLink.h"
#include "remote/net/TIpHandling.h"
#include "remote/time/ClockTicker.h"
#include "remote/time/NetworkTime.h"
#include "remote/web/WebServer.h"
#include "settings/SettingsLocation.h"
#include "settings/SettingsStore.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {

namespace {

// Command codes handled by the window itself (the run control handles the others): besides
// the clip of the input (5), the meter's repaint (16), the information window's buttons (21)
// and the language (71).
constexpr int kCmdOpenFileToOpen = 20;

constexpr int kWelcomeWidth = 420;
constexpr int kGraphTimerMs = 50;
constexpr int kGraphRedrawTicks = 6;
constexpr int kPowerPollMs = 30000;
constexpr int kDefaultWidth = 990;
constexpr int kDefaultHeight = 720;
// After an open question has been answered, once, from the event loop.
constexpr auto kWhenIdle = static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection);

QString qtext(int id) {
    return QString::fromStdString(GetText(id));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Creation

TDZProMaster::TDZProMaster(const StartupArguments& arguments)
    : m_arguments(arguments), m_dates(LocaleDateTimeFormatter::FromEnvironment()) {
    setObjectName(QStringLiteral("DZProMaster"));
    setWindowTitle(QString::fromLatin1(kApplicationTitle));
    setFont(ProgramFont(static_cast<int>(std::lround(13 * ScreenScale(this)))));

    // The system's shut-down announcement; the locks against shut-down, sleep and idle.
    m_logind = std::make_unique<LogindSession>(QDBusConnection::systemBus());
    connect(m_logind.get(), &LogindSession::sessionEnding, this,
            [this] { endSession(QStringLiteral("system shut-down")); });
    // 2. Audio flags cleared; 3. the notification switch on.
    m_audioFlags = std::make_unique<AudioFlags>();
    m_commands = std::make_unique<QtCommandSink>(this);
    m_commands->setEnabled(true);
    m_messages = std::make_unique<ProgramMessages>(this);
    m_info = std::make_unique<InfoWindowHost>(this, m_commands.get());
    m_tray = new TrayNotifier(this, this);
    buildMenus();

    // 4. The settings of the earlier version, then the settings of this one.
    m_folders = resolveAppFolders();
    askSettingsMigration();
    m_store = std::make_unique<SettingsStore>(settingsFile(m_folders.settingsFolder));
    if (const Status loaded = m_store->load(); !loaded) {
        logProblem(loaded.error());
    }

    // 8. The input rings; 10. the display record and the event data record (loaded in 21; it
    // exists this early because the engine reads the limits from it).
    m_rings = std::make_unique<SampleRings>();
    m_anzeigeDaten = std::make_unique<TDaten>(m_clock);
    m_currentDaten = std::make_unique<TDaten>(m_clock);

    // 12. Folders and regulations; 13. the data folder; 14. the old event data after a migration.
    if (const Status created = createAppFolders(m_folders); !created) {
        logProblem(created.error());
    }
    m_settings = loadSettings(*m_store, m_folders.userPfad);
    m_presets = std::make_unique<TDZPresetHandler>(m_folders.standardPresetFolder, m_folders.userPresetFolder,
                                                   m_settings.regulation.presetPassPhrase);
    m_presets->SetCurrent(kPresetDin);
    m_presets->GetPresetIntern(*m_store, m_clock.NowCorrected());
    if (m_settingsMigrated) {
        if (const Result<bool> copied = copyPreviousDefaultRecord(m_folders); !copied) {
            logProblem(copied.error());
        }
    }

    // 18. The meter thread, then the value reader with the level calculator thread.
    m_engineSettings =
        std::make_unique<RunEngineSettings>(*m_currentDaten, m_presets->GetPreset(kPresetCurrent),
                                            m_settings.audio.inputAssign, m_settings.audio.rlz);
    m_werte = std::make_unique<WerteVars>();
    m_meter = std::make_unique<TVuThread>(m_clock, *m_rings, *m_engineSettings, m_commands.get());
    m_meter->Start();
    m_wertCreate = std::make_unique<TWertCreate>(*m_werte, m_clock);
    m_calcer = std::make_unique<TCalcer>(m_clock, *m_rings, *m_werte, m_wertCreate.get(),
                                         m_engineSettings.get(), m_commands.get());
    m_calcer->Start();

    // 20. This run has begun.
    m_settings.program.iamRunning = true;
    m_runningMark.emplace(*m_store, [this](const std::string& problem) { logProblem(problem); });

    // 21. The event data record; 22. the record of the running measurement and the run control.
    m_runningDaten = std::make_unique<TDaten>(m_clock);
    m_calculatorPort = std::make_unique<ThreadedCalculator>(*m_calcer);
    m_meterPort = std::make_unique<MeterPort>(*m_meter);
    const RunFolders runFolders{m_folders.basisPfad, m_folders.userPfad};
    m_steps = std::make_unique<ProgramRunSteps>(
        m_clock, *m_messages, m_settings, runFolders, *m_logind, [this] { return CheckPowerSupply(); },
        [this](int inputAssign) { startAudioInput(inputAssign); }, *this, *m_werte, *m_commands);
    m_run = std::make_unique<RunController>(
        RunEnvironment{m_clock, *m_currentDaten, *m_runningDaten, *m_anzeigeDaten, *m_engineSettings,
                       *m_wertCreate, *m_calculatorPort, *m_meterPort, *m_audioFlags, *m_commands,
                       *m_messages, m_settings, *m_store, *m_steps, *this, runFolders});
    loadEventDataRecord();
    initCalLog();

    // 22. The display layout and the window; 23. the options.
    SetDisplayColors(m_settings.display.displayLayout, true);
    buildPanels();
    buildNetwork();
    connect(m_layoutMenu, &LayoutMenu::boldValuesChanged, &m_mainArea->fields(), &ValueFields::SetBoldValues);
    if (const Status applied = m_run->ApplySettings(m_presets->GetPreset(kPresetCurrent)); !applied) {
        logProblem(applied.error());
    }
    ChangeLanguage(CurrentLang(), true);
    applyWindowPlacement();

    // The input's state in the status bar: the meter stops its repaints when the input stops.
    connect(&m_graphTimer, &QTimer::timeout, this, &TDZProMaster::refreshInputLine);
    connect(&m_graphTimer, &QTimer::timeout, this, [this] {
        if (++m_graphTicks % kGraphRedrawTicks == 0 && !m_run->GetMessungLaeuft()) {
            m_commands->PostCommand(kCmdRedrawGraph, 0);
        }
    });
    connect(&m_powerTimer, &QTimer::timeout, this, &TDZProMaster::pollPowerStatus);
}

void TDZProMaster::askSettingsMigration() {
    const MigrationOutcome outcome = dezimo::askSettingsMigration(*m_messages, m_folders.settingsFolder);
    m_settingsMigrated = outcome.migrated;
    if (!outcome.error.empty()) {
        logProblem(outcome.error);
    }
}

void TDZProMaster::loadEventDataRecord() {
    std::error_code ec;
    if (!std::filesystem::exists(m_folders.defaultDatenDatei, ec)) {
        m_commands->PostCommand(kCmdDefaultRecordMissing, 0);
        return;
    }
    std::string why;
    // Header and texts are all the event data record holds; a header-only load asks nothing (no
    // password, no conversion, no reset) while the window is still being built.
    const LoadResult loaded = LoadFromFile(*m_currentDaten, m_folders.defaultDatenDatei.string(),
                                           LoadMode::Header, *m_messages, &why);
    if (loaded == LoadResult::Succeeded) {
        markNeverCalibrated();
        return;
    }
    // Unreadable (or its password not given): kept under another name, never overwritten.
    logProblem(m_folders.defaultDatenDatei.string() + ": " + (why.empty() ? "not loaded" : why));
    const Result<std::filesystem::path> aside =
        setAsideUnreadableDefaultRecord(m_folders, m_clock.NowCorrected());
    logProblem(aside ? "kept as " + aside.value().string() : aside.error());
    m_eventDataWritable = aside.ok();
    m_eventDataProblem = GetText(kTextCannotOpenFile) + m_folders.defaultDatenDatei.string() +
                         (aside ? "\r\n-> " + aside.value().string() : std::string());
    m_commands->PostCommand(kCmdDefaultRecordMissing, 0);
}

void TDZProMaster::markNeverCalibrated() {
    // A record that was never calibrated holds no calibration value at all; it gets the value of
    // "not calibrated" quietly instead of being reported as an invalid calibration at every start.
    if (!(m_currentDaten->GetCalTime() >= 2.0)) {
        m_currentDaten->SetCalVal(kFallbackCalibrationDb);
        m_currentDaten->SetCalTime(0.0);
    }
}

void TDZProMaster::applyWindowPlacement() {
    const ProgramSettings& p = m_settings.program;
    QRect placement(p.windowLeft, p.windowTop, p.windowRight - p.windowLeft, p.windowBottom - p.windowTop);
    // A placement saved on another, larger or since removed monitor is brought fully onto the
    // monitor nearest to it, shrunk where needed.
    QRect workArea = WorkAreaNear(placement.center());
    if (workArea.isEmpty()) {
        workArea = QRect(0, 0, kDefaultWidth, kDefaultHeight);
    }
    if (p.windowRight <= p.windowLeft || p.windowBottom <= p.windowTop) {
        placement = QRect(0, 0, std::min(kDefaultWidth, workArea.width()),
                          std::min(kDefaultHeight, workArea.height()));
        placement.moveCenter(workArea.center());
    }
    placement = MoveFullyOnScreen(placement, workArea);
    setGeometry(placement);
    if (p.showCmd == 3) {
        setWindowState(Qt::WindowMaximized);
    }
    m_layoutMenu->Restore(
        {.fullScreen = p.isMaxi, .menuShown = p.showMenu, .boldValues = m_settings.display.boldLabel});
}

void TDZProMaster::keepFrameOnScreen() {
    if (windowState() != Qt::WindowNoState) {
        return;
    }
    const QRect frame = frameGeometry();
    const QRect workArea = WorkAreaNear(frame.center());
    if (workArea.isEmpty() || workArea.contains(frame)) {
        return;
    }
    const QRect inside = MoveFullyOnScreen(frame, workArea);
    const QRect client = geometry();
    setGeometry(inside.adjusted(client.left() - frame.left(), client.top() - frame.top(),
                                client.right() - frame.right(), client.bottom() - frame.bottom()));
}

void TDZProMaster::storeWindowPlacement() {
    ProgramSettings& p = m_settings.program;
    const QRect normal = normalGeometry().isValid() ? normalGeometry() : geometry();
    p.windowLeft = normal.left();
    p.windowTop = normal.top();
    p.windowRight = normal.left() + normal.width();
    p.windowBottom = normal.top() + normal.height();
    p.showCmd = isMinimized() ? 2 : (isMaximized() && !m_layoutMenu->arrangement().fullScreen) ? 3 : 1;
    p.isMaxi = m_layoutMenu->arrangement().fullScreen;
    p.showMenu = m_layoutMenu->arrangement().menuShown;
    m_settings.display.boldLabel = m_layoutMenu->arrangement().boldValues;
    if (IsValidLayout(DisplayLayout::instance().current())) {
        m_settings.display.displayLayout = DisplayLayout::instance().current();
    }
}

// ---------------------------------------------------------------------------------------------
// Destruction

TDZProMaster::~TDZProMaster() {
    // 2. The current preset into the settings; notifications off.
    m_presets->SavePresetIntern(*m_store);
    m_commands->setEnabled(false);
    // 3. Leaving: timers off, audio input stopped before anything else goes, so that no producer
    // thread writes into the rings any more.
    m_leaving = true;
    m_graphTimer.stop();
    m_powerTimer.stop();
    stopWebServer();
    m_testSignal.reset();
    m_audio.reset();
    // 4. The event data record back to Default.dzm (it goes after the engine that reads it).
    if (m_eventDataWritable) {
        if (const Status saved = SaveToFile(*m_currentDaten, m_folders.defaultDatenDatei.string(), "");
            !saved) {
            logProblem(saved.error());
        }
    }
    // 5. Window placement and all settings (Art-Net sends its last, blank frame first).
    stopNetwork();
    storeWindowPlacement();
    m_settings.display.lang = CurrentLang();
    storeSettings(m_settings, *m_store);
    // The members go now, in the reverse order of their declaration: 6. the information window;
    // 7. the run control and the display record; 8. the level calculator and the value reader,
    // then the meter thread (each thread stops when its object goes), the running record; 9. the
    // rest; 10. the mark "IamRunning" cleared: this run ended cleanly; then the message windows.
}

// ---------------------------------------------------------------------------------------------
// Start-up continuation

void TDZProMaster::startUp() {
    keepFrameOnScreen();
    if (m_settings.program.autoStart || m_arguments.welcomeMs == 0) {
        // From the message loop, so that its questions never run before the loop does.
        QTimer::singleShot(0, this, &TDZProMaster::continueStartUp);
        return;
    }
    TinfoWindow* welcome =
        m_info->ShowInfoWindow(-1, -100000, qtext(kTextWelcome), InfoAnchor::Centre, kWelcomeWidth, QString(),
                               0, QString(), 0, m_arguments.welcomeMs, qtext(kTextProductName));
    connect(welcome, &QObject::destroyed, this, &TDZProMaster::continueStartUp);
}

void TDZProMaster::continueStartUp() {
    if (m_startUpDone || m_leaving || m_windowsEnde) {
        return;
    }
    if (m_messages->isAsking()) {
        // The welcome window went while a question is open (the close request): not inside it.
        connect(m_messages.get(), &ProgramMessages::idle, this, &TDZProMaster::continueStartUp, kWhenIdle);
        return;
    }
    m_startUpDone = true;
    // 1. The backup of an interrupted measurement; 3. correction data left from before.
    checkInterruptedMeasurement();
    askAboutCorrectionDataAtStartUp();
    // 4. The audio input of the settings; after a start that never finished, the configuration.
    startAudioInput(m_settings.audio.inputAssign);
    if (m_audio->startHung()) {
        QTimer::singleShot(0, this, &TDZProMaster::openAudioDialog);
    }
    // 5. Offsets, display record, display timer.
    const OffsetSources validOffsets = m_run->ApplyLevelOffsets();
    m_currentDaten->CopyTo(*m_anzeigeDaten);
    // The basic settings until they are confirmed once; not before an automatic start, which
    // must not wait for an answer (they open at the next start by hand).
    if (!m_settings.program.basicSettingsDone && !m_settings.program.autoStart) {
        OpenBasicSettings();
        if (m_leaving || m_windowsEnde) {
            return;  // the session ended while it was open
        }
    }
    m_graphTimer.start(kGraphTimerMs);
    startWebServer();
    // 6. Power supply.
    CheckPowerSupply();
    m_powerTimer.start(kPowerPollMs);
    // 7. Automatic start, or the file of the command line.
    if (m_settings.program.autoStart) {
        m_info->CloseInfoWindow();
        (void)m_run->StartMeasurement(true);
    } else if (m_arguments.FileToOpen) {
        m_commands->PostCommand(kCmdOpenFileToOpen, 0);
    }
    if (m_arguments.PresetToLoad) {
        loadPresetToLoad();
    }
    // 9. The check reminder.
    if (contains(validOffsets, OffsetSources::Calibration)) {
        ShowCheckReminder();
    }
    // 10. Art-Net and the network time as the settings say.
    startNetwork();
    refreshStatusLine();
}

// ---------------------------------------------------------------------------------------------
// Commands

bool TDZProMaster::event(QEvent* e) {
    if (e->type() == CommandEvent::eventType()) {
        const auto* command = static_cast<const CommandEvent*>(e);
        if (!m_leaving) {
            handleCommand(command->code(), command->arg());
        }
        return true;
    }
    return QMainWindow::event(e);
}

void TDZProMaster::handleCommand(int code, std::int64_t arg) {
    if (m_mainArea == nullptr) {
        // A question during the creation let a notification through before the window parts
        // (and possibly the run control) exist.
        return;
    }
    if (m_mainArea->HandleCommand(code, arg)) {
        return;
    }
    switch (code) {
        case kCmdMeterRepaint:
            refreshMeter();
            break;
        case kCmdClipForward:
            // Not in the middle of a question the user is answering.
            if (!m_messages->isAsking()) {
                if (isMinimized()) {
                    showNormal();
                }
                raise();
                activateWindow();
            }
            break;
        case kCmdOpenFileToOpen:
            openFileToOpen();
            break;
        case kCmdRefreshValueFields:
            if (arg == kRefreshFieldsAssignment) {
                m_mainArea->fields().ReloadAssignment();
            }
            m_mainArea->fields().Refresh();
            break;
        case kCommandInfoWindow:
            m_info->CloseInfoWindow();
            if (arg == kInfoActionAudioConfig) {
                openAudioDialog();
            }
            break;
        case kCmdChangeLanguage:
            ChangeLanguage(static_cast<int>(arg), false);
            break;
        case kCmdDefaultRecordMissing:
            m_run->HandleCommand(code, arg);
            markNeverCalibrated();
            if (!m_eventDataProblem.empty()) {
                m_messages->ShowMyMessage(std::exchange(m_eventDataProblem, {}), kTextProductName,
                                          kTextUnderstood, 0, 0);
            }
            break;
        case kCmdReadiness:
            m_run->HandleCommand(code, arg);
            refreshInputLine();
            showDeviceNotices();
            break;
        case kCmdDeviceLost:
            showDeviceEnd();
            break;
        case kCmdClockTick:
            handleClockTick(arg);
            break;
        case kCmdArtNetSwitch:
        case kCmdArtNetPreview:
            handleArtNetCommand(code, arg);
            break;
        case kCmdTestSignalSwitch:
        case kCmdTestSignalLevel:
            handleTestSignalCommand(code, arg);
            break;
        case kCmdCorrectionRepeat:
        case kCmdCorrectionNext:
        case kCmdCorrectionCancel:
        case kCmdCorrectionLevel:
        case kCmdCorrectionNoise:
            webCorrection(code, arg);
            break;
        case kCmdInputVolume:
            if (arg == 1 || arg == 2) {
                InputVolumeChanged();
            }
            break;
        default:
            m_run->HandleCommand(code, arg);
            break;
    }
}

// ---------------------------------------------------------------------------------------------
// Close request and session end

void TDZProMaster::closeEvent(QCloseEvent* e) {
    m_info->CloseInfoWindow();
    if (!FormCloseQuery(m_windowsEnde, m_run->GetMessungLaeuft(), *m_messages)) {
        e->ignore();
        return;
    }
    e->accept();
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void TDZProMaster::endSession(const QString& reason) {
    std::fprintf(stderr, "dezimo: the session ends (%s)\n", reason.toLocal8Bit().constData());
    m_windowsEnde = true;
    m_sessionEndPending = true;
    m_messages->setSessionEnding();
    if (m_messages->isAsking()) {
        // Inside a question's event loop: go on once it has returned.
        connect(m_messages.get(), &ProgramMessages::idle, this, &TDZProMaster::runSessionEnd, kWhenIdle);
        return;
    }
    runSessionEnd();
}

void TDZProMaster::runSessionEnd() {
    if (!m_sessionEndPending || m_sessionEndDone) {
        return;
    }
    m_sessionEndDone = true;
    m_info->CloseInfoWindow();
    if (m_run->Phase() == RunPhase::Running) {
        m_run->SpecialEvent(GetText(kTextSessionEnds), false, false);
        m_run->StopMessung(StopMode::NoAsk);
    } else if (m_endDialog != nullptr) {
        FinishFromEndDialog(StopMode::NoAsk);
    } else if (m_run->Phase() == RunPhase::Stopped) {
        (void)m_run->FinishMeasurement(StopMode::NoAsk, "");
    }
    close();
}

void TDZProMaster::commitData(QSessionManager& manager) {
    if (!queryEndSession(m_run->GetMessungLaeuft(), m_settings.program.blockWinExit, m_windowsEnde)) {
        if (manager.allowsInteraction()) {
            manager.cancel();
            manager.release();
        }
        return;
    }
    endSession(QStringLiteral("session manager"));
}

void TDZProMaster::bringToFront() {
    std::fprintf(stderr, "dezimo: a second start asked for this window\n");
    if (isMinimized()) {
        showNormal();
    }
    show();
    raise();
    activateWindow();
}

// ---------------------------------------------------------------------------------------------
// Power supply and check reminder

bool TDZProMaster::CheckPowerSupply() {
    const PowerStatus status = readPowerStatus();
    m_lastOnMains = status.onMains;
    m_isAkku = !status.onMains;
    refreshStatusLine();
    if (const std::optional<std::string> warning = powerSupplyWarning(status)) {
        m_messages->ShowMyMessage(*warning, kTextPowerCaption, kTextOk, 0, 0);
        return false;
    }
    return true;
}

void TDZProMaster::pollPowerStatus() {
    if (readPowerStatus().onMains != m_lastOnMains) {
        CheckPowerSupply();
    }
}

void TDZProMaster::ShowCheckReminder() {
    const CheckReminderSettings settings{m_settings.program.kalErinnern, m_settings.program.kalIntervall,
                                         m_settings.program.offErinnern, m_settings.program.offIntervall};
    const CheckTimes times{m_currentDaten->GetCalTime(), m_currentDaten->GetOffTimeVor(),
                           m_currentDaten->GetOffTimeNach()};
    const std::string text = checkReminderText(settings, times, m_clock.NowCorrected(), m_dates);
    if (text.size() > 1) {
        m_messages->ShowMyMessage(text, kTextReminderCaption, kTextUnderstood, 0, 0);
    }
}

// ---------------------------------------------------------------------------------------------
// Files of the command line

void TDZProMaster::openFileToOpen() {
    OpenReportViewer(*m_arguments.FileToOpen);
}

void TDZProMaster::loadPresetToLoad() {
    if (m_run->GetMessungLaeuft()) {
        return;  // the regulation cannot change during the automatic measurement
    }
    if (loadPresetArgument(*m_arguments.PresetToLoad, *m_presets, *m_messages) !=
        PresetArgumentOutcome::Loaded) {
        return;
    }
    m_settings.regulation.lastPresetId = kPresetUser;
    m_presets->SavePresetIntern(*m_store);
    if (const Status applied = m_run->ApplySettings(m_presets->GetPreset(kPresetCurrent)); !applied) {
        logProblem(applied.error());
        return;
    }
    m_run->ApplyLevelOffsets();
    LevelsChanged();
}

void TDZProMaster::logProblem(const std::string& text) {
    std::fprintf(stderr, "dezimo: %s\n", text.c_str());
}

}  // namespace dezimo
