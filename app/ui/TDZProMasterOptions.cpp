// The main window's settings: the options dialog with its pages, taking over what it confirmed
// (saved, applied to the running program), and the reset of all settings.

#include <QAction>
#include <QMenu>

#include "app/control/CommandCodes.h"
#include "app/control/RunController.h"
#include "app/control/RunEngineSettings.h"
#include "app/startup/AudioControl.h"
#include "app/ui/MainValueFields.h"
#include "app/ui/ProgramMessages.h"
#include "app/ui/QtCommandSink.h"
#include "app/ui/TDZProMaster.h"
#include "app/ui/options/AudioRecordingPage.h"
#include "app/ui/options/CommunicationPage.h"
#include "app/ui/options/DisplayPage.h"
#include "app/ui/options/DmxPage.h"
#include "app/ui/options/FunctionCheckPage.h"
#include "app/ui/options/InputPage.h"
#include "app/ui/options/MiscellaneousPage.h"
#include "app/ui/options/OpticalInfoPage.h"
#include "app/ui/options/RecordingPage.h"
#include "app/ui/options/TdzpOptionen.h"
#include "app/ui/options/TimeServerPage.h"
#include "data/TDaten.h"
#include "display/ui/LayoutMenu.h"
#include "display/ui/ValueFields.h"
#include "engine/VuThread.h"
#include "regulation/TDZPresetHandler.h"
#include "remote/artnet/ArtNetLink.h"
#include "remote/net/TIpHandling.h"
#include "remote/time/NetworkTime.h"
#include "texts/LevelNames.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {

void TDZProMaster::buildSettingsMenu(QMenu* settings) {
    const auto newAction = [this, settings](const char* name) {
        QAction* action = settings->addAction(QString());
        action->setObjectName(QString::fromLatin1(name));
        addAction(action);
        return action;
    };
    settings->addSeparator();
    m_optionsAction = newAction("Optionen1");
    connect(m_optionsAction, &QAction::triggered, this, [this] { openOptions(m_lastOptionID); });
    m_resetAllAction = newAction("miResetAll");
    connect(m_resetAllAction, &QAction::triggered, this, &TDZProMaster::ResetAllSettings);
}

std::vector<OptionsPage*> TDZProMaster::optionsPages() {
    const TDZPreset regulation = m_run->ActiveRegulation();
    const std::string leqLetter = GetFilterLetter(regulation.messungen[kSlotLeq].Filter);
    const std::string peakLetter = GetFilterLetter(regulation.messungen[kSlotPeak].Filter);
    const auto testServer = [this](const std::string& host) { return timeServerTestMessage(host); };
    // The tabs in their order: Anzeige, Aufzeichnung, Kommunikation, Optische Info,
    // Audioaufzeichnung, DMX, Funktionsprüfung, Sonstiges, Time Server; then what this program
    // has besides them.
    return {new DisplayPage(leqLetter, peakLetter),
            new RecordingPage,
            new CommunicationPage(*m_ips),
            new OpticalInfoPage,
            new AudioRecordingPage,
            new DmxPage(*m_dmx, *m_artNet, *m_commands),
            new FunctionCheckPage,
            new MiscellaneousPage,
            new TimeServerPage(*m_messages, testServer),
            new InputPage};
}

void TDZProMaster::openOptions(int tab, std::optional<QPoint> at) {
    if (m_run->Phase() != RunPhase::Idle) {
        return;  // the settings of a measurement that has not finished stay as they are
    }
    // 1. The loudest-place search ends. The DMX page keeps the Art-Net backup and has blank
    // frames sent while the dialog is open, and restores the backup on Cancel.
    EndLoudestPlaceSearch();
    m_dmx->SaveToReg(m_settings.artNet);
    m_run->SetSettingsDialogOpen(true);
    m_settings.web.useIps = static_cast<int>(m_ips->GetUseState());

    OptionsValues values{m_settings, m_currentDaten->GetDrawInterval(), m_currentDaten->GetMinKorrSpl(),
                         m_currentDaten->GetMusicKorr()};
    TdzpOptionen dialog(this, optionsPages(), std::move(values));
    dialog.showTab(tab);
    dialog.placeAt(at);
    m_optionsDialog = &dialog;
    const bool confirmed = dialog.exec() == QDialog::Accepted;
    m_optionsDialog = nullptr;
    if (confirmed) {
        m_lastOptionID = dialog.currentTab();
        takeOverOptions(dialog.values());
    }
    // 4. In both cases: Art-Net back to normal frames, the fields refreshed, the idle display.
    m_artNet->setSetupMode(-1);
    if (m_dmx->GetUseIt()) {
        startArtNet();
    } else {
        stopArtNet();
    }
    m_currentDaten->CopyTo(*m_anzeigeDaten);
    m_commands->PostCommand(kCmdRefreshValueFields, kRefreshFieldsAssignment);
    m_run->SetSettingsDialogOpen(false);
}

