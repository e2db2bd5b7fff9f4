#pragma once
// `TDZProMaster`: the main window. It owns every long-lived object of the program, creates them
// in a fixed order when it is built (see the constructor) and frees them in the reverse order of
// their declaration when it is destroyed (see the members), runs the start-up continuation once
// the window is shown, and hands the command codes of the worker threads (posted as
// `CommandEvent`) to the run control. The measurement itself is the GUI-free `RunController`;
// this window shows what it reports (`RunDisplay`) and asks its questions through the program's
// message windows.
//
// Closing: the close request asks first and is refused while a measurement runs; the end of the
// session (signal, session manager, --quit-after-ms) stops a running measurement without asking
// (StopMode::NoAsk, with an emergency copy) and closes.
//
// User-interface thread.

#include <QMainWindow>
#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/control/Readiness.h"
#include "app/control/RunDisplay.h"
#include "app/startup/AppFolders.h"
#include "app/startup/RunningMark.h"
#include "app/startup/StartupArguments.h"
#include "calibration/CalLog.h"
#include "common/Clock.h"
#include "correction/KorrLocation.h"
#include "data/LocaleDateTimeFormatter.h"
#include "display/PeakDisplayRows.h"
#include "report/ui/ReportPrinting.h"
#include "settings/DezimoSettings.h"

class QAction;
class QMenu;
class QSessionManager;
class QSocketNotifier;

namespace dezimo {

class ArtNetLink;
class AudioControl;
class AudioFlags;
class InfoWindowHost;
class LayoutMenu;
class RightColumn;
class StatusBarPanel;
class TopBar;
class LogindSession;
class MainValueFields;
class MeterPort;
class NetworkStrip;
class NetworkTime;
class ProgramMessages;
class ProgramRunSteps;
class QtCommandSink;
class RunController;
class RunEngineSettings;
class SettingsStore;
class TCalcer;
class TDMXData;
class TIpHandling;
class TUpdateTime;
class TDZPresetHandler;
class TestSignalControl;
struct TDZPreset;
class TDaten;
class ThreadedCalculator;
class TrayNotifier;
class TVuThread;
class TWertCreate;
struct SampleRings;
struct WerteVars;
struct LevelStates;

class TEditKorr;
class TKorrektur;
class TEndOfMeasurement;
class TProtokoll;
class THinweise;
class TKalibrierung;
class TShowCalTable;
class WebRemotePort;
class OptionsPage;
class TdzpOptionen;
struct OptionsValues;
class WebServer;
class WebStateBoard;
struct WebSnapshot;
enum class CalibrationRemoteAction;
enum class CalibrationPurpose;
enum class StopMode;
struct CalibrationDialogSetup;

class TDZProMaster final : public QMainWindow, public RunDisplay {
    Q_OBJECT
    friend class ProgramRunSteps;  // the run's dialogs are the window's

public:
    explicit TDZProMaster(const StartupArguments& arguments);
    ~TDZProMaster() override;

    // After the window is shown: the welcome window (unless a measurement starts by itself), then
    // the start-up continuation.
    void startUp();
    // The user's session ends: no more questions, a running measurement is stopped without asking
    // (StopMode::NoAsk), then the window closes. Waits for an open question to be answered first.
    void endSession(const QString& reason);
    // A later start of the program asked to come to the front.
    void bringToFront();
    // The session manager asks whether the session may end (shut-down query).
    void commitData(QSessionManager& manager);

    // For tests and the test options.
    bool startUpDone() const { return m_startUpDone; }
    RunController& runController() { return *m_run; }
    RightColumn& rightColumn() { return *m_column; }
    StatusBarPanel& statusBarPanel() { return *m_statusBar; }
    TopBar& topBar() { return *m_topBar; }
    NetworkStrip& networkStrip() { return *m_networkStrip; }
    MainValueFields& valueFields() { return *m_mainArea; }
    ProgramMessages& messages() { return *m_messages; }
    TDaten& eventData() { return *m_currentDaten; }
    TDaten& runningRecord() { return *m_runningDaten; }
    THinweise* notesEditor() const;
    TestSignalControl* testSignalControl() const { return m_testSignal.get(); }
    TEndOfMeasurement* endDialog() const;

