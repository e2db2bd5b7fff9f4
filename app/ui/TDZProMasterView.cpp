// The visible side of the main window: its menus and their captions from the text table, the
// language switch, the Info menu, and what the run control reports (RunDisplay) shown in the
// value fields, the right column beside them, the status bar and the tray.

#include <QAction>
#include <QMenuBar>

#include "app/control/CommandCodes.h"
#include "app/control/CorrectionDataReset.h"
#include "app/control/RunController.h"
#include "app/control/RunEngineSettings.h"
#include "app/control/RunTexts.h"
#include "app/startup/AudioControl.h"
#include "app/startup/PowerSupply.h"
#include "app/ui/MainValueFields.h"
#include "app/ui/ProgramMessages.h"
#include "app/ui/QtCommandSink.h"
#include "app/ui/RightColumn.h"
#include "app/ui/SplashWindow.h"
#include "app/ui/TDZProMaster.h"
#include "data/TDaten.h"
#include "display/MainWindowCaptions.h"
#include "display/ui/BringToFront.h"
#include "display/ui/DisplayLayout.h"
#include "display/ui/EventListPanel.h"
#include "display/ui/LayoutMenu.h"
#include "display/ui/LeqGraphPanel.h"
#include "display/ui/MainWindowLabels.h"
#include "display/ui/StatusBarPanel.h"
#include "display/ui/TopBar.h"
#include "display/ui/TrayNotifier.h"
#include "engine/WertCreate.h"
#include "regulation/PresetDescriptions.h"
#include "report/ui/TProtokoll.h"
#include "texts/LevelNames.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