void TDZProMaster::takeOverOptions(const OptionsValues& values) {
    const AudioSettings before = m_settings.audio;
    m_settings = values.settings;
    m_currentDaten->SetDrawInterval(values.valueIntervalSeconds);
    m_currentDaten->SetMinKorrSpl(values.minCorrectionSplDb);
    m_currentDaten->SetMusicKorr(values.correctionWithMusic);
    m_ips->SetUseState(static_cast<std::uint32_t>(m_settings.web.useIps));
    m_dmx->LoadFromReg(m_settings.artNet);
    SaveSettings();
    saveEventData();
    m_meter->resetPeakLatch();
    ApplySettings();
    const bool sourceChanged = before.inputSourceFile != m_settings.audio.inputSourceFile ||
                               before.inputSignal != m_settings.audio.inputSignal;
    if (sourceChanged && !ChoosesDevice(m_settings.audio)) {
        startAudioInput(m_settings.audio.inputAssign);  // the new file or signal is measured at once
    }
}

void TDZProMaster::SaveSettings() {
    storeSettings(m_settings, *m_store);
    if (const Status saved = m_store->save(); !saved) {
        logProblem(saved.error());
    }
}

void TDZProMaster::ApplySettings() {
    // 1.-3. and 7. The regulation of the current preset, its decimals and labels; the calculator
    // reset with the network offset.
    if (const Status applied = m_run->ApplySettings(m_presets->GetPreset(kPresetCurrent)); !applied) {
        logProblem(applied.error());
    }
    m_engineSettings->setRlz(m_settings.audio.rlz);
    // 4. The web server on the enabled addresses; started again only when its settings changed,
    // so that the browsers following the display stay connected.
    if (m_ips->GetUseState() != 0) {
        if (!m_webListening || WebServerSettingsChanged(*m_webListening, m_settings.web)) {
            startWebServer();
        }
    } else {
        stopWebServer();
    }
    // 5., 6. and 8. Menus, hints and field fonts in the current language; the time server.
    ChangeLanguage(CurrentLang(), true);
    m_mainArea->fields().Relabel();
    m_networkTime->setHost(m_settings.time.tsHost);
    // 9. The clock correction.
    SyncNetworkTime();
    // 10. Art-Net.
    if (m_dmx->GetUseIt()) {
        startArtNet();
    } else {
        stopArtNet();
    }
    // 11. The calibration log; 12. the network strip.
    saveCalLog();
    refreshNetworkStrip();
}

void TDZProMaster::ResetAllSettings() {
    if (m_run->Phase() != RunPhase::Idle || !askAndResetAllSettings(*m_messages, m_settings)) {
        return;
    }
    // What the settings model does not hold goes back with its owners.
    m_currentDaten->InitValues();
    markNeverCalibrated();
    ClearCorrectionLocations();
    m_layoutMenu->SetBoldValues(m_settings.display.boldLabel);
    SaveSettings();
    saveEventData();
    ApplySettings();
    startAudioInput(m_settings.audio.inputAssign);  // no device is chosen any more
    m_run->ApplyLevelOffsets();
    m_currentDaten->CopyTo(*m_anzeigeDaten);
    m_commands->PostCommand(kCmdRefreshValueFields, kRefreshFieldsAssignment);
}

}  // namespace dezimo