    // The preset editor on the user regulation (TDZProMasterRegulation.cpp) and the basic settings
    // dialog (TDZProMasterBasicSettings.cpp); both refuse to open while a measurement runs.
    void EditUserRegulation();
    void OpenBasicSettings();

    // Documentation of a measurement: the documentation dialog of the event data record (saved
    // to Default.dzm on OK), and the notes editor (p = 0 centred over the window, 5 below the end
    // dialog, else at the window's top-left corner).
    void EditEventData();
    void ShowNotesEditor(int p);

    // The test signal on the audio interface (TDZProMasterSignal.cpp), for the loudest-place
    // search and the correction dialog: the output of the chosen back-end opened silent, and
    // closed again. A refused start is recorded as a special event and logged.
    void StartPinkNoise();
    void StopAudioOut();

    // Calibration (TDZProMasterCalibration.cpp): the calibration dialog for `purpose` with the
    // engine set up for it; what it accepted goes into the event data record, its default file
    // and the calibration log. True when a value was accepted for the measuring microphone.
    bool runCalibration(CalibrationPurpose purpose);
    // The table of the calibration log (one at a time, not modal).
    void showCalibrationTable();
    // The configured input with the volume of the running PulseAudio source (TDZProMasterAudio.cpp).
    InputIdentity currentInputIdentity() const;

    // Correction factors (TDZProMasterCorrection.cpp): the correction dialog with the engine set
    // up for the comparison (what it determined goes into the event data record and its default
    // file), the store of candidate places, the loudest-place search on the value fields, and the
    // location descriptions editor (mode bits 1, 2, 4 = the places of the A, C, Z factor, 8 = the
    // measuring position; closing it with `apply` stores its text).
    void RunCorrectionDialog();
    void ClearCorrectionLocations();
    void EndLoudestPlaceSearch();
    void ShowKorrTextEditor(int mode);
    void CloseKorrTextEditor(bool apply);
    bool korrOn() const { return m_korrOn; }
    bool isFindPeak() const { return m_isFindPeak; }

    // Settings (TDZProMasterOptions.cpp). The options dialog on tab `tab` (an index of
    // optionsPages; one that names no tab shows the first), centred over the window or placed at
    // `at` (TdzpOptionen::placeAt); not while a measurement runs. What it confirmed is taken
    // over, saved (settings file, Default.dzm) and applied.
    void openOptions(int tab, std::optional<QPoint> at = std::nullopt);
    // The open options dialog, or none (for tests).
    TdzpOptionen* optionsDialog() const { return m_optionsDialog; }
    // The menu's "reset all settings": asks first; then the settings, the event data record and
    // the correction locations go back to their defaults, are saved and applied.
    void ResetAllSettings();
    // The tab of the options dialog that the network strip's address text opens.
    static constexpr int kOptionsTabCommunication = 2;

    // While one lives, a modal dialog of this window is open: browsers see the operating status
    // 6 ("another dialog"), unless a measurement, a calibration or the correction dialog has its
    // own status; the status before comes back when the last guard goes. The status is published
    // at once on either side.
    class OtherDialogOpen {
    public:
        explicit OtherDialogOpen(TDZProMaster& window);
        ~OtherDialogOpen();
        OtherDialogOpen(const OtherDialogOpen&) = delete;
        OtherDialogOpen& operator=(const OtherDialogOpen&) = delete;

    private:
        QPointer<TDZProMaster> m_window;
    };
    // The live state last published for the browsers (null before the web interface exists).
    std::shared_ptr<const WebSnapshot> publishedWebState() const;

