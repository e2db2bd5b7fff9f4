// The main window's part in the correction factors: the correction dialog run with the engine set
// up for the comparison, the store of candidate places (locInfo.lld in the data folder), the
// loudest-place search on the value fields, the location descriptions editor and the menu items
// that open it.

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <functional>

#include "app/control/CommandCodes.h"
#include "app/control/CorrectionDataReset.h"
#include "app/control/Readiness.h"
#include "app/control/RunController.h"
#include "app/control/RunEngineSettings.h"
#include "app/startup/TestSignalControl.h"
#include "app/ui/MainValueFields.h"
#include "app/ui/ProgramMessages.h"
#include "app/ui/QtCommandSink.h"
#include "app/ui/TDZProMaster.h"
#include "app/ui/TEditKorr.h"
#include "app/ui/TKorrektur.h"
#include "common/DecimalSeparator.h"
#include "correction/CalcerComparison.h"
#include "data/DzmFile.h"
#include "display/ui/ValueFields.h"
#include "engine/Calcer.h"
#include "engine/WertCreate.h"
#include "remote/web/WebServer.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

// The short Leq duration in seconds used while the correction dialog compares levels.
constexpr int kShortLeqSeconds = 10;
// The mode of the position description. It lies outside the combinations of the bits 1, 2 and 4
// (at most 7), so it never collides with a weighting mode.
constexpr int kPositionMode = 8;

// What the correction dialog may use of the program around it. The program has no output of
// its own for the test signal and no web server yet: the user plays the pink noise, and remote
// control is never offered.
// The procedure's outlets in the window: the test signal on the chosen output, and whether a
// browser follows the web interface.
class WindowCorrectionOutputs final : public CorrectionOutputs {
public:
    // The signal may be null. In that case every test signal call does nothing and the signal
    // reports itself unavailable.
    WindowCorrectionOutputs(TestSignalControl* signal, std::function<bool()> browsers)
        : m_signal(signal), m_browsers(std::move(browsers)) {}

    void switchTestSignal(bool on) override {
        if (m_signal != nullptr) {
            m_signal->SwitchSignal(on);
        }
    }
    void setTestSignalLevel(int levelDb) override {
        if (m_signal != nullptr) {
            m_signal->SetLevel(levelDb);
        }
    }
    void remoteControlChanged(bool) override {}  // the web state is published from the dialog
    // Available only when a signal control exists and its output is actually running.
    bool testSignalAvailable() const override { return m_signal != nullptr && m_signal->OutputRunning(); }
    // The callback is evaluated on each call, so the answer follows the current number of
    // sessions.
    bool browserSessionActive() const override { return m_browsers(); }

private:
    TestSignalControl* m_signal;  // null without an audio back-end
    // Queried by browserSessionActive each time the procedure asks.
    std::function<bool()> m_browsers;
};

}  // namespace

// Created on first use and loaded from the data folder. A failed load is only logged, and the
// object is kept, so later calls never try to load again.
TKorrLocation& TDZProMaster::korrLocations() {
    if (!m_korrLocations) {
        m_korrLocations = std::make_unique<TKorrLocation>(m_clock, m_folders.basisPfad, false);
        if (const Status loaded = m_korrLocations->LoadValues(); !loaded) {
            logProblem(loaded.error());
        }
    }
    return *m_korrLocations;
}

// A failed save is logged but not shown to the user.
void TDZProMaster::saveKorrLocations() {
    if (const Status saved = korrLocations().CheckAndSave(); !saved) {
        logProblem(saved.error());
    }
}

// Saves immediately after clearing, so the file of places matches the emptied store.
void TDZProMaster::ClearCorrectionLocations() {
    korrLocations().Clear();
    saveKorrLocations();
}

// Clears the record's correction values and then the place store, refreshes the status centre,
// requests a readiness check and saves the record, in that order.
void TDZProMaster::ClearKorrValues() {
    dezimo::ClearKorrValues(*m_currentDaten);
    ClearCorrectionLocations();
    showCorrectionInStatus();
    m_commands->PostCommand(kCmdReadiness, 0);
    saveEventData();
}

// The question is asked only when the settings make it due for the existence state found. The
// status centre shows the correction state either way.
void TDZProMaster::askAboutCorrectionDataAtStartUp() {
    const bool exist = CorrectionDataExist(*m_currentDaten, korrLocations().GetLocCount());
    if (StartUpCorrectionQuestionDue(m_settings, exist) &&
        AskToClearCorrectionData(*m_messages, CorrectionQuestion::AtStartUp)) {
        ClearKorrValues();
    }
    showCorrectionInStatus();
}

