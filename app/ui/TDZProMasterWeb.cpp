// The main window's web interface: the server started and stopped with the settings, the failure
// message, the live state published for the server's threads every 250 ms, and the remote port
// that carries browser commands to the user-interface thread.

#include <QMetaObject>
#include <QPointer>
#include <cstdio>

#include "app/control/CommandCodes.h"
#include "app/control/RunController.h"
#include "app/startup/TestSignalControl.h"
#include "app/ui/MainValueFields.h"
#include "app/ui/ProgramMessages.h"
#include "app/ui/QtCommandSink.h"
#include "app/ui/TDZProMaster.h"
#include "app/ui/TKalibrierung.h"
#include "app/ui/TKorrektur.h"
#include "data/TDaten.h"
#include "display/ui/ValueFields.h"
#include "engine/WertCreate.h"
#include "regulation/PresetFolders.h"
#include "remote/net/TIpHandling.h"
#include "remote/web/CertificatePassword.h"
#include "remote/web/WebFieldSlots.h"
#include "remote/web/WebServer.h"
#include "texts/TextFill.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

// Interval of the state publishing. The timer runs only while the server has at least one binding.
constexpr int kWebPublishMs = 250;

}  // namespace

// Runs on the server's threads: every action is posted, nothing here blocks or touches Qt
// objects directly.
class TDZProMaster::WebRemote final : public WebRemotePort {
public:
    // m_window is a QPointer, so a queued action finds null and does nothing once the window is
    // gone.
    WebRemote(TDZProMaster& window, QtCommandSink& commands) : m_window(&window), m_commands(commands) {}

    // Posted under the same code as the window's own switch, so handleTestSignalCommand applies
    // the same status checks.
    void SetSearchSignal(bool on) override { m_commands.PostCommand(kCmdTestSignalSwitch, on ? 1 : 0); }
    // invokeMethod with the window as context queues the lambda to the window's thread. The
    // pointer is checked again there, because the window may be gone by then.
    void ResetSearchMaxima() override {
        QMetaObject::invokeMethod(m_window, [w = m_window] {
            if (w) {
                w->m_wertCreate->ResetRMSPeak();
                w->m_wertCreate->ResetRMSPeakP();
            }
        });
    }
    // Queued like the reset above; webCalibration then ignores it unless a calibration dialog
    // allows remote use.
    void Calibration(CalibrationRemoteAction action) override {
        QMetaObject::invokeMethod(m_window, [w = m_window, action] {
            if (w) {
                w->webCalibration(action);
            }
        });
    }
    // Maps each action to a command code; for the level and noise pairs, the argument 1 means up
    // or on and 0 means down or off.
    void Correction(CorrectionRemoteAction action) override {
        switch (action) {
            case CorrectionRemoteAction::Next:
                m_commands.PostCommand(kCmdCorrectionNext, 0);
                break;
            case CorrectionRemoteAction::Cancel:
                m_commands.PostCommand(kCmdCorrectionCancel, 0);
                break;
            case CorrectionRemoteAction::Repeat:
                m_commands.PostCommand(kCmdCorrectionRepeat, 0);
                break;
            case CorrectionRemoteAction::LevelUp:
                m_commands.PostCommand(kCmdCorrectionLevel, 1);
                break;
            case CorrectionRemoteAction::LevelDown:
                m_commands.PostCommand(kCmdCorrectionLevel, 0);
                break;
            case CorrectionRemoteAction::NoiseOn:
                m_commands.PostCommand(kCmdCorrectionNoise, 1);
                break;
            case CorrectionRemoteAction::NoiseOff:
                m_commands.PostCommand(kCmdCorrectionNoise, 0);
                break;
        }
    }
    // Uses the same code as LevelUp and LevelDown, but with the sign turned, e.g. 20 dB is posted
    // as -20.
    void SetCorrectionLevel(int levelDb) override { m_commands.PostCommand(kCmdCorrectionLevel, -levelDb); }

private:
    QPointer<TDZProMaster> m_window;
    QtCommandSink& m_commands;
};