    // RunDisplay
    void EventAdded(const std::string& line) override;
    void MemoLine(const std::string& line) override;
    void LogsCleared() override;
    void Balloon(const std::string& text, TDateTime time) override;
    void StatusText(int textId) override;
    void NextBlockEnd(TDateTime local) override;
    void LevelsChanged() override;
    void RedrawGraph() override;
    void RefreshMaxima() override;
    void ApproachAlarm(int aeMode) override;
    void AssignDisplayFields() override;
    void RunStateChanged(int statusMessung, bool measuring) override;
    void MeasurementSaved(const std::string& file) override;
    void ReadinessChanged(const Readiness& readiness) override;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The input clipped: the window comes forward (posted by the meter display).
    static constexpr int kCmdClipForward = 5;
    // Refresh of the value fields; with kRefreshFieldsAssignment they take their kinds from the
    // settings again (after the options dialog).
    static constexpr int kCmdRefreshValueFields = 257;
    static constexpr int kRefreshFieldsAssignment = 3;

    void askSettingsMigration();
    void loadEventDataRecord();
    void markNeverCalibrated();
    void buildMenus();
    // The options and "reset all settings" items of the settings menu (TDZProMasterOptions.cpp).
    void buildSettingsMenu(QMenu* settings);
    // The options dialog's pages in their tab order; the dialog takes them.
    std::vector<OptionsPage*> optionsPages();
    void takeOverOptions(const OptionsValues& values);
    // The settings model into the settings file (written at once).
    void SaveSettings();
    // The settings in force on the running program: regulation, web server, captions, time
    // server, Art-Net, calibration log, network strip.
    void ApplySettings();
    // The calibration items of the settings and measurement menus (TDZProMasterCalibration.cpp).
    void buildCalibrationMenus(QMenu* settings, QMenu* measurement);
    void initCalLog();
    // The correction items of the settings menu and the description items of the documentation
    // menu (TDZProMasterCorrection.cpp); BuildImmissionMenu labels the latter when it opens.
    void buildCorrectionMenus(QMenu* settings, QMenu* documentation);
    void BuildImmissionMenu();
    TKorrLocation& korrLocations();
    void saveKorrLocations();
    void saveEventData();
    // `ClearKorrValues`: the correction data of the event data record and the store of candidate
    // places cleared, status field 1 rewritten, the readiness checked again, Default.dzm saved.
    void ClearKorrValues();
    // At start-up, when correction data are left from before: asks whether to clear them.
    // Status field 1 shows the correction factors afterwards in any case.
    void askAboutCorrectionDataAtStartUp();
    // Status field 1 (the status bar's centre) shows the record's correction factors, rebuilt in
    // the language in force whenever the centre is refreshed.
    void showCorrectionInStatus();
    void lsClick(bool reference);
    void saveCalLog();
    CalibrationDialogSetup calibrationDialogSetup(CalibrationPurpose purpose, const TDZPreset& regulation);
    // The calibration dialog where it was last ("KalPosX", "KalPosY"), kept on the screen;
    // centred over the window the first time.
    void placeCalibrationDialog(QWidget& dialog);
    void restartCalculation();
    void applyWindowPlacement();
    // Once shown, when the window's frame (title bar, borders) is known: the whole frame is
    // brought onto the monitor, not only the client area the placement describes.
    void keepFrameOnScreen();
    void storeWindowPlacement();