// Clearing the memo line and the saved file name makes the status centre show the correction state
// instead.
void TDZProMaster::showCorrectionInStatus() {
    m_correctionInCentre = true;
    m_memoLine.clear();
    m_savedFile.clear();
    refreshStatusCentre();
}

void TDZProMaster::buildCorrectionMenus(QMenu* settings, QMenu* documentation) {
    const auto newAction = [this](QMenu* menu, const char* name) {
        QAction* action = menu->addAction(QString());
        action->setObjectName(QString::fromLatin1(name));
        addAction(action);
        return action;
    };
    QAction* mic = newAction(settings, "lsMic");
    QAction* ref = newAction(settings, "lsRef");
    QAction* correction = newAction(settings, "aGetKorr");
    // Both search items are checkable, so the menu can show which microphone's search is on.
    for (QAction* a : {mic, ref}) {
        a->setCheckable(true);
    }
    connect(mic, &QAction::triggered, this, [this] { lsClick(false); });
    connect(ref, &QAction::triggered, this, [this] { lsClick(true); });
    // While the description editor is open, this item brings it to the front instead of starting
    // the correction dialog.
    connect(correction, &QAction::triggered, this, [this] {
        if (m_editKorr != nullptr) {
            m_editKorr->raise();
            m_editKorr->activateWindow();
        } else {
            RunCorrectionDialog();
        }
    });
    // Runs each time the menu opens. The reference search is enabled only with two inputs. While a
    // search is on, exactly one of the two items is checked; when it is off, neither is.
    connect(settings, &QMenu::aboutToShow, this, [this, mic, ref, correction] {
        const bool idle = m_run->statusMessung() != kStatusMessungRunning;
        const bool twoInputs = m_settings.audio.inputAssign == 3;
        correction->setEnabled(idle);
        mic->setEnabled(idle);
        ref->setEnabled(idle && twoInputs);
        mic->setChecked(m_isFindPeak && (!m_useRefForLLF || !twoInputs));
        ref->setChecked(m_isFindPeak && m_useRefForLLF && twoInputs);
    });

    // Each item passes its data value, set by BuildImmissionMenu, as the editor mode. The first
    // immission item and the position item first store the cursor position, so the editor opens
    // there.
    for (const char* name : {"miImmi1", "miImmi2", "miImmi3", "miEImmi"}) {
        QAction* item = newAction(documentation, name);
        connect(item, &QAction::triggered, this, [this, item] {
            if (item->objectName() == QLatin1String("miImmi1") ||
                item->objectName() == QLatin1String("miEImmi")) {
                m_settings.calibration.posEditKorrX = QCursor::pos().x();
                m_settings.calibration.posEditKorrY = QCursor::pos().y();
            }
            ShowKorrTextEditor(item->data().toInt());
        });
    }
    // The immission items are rebuilt each time the menu opens, from the current correction times.
    connect(documentation, &QMenu::aboutToShow, this, &TDZProMaster::BuildImmissionMenu);
}

// Weightings whose determination times are equal share one item. The mode is the sum of their
// bits: A = 1, C = 2, Z = 4. For example, with equal A and C times and a different Z time, two
// items are shown: "(A + C)" with mode 3 and "(Z)" with mode 4. The third item stays hidden.
void TDZProMaster::BuildImmissionMenu() {
    QAction* items[3] = {findChild<QAction*>(QStringLiteral("miImmi1")),
                         findChild<QAction*>(QStringLiteral("miImmi2")),
                         findChild<QAction*>(QStringLiteral("miImmi3"))};
    QAction* position = findChild<QAction*>(QStringLiteral("miEImmi"));
    const bool measuring = m_run->statusMessung() == kStatusMessungRunning;
    for (QAction* a : items) {
        a->setVisible(false);
    }
    // While measuring, every item is hidden except nothing: the position item is hidden too and
    // the method returns early.
    position->setVisible(!measuring);
    if (measuring) {
        return;
    }
    position->setData(kPositionMode);
    // Places with the same time of determination are the same place.
    const TDaten& record = *m_currentDaten;
    const TDateTime a = record.GetKorrTime(1), c = record.GetKorrTime(2), z = record.GetKorrTime(4);
    const QString t = QString::fromStdString(GetText(kTextImmissionDescription));
    struct Item {
        const char* suffix;
        int mode;
    };
    std::vector<Item> shown;
    // All three times are equal: one item without a suffix covers all three with mode 7.
    if (a == c && z == a) {
        shown = {{"", 7}};
    } else if (a == c) {
        shown = {{" (A + C)", 3}, {" (Z)", 4}};
    } else if (z == a) {
        shown = {{" (A + Z)", 5}, {" (C)", 2}};
    } else if (z == c) {
        shown = {{" (A)", 1}, {" (C + Z)", 6}};
    } else {
        shown = {{" (A)", 1}, {" (C)", 2}, {" (Z)", 4}};
    }
    // Each branch yields one to three entries, so i always stays within the three items.
    for (std::size_t i = 0; i < shown.size(); ++i) {
        items[i]->setText(t + QString::fromLatin1(shown[i].suffix));
        items[i]->setData(shown[i].mode);
        items[i]->setVisible(true);
    }
}

