// The main window's audio back-end: starting the input the settings choose, what a device that
// ends or gives notices reports, the audio configuration dialog and the audio information window.

#include <QApplication>
#include <QCursor>

#include "app/control/CommandCodes.h"
#include "app/control/RunController.h"
#include "app/startup/AudioChoice.h"
#include "app/startup/AudioControl.h"
#include "app/startup/AudioInfo.h"
#include "app/ui/ProgramMessages.h"
#include "app/ui/ProgramRunSteps.h"
#include "app/ui/QtCommandSink.h"
#include "app/ui/TDZProMaster.h"
#include "app/ui/TIOSelect.h"
#include "app/ui/TKalibrierung.h"
#include "data/TDaten.h"
#include "display/ui/InfoWindowHost.h"
#include "display/ui/TinfoWindow.h"
#include "display/ui/UiScale.h"
#include "engine/Calcer.h"
#include "settings/SettingsStore.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

// The time handed to ShowInfoWindow for the audio information window, in milliseconds (15000 ms =
// 15 s).
constexpr int kAudioInfoMs = 15000;
constexpr int kAudioInfoWidth = 440;  // px, wide enough for the title

}  // namespace

// The audio back-end is created on the first call only; every later call reuses it and just starts
// the input again, as after the audio configuration dialog.
void TDZProMaster::startAudioInput(int inputAssign) {
    if (!m_audio) {
        // The listener is set before the back-end exists, so even the first input start posts
        // kCmdReadiness to the user-interface thread.
        m_audioFlags->setInputStartedListener([this] { m_commands->PostCommand(kCmdReadiness, 0); });
        m_audio = std::make_unique<AudioControl>(m_clock, *m_rings, *m_audioFlags, m_commands.get(), *m_store,
                                                 m_settings.audio);
        // A start that never finished last time is only logged; the program goes on without a
        // sound device.
        if (m_audio->startHung()) {
            logProblem("the last audio start did not finish: started without a sound device");
        }
        // The recorder of loud moments reads the input's raw ring: outside a measurement it ends
        // with the input (its file is still written).
        m_audio->SetStopListener([this] {
            if (!m_run->GetMessungLaeuft()) {
                m_steps->StopRecorder();
            }
        });
    }
    // Either message of the outcome may be empty, which means there is nothing to log or to show.
    const AudioStartOutcome outcome = m_audio->StartAudio(inputAssign);
    if (!outcome.logMessage.empty()) {
        logProblem(outcome.logMessage);
    }
    // Each start records the sound label in the event data record.
    m_currentDaten->SetSoundCard(m_audio->soundLabel());
    refreshInputLine();
    if (!outcome.userMessage.empty()) {
        m_messages->ShowMyMessage(outcome.userMessage, kTextAudioInputMenu, kTextUnderstood, 0, 0);
    }
}

void TDZProMaster::showDeviceEnd() {
    // Without a back-end, or when the input gave no end reason, only the input line is refreshed:
    // nothing is stopped and no message is shown.
    const std::string reason = m_audio ? m_audio->input().endReason() : std::string();
    refreshInputLine();
    if (reason.empty()) {
        return;
    }
    logProblem(reason);
    // A measurement cannot go on without its input: it is stopped and saved without asking (with
    // an emergency copy), then the user chooses between the audio configuration and the end.
    if (m_run->GetMessungLaeuft()) {
        m_run->StopMessung(StopMode::NoAsk);
    }
    // The back-end is stopped whether or not a measurement was running.
    m_audio->StopAudio();
    const std::string text = reason + "\r\n\r\n" + GetText(kTextChangeAudioOrExit);
    // Left is the exit button, which closes the window through the normal close request; Right
    // opens the audio configuration. Any other answer leaves the audio stopped.
    switch (m_messages->ShowMyMessage(text, kTextAudioInputStopped, kTextExit, kTextAudioSettingsButton, 0)) {
        case MessageButton::Left:
            close();
            break;
        case MessageButton::Right:
            openAudioDialog();
            break;
        default:
            break;
    }
}

InputIdentity TDZProMaster::currentInputIdentity() const {
    // Before the back-end exists, the identity carries kVolumeUnknown as its volume.
    const int volume = m_audio ? m_audio->input().facts().inputVolume : kVolumeUnknown;
    return ConfiguredInputIdentity(m_settings.audio, volume);
}