    void continueStartUp();
    // The audio back-end (TDZProMasterAudio.cpp). StartAudio with one (1) or two microphones
    // (3), its outcome shown and logged.
    void startAudioInput(int inputAssign);
    // The device ended by itself (command 17): a running measurement is stopped without asking,
    // the reason shown with the choice of the audio configuration or the end of the program.
    void showDeviceEnd();
    void showDeviceNotices();
    // The recording volume of the input changed (command 259): a calibration made with the old
    // volume no longer holds. While measuring that is recorded as a special event; otherwise the
    // calibration is cleared and the user asked to calibrate again.
    void InputVolumeChanged();
    // The audio configuration dialog: the audio stops while it is open and starts again after it,
    // confirmed or not.
    void openAudioDialog();
    // Commands 18 (switch) and 19 (level) of the test signal; ignored before the audio back-end
    // exists. 18 only while the correction dialog runs or searchStatus() holds.
    void handleTestSignalCommand(int code, std::int64_t arg);
    TestSignalControl* testSignal();
    // The operating status is the loudest-place search's (1, or 4 with the signal audible).
    bool searchStatus() const;
    // The test signal's controls in place of the peak display and the meter's level menu, during
    // the loudest-place search (TDZProMasterSignal.cpp).
    void buildTestSignalControls();
    void showTestSignalControls(bool shown);
    void refreshTestSignalControls();
    void handleCommand(int code, std::int64_t arg);
    void ChangeLanguage(int lang, bool force);
    bool CheckPowerSupply();
    void pollPowerStatus();
    void ShowCheckReminder();
    void openFileToOpen();
    // The report viewer and the print commands (TDZProMasterReport.cpp).
    void buildReportMenu(QMenu* report);
    // Opens (or refreshes) the report viewer on the running measurement or on `file`; asks for a
    // file when there is neither.
    void OpenReportViewer(const std::filesystem::path& file);
    void printLastMeasurement(bool askSettings);
    void selectAndPrint(bool askSettings, PrintTarget target);
    void printFile(const std::string& file, bool askSettings, PrintTarget target);
    void printRecord(const TDaten& record, const std::string& file, bool askSettings, PrintTarget target);
    PrintContext printContext();
    // Interrupted measurements (TDZProMasterRestore.cpp).
    void checkInterruptedMeasurement();
    void OpenRestoreDialog(const std::filesystem::path& startDir);
    void loadPresetToLoad();
    void showCurrentSettings();
    void showInputInfo();  // the audio information window (TDZProMasterAudio.cpp)
    void showAbout();
    void refreshInputLine();
    void refreshStatusLine();
    void refreshStatusCentre();

    // The right column, the top bar and the status bar (TDZProMasterPanels.cpp).
    void buildPanels();
    void refreshPanels();
    void refreshMeter();
    void refreshIntervalList(const FieldInputs& in);
    void relabelPanels();
    void showPeakExplanation(int row, const QPoint& at);
    void showAllEvents();
    void showMeasurementNotes();
    void startStopFromTopBar();
    void runSessionEnd();
    void logProblem(const std::string& text);

    // The web interface (TDZProMasterWeb.cpp). Start (or restart) the server with the settings'
    // addresses, ports and certificate; a failed start disables every address and says so.
    void startWebServer();
    void stopWebServer();
    // The live state for the browsers: value fields, operating status, counters, event name.
    void publishWebState();
    // A browser's calibration step, when the calibration dialog allows remote control.
    void webCalibration(CalibrationRemoteAction action);
    // A browser's step of the correction dialog (kCmdCorrection...), when the dialog allows it.
    void webCorrection(int code, std::int64_t arg);
    class WebRemote;

    // Documentation and the end of a measurement (TDZProMasterDocumentation.cpp).
    // Closes the notes editor; with `save` its text becomes the notes of the event data record
    // and of a measurement that has not been finished yet.
    void EndHinweise(bool save);
    // Asks whether the edited notes are saved (when the editor is open and changed): false when
    // the user chose "Abbruch" (the notes are then discarded).
    bool settleEditedNotes();
    // Before the finish: closes an unchanged editor, asks about a changed one.
    void closeNotesEditor();
    // The save dialog for a new measurement file.
    std::optional<std::string> askRecordFileName();
    void showEndDialog(bool functionCheckRequired);
    void FinishFromEndDialog(StopMode mode);
    void runFunctionCheckAfter();