// The editor is created once and reused. The text loaded is that of the highest set bit among 1, 2
// and 4, so mode 3 loads the C text. Mode 8 loads the position text. A mode with none of these
// bits shows "---".
void TDZProMaster::ShowKorrTextEditor(int mode) {
    if (m_editKorr == nullptr) {
        m_editKorr = new TEditKorr(this);
        connect(m_editKorr, &TEditKorr::editorClosed, this, &TDZProMaster::CloseKorrTextEditor);
    }
    m_editKorr->SetMode(mode);
    std::string content = "---";
    for (const int bit : {1, 2, 4}) {
        if (mode & bit) {
            content = m_currentDaten->GetKorrText(bit);
        }
    }
    if (mode == kPositionMode) {
        content = m_currentDaten->GetKorrText(kPositionMode);
    }
    m_editKorr->SetIt(QString::fromStdString(content));
    CalibrationSettings& place = m_settings.calibration;
    // A stored position is used only when both coordinates are set. On a screen it is clamped so
    // the editor fits inside the available area; the std::max keeps the upper bound at least equal
    // to the lower one when the editor is wider than the area. With left 0, right 1919 and width
    // 600, x is clamped to 0..1319. The clamped point is stored back.
    if (place.posEditKorrX != kPositionUnset && place.posEditKorrY != kPositionUnset) {
        QPoint at(place.posEditKorrX, place.posEditKorrY);
        if (const QScreen* screen = QGuiApplication::screenAt(at)) {
            const QRect area = screen->availableGeometry();
            at.setX(
                std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - m_editKorr->width())));
            at.setY(
                std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - m_editKorr->height())));
        }
        m_editKorr->move(at);
        place.posEditKorrX = at.x();
        place.posEditKorrY = at.y();
    }
    m_editKorr->show();
    m_editKorr->raise();
    m_editKorr->activateWindow();
}

// The position is stored even when the text is discarded. With apply, the text is written to every
// bit of the mode (mode 5 writes bits 1 and 4) or to the position slot, and the record is then
// saved.
void TDZProMaster::CloseKorrTextEditor(bool apply) {
    if (m_editKorr == nullptr) {
        return;
    }
    m_settings.calibration.posEditKorrX = m_editKorr->pos().x();
    m_settings.calibration.posEditKorrY = m_editKorr->pos().y();
    const std::string content = m_editKorr->GetIt().toStdString();
    const int mode = m_editKorr->Getmode();
    m_editKorr->hide();
    m_editKorr->deleteLater();
    m_editKorr = nullptr;
    if (!apply) {
        return;
    }
    if (mode == kPositionMode) {
        m_currentDaten->SetKorrText(kPositionMode, content);
    } else {
        for (const int bit : {1, 2, 4}) {
            if (mode & bit) {
                m_currentDaten->SetKorrText(bit, content);
            }
        }
    }
    saveEventData();
}

// Nothing is written while the default record is not writable. A failed save is only logged.
void TDZProMaster::saveEventData() {
    if (!m_eventDataWritable) {
        return;
    }
    // The record is always written to the default data file, with an empty third argument.
    if (const Status saved = SaveToFile(*m_currentDaten, m_folders.defaultDatenDatei.string(), ""); !saved) {
        logProblem(saved.error());
    }
}

// Three cases follow. Search off: it turns on for the clicked microphone. On with the same
// microphone: it turns off. On with the other microphone: it stays on and switches to the clicked
// one.
void TDZProMaster::lsClick(bool reference) {
    // A search on the other microphone stays on; the click switches to this one.
    const bool wasOn = m_isFindPeak;
    if (!m_isFindPeak || m_useRefForLLF == reference) {
        m_isFindPeak = !m_isFindPeak;
    }
    m_useRefForLLF = reference;
    // Both peak holds are reset, so a maximum from the previous search or microphone is not
    // carried over.
    m_wertCreate->ResetRMSPeak();
    m_wertCreate->ResetRMSPeakP();
    // With two inputs the reference microphone's search shows its own levels and calibration.
    const bool referenceInput = m_isFindPeak && m_useRefForLLF && m_settings.audio.inputAssign == 3;
    m_mainArea->SetMicrophone(referenceInput ? FieldMicrophone::Reference : FieldMicrophone::Measuring);
    m_mainArea->fields().SetFindPeak(m_isFindPeak);
    // The test signal's output opens silent with the search and closes with it.
    if (m_isFindPeak && !wasOn) {
        StartPinkNoise();
    } else if (!m_isFindPeak) {
        StopAudioOut();
    }
    showTestSignalControls(m_isFindPeak);
    m_commands->PostCommand(kCmdReadiness, 0);
    LevelsChanged();
    publishWebState();
}