// On the first call, creates the state board, remote port and server, and connects the timer once.
// Later calls only restart the server with the current settings.
void TDZProMaster::startWebServer() {
    if (!m_web) {
        m_webState = std::make_unique<WebStateBoard>();
        m_webRemote = std::make_unique<WebRemote>(*this, *m_commands);
        m_web = std::make_unique<WebServer>(
            *m_webState, *m_webRemote, ServedFiles::Built(),
            [](const std::string& line) { std::fprintf(stderr, "dezimo: %s\n", line.c_str()); });
        connect(&m_webTimer, &QTimer::timeout, this, &TDZProMaster::publishWebState);
    }
    WebSettings& web = m_settings.web;
    WebServerConfig config;
    config.addresses = m_ips->enabledIps();  // the addresses the user enabled ("UseIps")
    config.port = web.ipPort;
    config.tlsPort = web.sslPort;
    config.useSsl = web.useSsl;
    config.certFile = web.certFile;
    // A password that cannot be opened is logged, and the start goes on without one.
    if (const Result<std::string> password = OpenCertificatePassword(web.keyData, web.certPassPhrase);
        password) {
        config.certPassword = password.value();
    } else {
        logProblem(password.error());
    }
    // The web pages lie beside the presets, in the program's data folder.
    config.documentRoot = standardPresetFolder().parent_path() / "htmlDocs";
    // Published before the start, so the first requests already find a state.
    publishWebState();
    const Result<WebListening> started = m_web->Start(config);
    // On failure, every address is switched off in the settings and the timer stops. The message
    // names the port that was tried: the TLS port if TLS was wanted, otherwise the plain one.
    if (!started) {
        logProblem("web server: " + started.error());
        m_webListening.reset();
        m_ips->SetUseState(0);  // every address disabled
        web.useIps = 0;
        m_webTimer.stop();
        const int port = WebServer::WantsTls(config) ? config.tlsPort : config.port;
        m_messages->ShowMyMessage(FillText(GetText(kTextWebServerStartFailed), std::to_string(port)),
                                  kTextWebServerProblem, kTextUnderstood, 0, 0);
        return;
    }
    // TLS was asked for but the server listens without it, so the setting is cleared to match.
    if (web.useSsl && !started.value().tls) {
        web.useSsl = false;  // no certificate or password: plain HTTP
    }
    // Records the settings the server runs with; it is reset on failure and on stop.
    m_webListening = web;
    if (started.value().bindings > 0) {
        m_webTimer.start(kWebPublishMs);
    } else {
        m_webTimer.stop();
    }
}

// The timer is stopped first, so nothing is published while the server shuts down.
void TDZProMaster::stopWebServer() {
    m_webTimer.stop();
    m_webListening.reset();
    if (m_web) {
        m_web->Stop();
    }
}