    // Art-Net, network time, addresses and the network strip (TDZProMasterNetwork.cpp).
    void buildNetwork();
    // Applying the settings: Art-Net started or stopped as `useDMX` says (one blank frame
    // first), the clock corrected by the time server, and with `tsStartUp` the PC clock compared
    // with the time server's in a message.
    void startNetwork();
    // At exit: Art-Net stopped, its settings and the enabled addresses back into the settings.
    void stopNetwork();
    void startArtNet();
    void stopArtNet();
    void watchArtNetSockets();
    LevelStates artNetStates() const;
    void handleArtNetCommand(int code, std::int64_t arg);
    void SyncNetworkTime();
    // The time server's time stamp (or that it did not answer) as a special event of the running
    // measurement, at its start and end when the settings ask for it.
    void RecordTimeServerStamp();
    void handleClockTick(std::int64_t arg);
    // The system clock was set: during a measurement a special event when it jumped, then the
    // time server is asked again.
    void SystemTimeChanged();
    void refreshNetworkStrip();
    void showClockMenu(const QPoint& below);
    // The options' test of a time server: its date and time and the PC's, or that it did not answer.
    std::string timeServerTestMessage(const std::string& host);

    const StartupArguments m_arguments;
    const LocaleDateTimeFormatter m_dates;
    SystemClock m_clock;  // read by the records and the engine below
    AppFolders m_folders;
    DezimoSettings m_settings;  // read by the run control and the value fields

    // The long-lived objects. They go in the reverse order of these declarations, which is the
    // order the shut-down needs; the destructor itself runs only the steps that must come first.
    // The constructor creates them in another order (see there).
    // logind's locks are the last to go: the shut-down waits until everything is saved.
    std::unique_ptr<LogindSession> m_logind;
    std::unique_ptr<AudioFlags> m_audioFlags;
    std::unique_ptr<QtCommandSink> m_commands;  // the notification switch
    std::unique_ptr<SettingsStore> m_store;
    std::unique_ptr<ProgramMessages> m_messages;  // the message windows as the program's port
    std::optional<RunningMark> m_runningMark;     // cleared once everything below has gone
    std::unique_ptr<TDZPresetHandler> m_presets;
    std::unique_ptr<SampleRings> m_rings;
    std::unique_ptr<WerteVars> m_werte;
    std::unique_ptr<TDaten> m_currentDaten;               // the event data record (Default.dzm)
    std::unique_ptr<RunEngineSettings> m_engineSettings;  // reads the limits from m_currentDaten
    std::unique_ptr<TDaten> m_runningDaten;               // the record of the running measurement
    // The meter thread stops after the level calculator thread and the value reader.
    std::unique_ptr<TVuThread> m_meter;
    std::unique_ptr<TWertCreate> m_wertCreate;
    std::unique_ptr<TCalcer> m_calcer;
    std::unique_ptr<MeterPort> m_meterPort;
    std::unique_ptr<ThreadedCalculator> m_calculatorPort;
    std::unique_ptr<TDaten> m_anzeigeDaten;  // the display record
    std::unique_ptr<ProgramRunSteps> m_steps;
    std::unique_ptr<RunController> m_run;
    std::unique_ptr<InfoWindowHost> m_info;
    std::unique_ptr<AudioControl> m_audio;            // stopped before the rest (see the destructor)
    std::unique_ptr<TestSignalControl> m_testSignal;  // created with its first use, after m_audio
    // The web interface: its server goes first, so that no request runs on what follows.
    std::unique_ptr<WebStateBoard> m_webState;
    std::unique_ptr<WebRemotePort> m_webRemote;
    std::unique_ptr<WebServer> m_web;
    // The server settings the web server listens with; none while it is stopped or failed.
    std::optional<WebSettings> m_webListening;

    // Window parts (Qt children).
    RightColumn* m_column = nullptr;
    MainValueFields* m_mainArea = nullptr;  // the value fields, with m_column as their right column
    TopBar* m_topBar = nullptr;
    StatusBarPanel* m_statusBar = nullptr;
    LayoutMenu* m_layoutMenu = nullptr;
    TrayNotifier* m_tray = nullptr;
    QAction* m_startAction = nullptr;
    QAction* m_freeStartAction = nullptr;
    QAction* m_stopAction = nullptr;
    QAction* m_optionsAction = nullptr;
    QAction* m_resetAllAction = nullptr;
    QAction* m_germanAction = nullptr;
    QAction* m_englishAction = nullptr;
    QTimer m_graphTimer;  // 50 ms display timer
    QTimer m_powerTimer;  // polls the power status for changes
    QTimer m_webTimer;    // publishes the web interface's live state
    int m_graphTicks = 0;