// The operation that follows changes the measuring set-up: the test signal is closed at once, so
// that it never plays into a calibration or a measurement.
void TDZProMaster::EndLoudestPlaceSearch() {
    if (!m_isFindPeak) {
        return;
    }
    m_isFindPeak = false;
    StopAudioOut();
    showTestSignalControls(false);
    // The fields go back to the measuring microphone, since the reference view exists only during
    // a search.
    m_mainArea->SetMicrophone(FieldMicrophone::Measuring);
    m_mainArea->fields().SetFindPeak(false);
    m_commands->PostCommand(kCmdReadiness, 0);
    publishWebState();
}

void TDZProMaster::RunCorrectionDialog() {
    // The comparison measures with the short Leq A-weighted over 10 s and the third slot C-weighted
    // with the time weighting F; the regulation's own values come back afterwards.
    const TDZPreset regulation = m_engineSettings->regulation();
    EndLoudestPlaceSearch();
    TDZPreset during = regulation;
    during.messungen[kSlotLeqK].Filter = 1;
    during.messungen[kSlotLeqK].Dauer = kShortLeqSeconds;
    during.messungen[kSlotPeak].Filter = 2;
    during.messungen[kSlotPeak].Dauer = kTimeWeightingFast;
    m_engineSettings->setRegulation(during);
    // Stays set for the whole dialog and is cleared only at the very end.
    m_korrOn = true;

    TDaten& record = *m_currentDaten;
    CorrectionStart start = correctionStartFrom(record);
    const ReadinessStatus status = m_run->StatusID();
    // Both inputs can be used only with the two-input assignment and when readiness is either
    // Ready or only missing the correction.
    start.canDual = m_settings.audio.inputAssign == 3 &&
                    (status == ReadinessStatus::Ready || status == ReadinessStatus::CorrectionMissing);
    start.allowDirect = m_settings.calibration.allowKorrCalc;
    std::error_code ec;
    // The error_code overload makes a file system error count as "not there" instead of throwing.
    // The start file then falls back to the user folder.
    if (start.fileName.empty() || !std::filesystem::exists(start.fileName, ec)) {
        start.fileName = m_folders.userPfad.string();
    }
    restartCalculation();

    // The pink noise plays on the chosen output while the dialog is open.
    StartPinkNoise();
    // The signal is handed over only if its output runs after StartPinkNoise; otherwise the
    // procedure sees no test signal.
    TestSignalControl* signal = m_testSignal && m_testSignal->OutputRunning() ? m_testSignal.get() : nullptr;
    WindowCorrectionOutputs outputs(signal, [this] { return m_web && m_web->ActiveSessions() > 0; });
    CalcerComparison engine(*m_calcer, *m_wertCreate);
    CorrectionProcedure procedure(m_clock, *m_messages, *m_messages, outputs, engine, korrLocations(), start);
    // If the procedure cannot open, no dialog is shown, and the clean-up below still runs.
    if (procedure.open()) {
        TKorrektur dialog(this, procedure, UserDecimalSeparator());
        m_correctionDialog = &dialog;
        dialog.exec();
        m_correctionDialog = nullptr;
    }
    // The audio stops before the regulation is restored.
    StopAudioOut();
    m_engineSettings->setRegulation(regulation);
    // Only an Ok end stores the result, reapplies the offsets and saves the record. A cancel with
    // a mode only sets the correction type and saves nothing here.
    if (procedure.end() == CorrectionEnd::Ok) {
        procedure.storeResult(record);
        m_run->ApplyLevelOffsets();
        showCorrectionInStatus();
        saveEventData();
    } else if (procedure.cancelMode() != kNoCorrectionType) {
        record.SetKorrArt(procedure.cancelMode());
    }
    // The candidate places are saved whatever the outcome.
    saveKorrLocations();
    restartCalculation();
    m_korrOn = false;
    LevelsChanged();
    m_commands->PostCommand(kCmdReadiness, 0);
}

}  // namespace dezimo