QString qtext(int id) {
    return QString::fromStdString(GetText(id));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Menus and captions

void TDZProMaster::buildMenus() {
    QMenuBar* bar = menuBar();
    const auto addMenu = [bar](const char* name) {
        QMenu* menu = bar->addMenu(QString());
        menu->setObjectName(QString::fromLatin1(name));
        return menu;
    };
    const auto newAction = [this](QMenu* menu, const char* name) {
        QAction* action = menu->addAction(QString());
        action->setObjectName(QString::fromLatin1(name));
        addAction(action);  // keeps its shortcut while the menu bar is hidden
        return action;
    };

    QMenu* program = addMenu("Datei1");
    connect(newAction(program, "Beenden1"), &QAction::triggered, this, &QWidget::close);

    QMenu* settings = addMenu("Einstellung1");
    connect(newAction(settings, "DoGrundeinstellung"), &QAction::triggered, this,
            &TDZProMaster::OpenBasicSettings);
    connect(newAction(settings, "aSelectSC"), &QAction::triggered, this, &TDZProMaster::openAudioDialog);
    connect(newAction(settings, "aEditMv"), &QAction::triggered, this, &TDZProMaster::EditUserRegulation);

    QMenu* measurement = addMenu("DIN1590551");
    m_startAction = newAction(measurement, "aMessungStarten");
    m_freeStartAction = newAction(measurement, "aFreeStart");
    m_stopAction = newAction(measurement, "aStopMessung");
    m_stopAction->setVisible(false);
    connect(m_startAction, &QAction::triggered, this, [this] { (void)m_run->aMessungStarten(); });
    connect(m_freeStartAction, &QAction::triggered, this, [this] { (void)m_run->aFreeStart(); });
    connect(m_stopAction, &QAction::triggered, this, [this] { m_run->aStopMessung(); });
    buildCalibrationMenus(settings, measurement);

    QMenu* report = addMenu("Protokoll1");
    buildReportMenu(report);
    report->addSeparator();
    connect(newAction(report, "AbgebrocheneMessungwiederherstellen1"), &QAction::triggered, this,
            [this] { OpenRestoreDialog(m_restorePfad); });
    QMenu* documentation = addMenu("Messung1");
    connect(newAction(documentation, "miDaten"), &QAction::triggered, this, &TDZProMaster::EditEventData);
    connect(newAction(documentation, "Hinweisendern1"), &QAction::triggered, this,
            [this] { ShowNotesEditor(0); });
    buildCorrectionMenus(settings, documentation);
    buildSettingsMenu(settings);

    QMenu* layout = addMenu("Layout");
    layout->setTitle(QStringLiteral("Layout"));
    m_layoutMenu = new LayoutMenu(this, layout);

    QMenu* language = addMenu("Sprache1");
    m_germanAction = newAction(language, "Deutsch1");
    m_englishAction = newAction(language, "English1");
    for (QAction* a : {m_germanAction, m_englishAction}) {
        a->setCheckable(true);
    }
    m_germanAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    m_englishAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    connect(m_germanAction, &QAction::triggered, this,
            [this] { m_commands->PostCommand(kCmdChangeLanguage, kLangGerman); });
    connect(m_englishAction, &QAction::triggered, this,
            [this] { m_commands->PostCommand(kCmdChangeLanguage, kLangEnglish); });
    connect(language, &QMenu::aboutToShow, this, [this] {
        m_germanAction->setChecked(CurrentLang() == kLangGerman);
        m_englishAction->setChecked(CurrentLang() == kLangEnglish);
    });

    QMenu* info = addMenu("Info1");
    connect(newAction(info, "mInfoParameter"), &QAction::triggered, this, &TDZProMaster::showCurrentSettings);
    connect(newAction(info, "Soundkarten1"), &QAction::triggered, this, &TDZProMaster::showInputInfo);
    connect(newAction(info, "DezimoPRO1"), &QAction::triggered, this, &TDZProMaster::showAbout);
}

// ---------------------------------------------------------------------------------------------
// Language and captions

void TDZProMaster::ChangeLanguage(int lang, bool force) {
    dezimo::SetGuiLabels(this, lang, force);
    LevelsChanged();
    relabelPanels();
    if (!m_viewer.isNull()) {
        m_viewer->Relabel();
    }
}

// ---------------------------------------------------------------------------------------------
// Info menu

void TDZProMaster::showCurrentSettings() {
    CurrentSettingsFacts facts;
    facts.onBattery = m_isAkku;
    facts.current = m_run->ActiveRegulation();
    const int filters[3] = {kFilterA, kFilterC, kFilterZ};
    for (int i = 0; i < 3; ++i) {
        facts.corrections[static_cast<std::size_t>(i)] = {m_currentDaten->GetKorrTime(filters[i]),
                                                          m_currentDaten->GetKorr(filters[i])};
    }
    facts.correctionSource = m_currentDaten->GetCopyKorFrom();
    facts.calibrationTime = std::max(0.0, m_currentDaten->GetCalTime());
    facts.calibrationIoMode = std::max(0, m_settings.calibration.kalIoMode);
    facts.calibrationDevice = m_settings.calibration.kalIoDev;
    facts.calibrationLeftChannel = m_settings.calibration.kalC1;
    facts.referenceCalibrationTime = std::max(0.0, m_currentDaten->GetVMicCalDate());
    facts.calibrationSource = m_currentDaten->GetCopyKalFrom();
    facts.recorder = m_settings.recorder;
    m_messages->ShowMyMessage(currentSettingsSummary(facts), kTextCurrentSettings, kTextUnderstood, 0, 0);
}

// The about window (Info menu, a click on the logo): product, version and the Art-Net notice.
void TDZProMaster::showAbout() {
    m_messages->ShowMyMessage(
        std::string(kApplicationTitle) + "\r\n" + DEZIMO_VERSION + "\r\nDIN 15905-5\r\n\r\n" + ArtNetCredit,
        kTextProductName, kTextOk, 0, 0);
}

// ---------------------------------------------------------------------------------------------
// What the run control shows

void TDZProMaster::LevelsChanged() {
    if (!m_run || !m_mainArea) {
        return;
    }
    m_mainArea->LevelsChanged();
    refreshPanels();
}

void TDZProMaster::RefreshMaxima() {
    if (m_run && m_mainArea) {
        refreshPanels();
    }
}

void TDZProMaster::RedrawGraph() {
    if (m_mainArea != nullptr) {
        m_mainArea->graph().Redraw();
    }
}

void TDZProMaster::AssignDisplayFields() {
    m_mainArea->AssignDisplayFields(m_run->ActiveRegulation());
}

void TDZProMaster::EventAdded(const std::string&) {
    QStringList lines;
    for (const std::string& line : m_run->EventList()) {
        lines << QString::fromStdString(line);
    }
    m_column->events().SetEvents(lines);
}

void TDZProMaster::MemoLine(const std::string& line) {
    m_memoLine = FlattenLines(line);
    m_correctionInCentre = false;
    m_savedFile.clear();
    refreshStatusCentre();
}

void TDZProMaster::LogsCleared() {
    m_column->events().SetEvents({});
    m_memoLine.clear();
    m_correctionInCentre = false;
    m_savedFile.clear();
    refreshStatusCentre();
    m_shownBlocks = -1;
}

void TDZProMaster::MeasurementSaved(const std::string& file) {
    m_savedFile = file;
    refreshStatusCentre();
}

// The status bar's centre: where the last measurement was saved, else the correction factors or
// the newest memo line. A memo line is written once in the language of its time and goes after a
// language switch; the correction factors are written anew in the language in force.
void TDZProMaster::refreshStatusCentre() {
    std::string text = m_memoLine;
    if (!m_savedFile.empty()) {
        text = FillPlaceholder(GetText(kTextMeasurementSavedTo), m_savedFile);
    } else if (m_correctionInCentre) {
        text = CorrectionStatusLine(*m_currentDaten);
    }
    m_statusBar->SetStatusText(QString::fromStdString(text), 1);
}

void TDZProMaster::Balloon(const std::string& text, TDateTime time) {
    m_tray->ShowEventBalloon(QString::fromStdString(text), time);
}

void TDZProMaster::StatusText(int textId) {
    m_statusTextId = textId;
    refreshStatusLine();
}

// The status line reads the block clock itself (refreshStatusLine), at every level update.
void TDZProMaster::NextBlockEnd(TDateTime) {
    refreshStatusLine();
}

void TDZProMaster::ApproachAlarm(int aeMode) {
    BringWindowForward(this, aeMode);
}

void TDZProMaster::RunStateChanged(int, bool measuring) {
    m_startAction->setVisible(!measuring);
    m_freeStartAction->setVisible(!measuring);
    m_stopAction->setVisible(measuring);
    m_optionsAction->setEnabled(!measuring);
    m_resetAllAction->setEnabled(!measuring);
    if (m_mainArea != nullptr) {
        m_mainArea->graph().SetMeasuring(measuring);
    }
    if (measuring) {
        m_tray->hide();
        EndLoudestPlaceSearch();  // the fields show the measurement's levels again
    }
    m_topBar->SetRunState(measuring, m_startAction->isEnabled());
    refreshStatusLine();
    publishWebState();  // browsers learn of the new operating status at once
}

void TDZProMaster::ReadinessChanged(const Readiness& readiness) {
    // The start stays available when the program is not ready: it then says why, or leads to
    // the correction factors that are missing.
    m_startAction->setEnabled(true);
    m_freeStartAction->setEnabled(readiness.freeStartEnabled);
    const QString hint = QString::fromStdString(readiness.StatusHint);
    m_startAction->setToolTip(hint);
    m_freeStartAction->setToolTip(hint);
    m_topBar->SetRunState(m_run->GetMessungLaeuft(), true);
    refreshStatusLine();
}

// The audio input in the status bar's right part (its level is the meter's).
void TDZProMaster::refreshInputLine() {
    QString line = qtext(kTextAudioInput);
    if (m_audio && m_audio->input().IsRunning()) {
        line += QString::fromStdString(m_audio->soundLabel());
    } else {
        line += qtext(kTextAudioInputStopped);
    }
    if (!m_artNetStatus.empty()) {
        line = QString::fromStdString(JoinBullet(line.toStdString(), m_artNetStatus));
    }
    m_statusBar->SetStatusText(line, 2);
}

// The status bar's left part: the run's status text, then the readiness while idle, or while
// measuring the end of the current interval as the block clock has it now (the start time
// without intervals).
void TDZProMaster::refreshStatusLine() {
    if (!m_run) {
        return;
    }
    std::string line;
    if (m_run->GetMessungLaeuft()) {
        const TDateTime nextBlockEnd =
            m_engineSettings->GetLeqSamples() > 0 ? m_wertCreate->GetNextBlockTimeLocal() : 0.0;
        line = nextBlockEnd > 0.0
                   ? GetText(kTextNextInterval) + FormatDateAndTime(nextBlockEnd)
                   : GetText(kTextRunningSince) + FormatDateAndTime(m_runningDaten->GetStartTime());
    } else {
        line = m_run->StatusHint();
    }
    const std::string status = m_statusTextId > 0 ? GetText(m_statusTextId) : std::string();
    m_statusBar->SetStatusText(QString::fromStdString(JoinBullet(status, FlattenLines(line))), 0);
    m_statusBar->SetOnBattery(m_isAkku);
}

}  // namespace dezimo