// Later assignments override earlier ones. Example: during the search with the signal on and a
// print dialog open, kWebStatusSearchWithSignal is replaced by kWebStatusOtherDialog.
void TDZProMaster::publishWebState() {
    if (!m_webState || !m_run || !m_mainArea) {
        return;
    }
    WebSnapshot snapshot;
    FillFieldSlots(m_mainArea->fields().model(), snapshot);
    const bool measuring = m_run->GetMessungLaeuft();
    // Counts each measurement start and stop, so a browser can notice a change between two reads.
    if (measuring != m_webWasMeasuring) {
        m_webWasMeasuring = measuring;
        ++m_webStatusInfo;  // measurement start or stop
    }
    // 6 also while the logo is shown instead of the values.
    snapshot.statusMessung = measuring                                      ? kWebStatusMeasuring
                             : m_run->statusMessung() == kStatusMessungLogo ? kWebStatusOtherDialog
                                                                            : kWebStatusIdle;
    if (m_calibrationDialog) {
        const TKalibrierung::RemoteView view = m_calibrationDialog->remoteView();
        snapshot.statusMessung = kWebStatusCalibration;
        WebCalibration& c = snapshot.calibration;
        c.dialogOpen = true;
        c.remoteAllowed = m_calibrationDialog->remoteAllowed();
        c.step = view.step;
        c.crestFactorDb = view.crestDb;
        c.maximumDb = view.maximumDb;
        c.progress = view.remainingSeconds;
        c.microphoneId = view.microphoneId;
        c.infoText = view.infoText;
    }
    // The search status is used only when no correction dialog is open. A correction dialog
    // without remote use shows as another dialog.
    if (m_correctionDialog) {
        const CorrectionProcedure& procedure = m_correctionDialog->procedure();
        WebCorrection& c = snapshot.correction;
        c.dialogOpen = true;
        c.remoteAllowed = procedure.isIpEnabled();
        c.status = procedure.webString();
        snapshot.statusMessung = c.remoteAllowed ? kWebStatusCorrection : kWebStatusOtherDialog;
    } else if (searchStatus()) {
        const bool signalOn = m_testSignal && m_testSignal->SignalOn();
        snapshot.statusMessung = signalOn ? kWebStatusSearchWithSignal : kWebStatusSearch;
    }
    // Counted dialogs override the idle and search statuses, but not measuring, calibration or
    // correction.
    if (m_otherDialogs > 0 && !measuring && !m_calibrationDialog && !m_correctionDialog) {
        snapshot.statusMessung = kWebStatusOtherDialog;
    }
    snapshot.statusInfo = m_webStatusInfo;
    // The block count always comes from the running data. The event name comes from the running
    // data while measuring, otherwise from the current data.
    snapshot.completedBlocks = m_runningDaten->GetNumBlocks();
    snapshot.eventName = (measuring ? *m_runningDaten : *m_currentDaten).GetVeranstaltung();
    snapshot.lang = CurrentLang();
    m_webState->Publish(std::move(snapshot));
}

// Null until the server was first started.
std::shared_ptr<const WebSnapshot> TDZProMaster::publishedWebState() const {
    return m_webState ? m_webState->Current() : nullptr;
}

// Counts one open dialog and publishes at once; the destructor undoes both, so statuses stay
// balanced on every way out of a scope.
TDZProMaster::OtherDialogOpen::OtherDialogOpen(TDZProMaster& window) : m_window(&window) {
    ++window.m_otherDialogs;
    window.publishWebState();
}

TDZProMaster::OtherDialogOpen::~OtherDialogOpen() {
    if (m_window) {
        --m_window->m_otherDialogs;
        m_window->publishWebState();
    }
}

// Ignored unless a correction dialog is open and allows remote use. The argument is narrowed to
// int.
void TDZProMaster::webCorrection(int code, std::int64_t arg) {
    if (!m_correctionDialog || !m_correctionDialog->procedure().isIpEnabled()) {
        return;
    }
    m_correctionDialog->procedure().remoteCommand(code, static_cast<int>(arg));
    m_correctionDialog->refresh();
}

// Runs on the window's thread, queued by WebRemote::Calibration. A dialog closed in the meantime
// or without remote permission makes it a no-op.
void TDZProMaster::webCalibration(CalibrationRemoteAction action) {
    if (!m_calibrationDialog || !m_calibrationDialog->remoteAllowed()) {
        return;
    }
    switch (action) {
        case CalibrationRemoteAction::Next:
            m_calibrationDialog->remoteNext();
            break;
        case CalibrationRemoteAction::Repeat:
            m_calibrationDialog->remoteRepeat();
            break;
        case CalibrationRemoteAction::Cancel:
            m_calibrationDialog->remoteCancel();
            break;
    }
}

}  // namespace dezimo