void TDZProMaster::InputVolumeChanged() {
    // An open calibration dialog is told first, even when no calibration is stored.
    if (m_calibrationDialog != nullptr) {
        m_calibrationDialog->InputVolumeChanged();
    }
    TDaten& current = *m_currentDaten;
    // Both dates at or below zero, as when the event has never been calibrated: nothing is cleared
    // and no message appears.
    if (current.GetCalTime() <= 0.0 && current.GetVMicCalDate() <= 0.0) {
        return;  // nothing measured with the old volume
    }
    const std::string changed = GetText(kTextVolumeChangedSinceCalibration);
    if (m_run->GetMessungLaeuft()) {
        // The running measurement keeps its calibration; the change is on record.
        m_run->SpecialEvent(changed, true, false);
        return;
    }
    // Outside a measurement the change is recorded, both calibration times are set to zero and the
    // readiness is computed again, so that it reflects the cleared calibration.
    m_run->SpecialEvent(changed, false, false);
    current.SetCalTime(0.0);
    current.SetVMicCalTime(0.0);
    m_run->UpdateReadiness();
    m_messages->ShowMyMessage(changed + "\r\n\r\n" + GetText(kTextRepeatCalibrationThenCorrection),
                              kTextVolumeChangedCaption, kTextUnderstood, 0, 0);
}

void TDZProMaster::showDeviceNotices() {
    if (!m_audio) {
        return;
    }
    // The notices are taken from the input, so each one reaches the memo line only once; the last
    // of them becomes the newest memo line.
    for (const std::string& notice : m_audio->input().takeNotices()) {
        MemoLine(notice);
    }
}

void TDZProMaster::openAudioDialog() {
    if (m_run->GetMessungLaeuft()) {
        m_messages->ShowMyMessage(GetText(kTextNoChangeWhileMeasuring), kTextAudioInputMenu, kTextUnderstood,
                                  0, 0);
        return;
    }
    m_info->CloseInfoWindow();
    EndLoudestPlaceSearch();  // it may follow an input that goes
    m_audio->StopAudio();
    // inputAssign 3 means two microphones, as in startAudioInput.
    const bool twoMics = m_settings.audio.inputAssign == 3;
    // The wait cursor covers only the device search; it is restored before the dialog opens.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    AudioDeviceOffer offer = gatherAudioDevices(m_settings.audio);
    QApplication::restoreOverrideCursor();
    const AudioDialogChoice choice = choiceFromSettings(m_settings.audio, offer);
    // The callback lets the dialog search the devices again with the same settings.
    TIOSelect dialog(this, std::move(offer), choice, twoMics,
                     [this] { return gatherAudioDevices(m_settings.audio); });
    // The guard lasts until the method returns, so the message, the save and the restart below
    // still count as another dialog for the browsers.
    const OtherDialogOpen shown(*this);
    const bool confirmed = dialog.exec() == QDialog::Accepted;
    // applyAudioChoice is called even when the dialog was cancelled; it writes into
    // m_settings.audio and may return a message.
    const std::optional<AudioDialogMessage> message =
        applyAudioChoice(dialog.choice(), confirmed, twoMics, dialog.offer(), m_settings.audio);
    if (message) {
        m_messages->ShowMyMessage(message->text, message->captionId, kTextOk, 0, 0);
    }
    // The settings are saved after every dialog, confirmed or not; a failed save is only logged.
    storeSettings(m_settings, *m_store);
    if (const Status saved = m_store->save(); !saved) {
        logProblem(saved.error());
    }
    // The input is started again in any case, with the microphone assignment the settings now
    // hold.
    startAudioInput(m_settings.audio.inputAssign);
}

void TDZProMaster::showInputInfo() {
    AudioInfoFacts facts;
    // Without a back-end the device facts keep their defaults; the settings and run facts below
    // are filled in every case.
    if (m_audio) {
        facts.soundLabel = m_audio->soundLabel();
        facts.ioMode = m_audio->runningMode();
        facts.running = m_audio->input().IsRunning();
        facts.endReason = m_audio->input().endReason();
        facts.device = m_audio->input().facts();
    }
    facts.highRes = m_settings.audio.highRes;
    facts.jackServer = m_settings.audio.asioDeviceName;
    facts.lostSamples = m_calcer->LostSamples();
    facts.measuring = m_run->GetMessungLaeuft();
    facts.noCalReason = m_run->noCalReason();
    // During a measurement the second button gets an empty text, so the audio configuration cannot
    // be opened from this window.
    m_info->ShowInfoWindow(-1, -100000, QString::fromStdString(audioInfoText(facts)), InfoAnchor::Centre,
                           kAudioInfoWidth, UiText(kTextClose), kInfoActionClose,
                           facts.measuring ? QString() : UiText(kTextAudioSettingsButton),
                           kInfoActionAudioConfig, kAudioInfoMs, UiText(kTextAudioInfoTitle));
}

}  // namespace dezimo