    // State of the main window.
    bool m_settingsMigrated = false;
    bool m_eventDataWritable = true;  // false while an unreadable Default.dzm could not be set aside
    std::string m_eventDataProblem;   // reported with notification 26
    bool m_leaving = false;           // destruction has begun
    bool m_windowsEnde = false;       // the session ends
    bool m_sessionEndPending = false;
    bool m_sessionEndDone = false;
    bool m_startUpDone = false;
    bool m_isAkku = false;
    std::optional<bool> m_lastOnMains;
    std::filesystem::path m_restorePfad;  // the folder the restore dialog opens on
    int m_statusTextId = 0;               // the run's status text (StatusText), 0 before the first
    std::string m_memoLine;       // the newest memo line (the status bar's centre until the next language)
    bool m_correctionInCentre = false;  // the status bar's centre shows the correction factors
    std::string m_savedFile;      // the file of the measurement that ended last, named in the centre
    PeakDisplayModel m_peakRows;  // the peak display's rows and `oldPeak`
    int m_shownBlocks = -1;       // blocks in the interval list
    QPointer<THinweise> m_notesEditor;        // the notes editor, or none
    QPointer<TEndOfMeasurement> m_endDialog;  // hEOM: the open end-of-measurement dialog, or none
    QPointer<TShowCalTable> m_calTable;       // hCalTable: the open table of the calibration log
    QPointer<TProtokoll> m_viewer;            // hProt: the report viewer, or none
    int m_lastProtMode = 3;                   // LastProtMode: the view a new viewer opens with
    TCalLog m_calLog;                         // the calibration log (basisPfad/CalLog.DZL)
    int m_lastPindex = 0;                     // tab of the documentation dialog last used
    int m_lastOptionID = 0;                   // lastOptionID: tab of the options dialog last confirmed
    TdzpOptionen* m_optionsDialog = nullptr;  // the open options dialog, or none

    // Correction factors.
    std::unique_ptr<TKorrLocation> m_korrLocations;  // candidate places (basisPfad/locInfo.lld)
    QPointer<TEditKorr> m_editKorr;                  // hEditKorr: the open description editor
    QPointer<TKorrektur> m_correctionDialog;         // the open correction dialog, or none
    bool m_korrOn = false;                           // the correction dialog runs
    bool m_isFindPeak = false;                       // the loudest-place search runs
    bool m_useRefForLLF = false;                     // ... with the reference microphone
    // The network parts (TDZProMasterNetwork.cpp); they go first, the ticker before the command
    // sink it posts to.
    std::unique_ptr<TIpHandling> m_ips;  // the machine's addresses, read once
    std::unique_ptr<TDMXData> m_dmx;
    std::unique_ptr<ArtNetLink> m_artNet;
    std::unique_ptr<NetworkTime> m_networkTime;
    std::unique_ptr<TUpdateTime> m_ticker;  // the clock's full-second ticks
    NetworkStrip* m_networkStrip = nullptr;
    QTimer m_artNetTimer;                                         // tArtNet: the frame every 150 ms
    QTimer m_artNetPollTimer;                                     // TArtNetPoll: ArtPoll every 3 s
    QTimer m_artNetPollAnswer;                                    // tArtNetPollAnswer: the delayed poll reply
    std::vector<std::unique_ptr<QSocketNotifier>> m_artNetWatch;  // the link's sockets
    std::string m_artNetStatus;    // "ArtNet: ..." for the status bar, empty while stopped
    TDateTime m_zeitSpeicher = 0;  // corrected time of the last clock tick
    // hCal: the open calibration dialog, or none; browsers may drive it, a volume change stops it.
    QPointer<TKalibrierung> m_calibrationDialog;
    // `statusInfo` of the web interface: counts measurement starts, stops and event data edits.
    int m_webStatusInfo = 0;
    bool m_webWasMeasuring = false;
    int m_otherDialogs = 0;  // OtherDialogOpen guards alive
};

}  // namespace dezimo
