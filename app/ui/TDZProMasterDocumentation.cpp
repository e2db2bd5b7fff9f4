// The documentation of a measurement in the main window: the documentation dialog of the event
// data record, the notes editor, the save dialog of a new measurement file, and the
// end-of-measurement dialog with the function check after the measurement.

#include <QFileDialog>

#include "app/control/FilePasswordPolicy.h"
#include "app/control/RunController.h"
#include "app/control/RunTexts.h"
#include "app/ui/ProgramMessages.h"
#include "app/ui/ProgramRunSteps.h"
#include "app/ui/TDZProMaster.h"
#include "app/ui/TEndOfMeasurement.h"
#include "app/ui/THinweise.h"
#include "app/ui/TMessProtokollEingabe.h"
#include "data/DzmFile.h"
#include "data/TDaten.h"
#include "display/ui/ScreenPlacement.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

// A check time above this is a real date (not "never").
constexpr TDateTime kRealCheckTime = 10.0;
// Where the notes editor goes.
constexpr int kNotesCentred = 0;
// Places the notes editor directly below the end-of-measurement dialog when that dialog exists.
constexpr int kNotesBelowEndDialog = 5;

QString qtext(int id) {
    return QString::fromStdString(GetText(id));
}

void toFront(QWidget* window) {
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace

THinweise* TDZProMaster::notesEditor() const {
    return m_notesEditor;
}

TEndOfMeasurement* TDZProMaster::endDialog() const {
    return m_endDialog;
}

// An open notes editor with changes must be settled first; if the user backs out there, the dialog
// is not opened. Tabs beyond kTabPA fall back to the event tab.
void TDZProMaster::EditEventData() {
    if (m_notesEditor != nullptr && !settleEditedNotes()) {
        return;
    }
    TMessProtokollEingabe dialog(this, m_folders.userPfad, *m_messages, m_clock);
    dialog.showTab(m_lastPindex > TMessProtokollEingabe::kTabPA ? TMessProtokollEingabe::kTabEvent
                                                                : m_lastPindex);
    dialog.SetData(*m_currentDaten);
    const OtherDialogOpen shown(*this);
    const bool confirmed = dialog.exec() == QDialog::Accepted;
    // The tab is remembered even when the dialog is cancelled.
    m_lastPindex = dialog.currentTab();
    if (!confirmed) {
        return;
    }
    ++m_webStatusInfo;  // browsers fetch the event name again
    dialog.GetData(*m_currentDaten);
    // With an unwritable default file, the edits stay in memory only.
    if (!m_eventDataWritable) {
        return;  // an unreadable Default.dzm is kept as it is
    }
    const std::string file = m_folders.defaultDatenDatei.string();
    // A failed save is logged and also shown to the user; the edited data stays in memory.
    if (const Status saved = SaveToFile(*m_currentDaten, file, ""); !saved) {
        logProblem(saved.error());
        m_messages->ShowMyMessage(FillPlaceholder(GetText(kTextCannotWrite), file), kTextSaveProblem,
                                  kTextUnderstood, 0, 0);
    }
}

// Returns whether the caller may go on. An unchanged or absent editor lets it go on. The right
// button saves and closes the editor. The left button closes it without taking over its text and
// stops the caller. Any other answer leaves the editor open with its changes and lets the caller
// go on.
bool TDZProMaster::settleEditedNotes() {
    if (m_notesEditor == nullptr || !m_notesEditor->IsChanged()) {
        return true;
    }
    toFront(m_notesEditor);
    const std::string question =
        GetText(kTextNotesStillEdited) + "\r\n\r\n" + GetText(kTextSaveChangesQuestion);
    switch (m_messages->ShowMyMessage(question, kTextNotesEditorOpen, kTextCancel, kTextSave, 0)) {
        case MessageButton::Right:
            EndHinweise(true);
            return true;
        case MessageButton::Left:
            EndHinweise(false);
            return false;
        default:
            return true;  // the editor stays open
    }
}

// An unchanged editor closes without a question; a changed one goes through settleEditedNotes.
void TDZProMaster::closeNotesEditor() {
    if (m_notesEditor == nullptr) {
        return;
    }
    if (!m_notesEditor->IsChanged()) {
        EndHinweise(false);
        return;
    }
    (void)settleEditedNotes();
}

// Placement happens only when the editor is created; later calls just bring it to the front. The
// queued connection makes EndHinweise run after the finished signal has returned.
void TDZProMaster::ShowNotesEditor(int p) {
    if (m_notesEditor == nullptr) {
        m_notesEditor = new THinweise(this);
        m_notesEditor->SetTheHints(m_currentDaten->GetHinweisText());
        connect(m_notesEditor, &THinweise::finished, this, &TDZProMaster::EndHinweise, Qt::QueuedConnection);
        QRect placed(QPoint(), m_notesEditor->size());
        if (p == kNotesCentred) {
            placed.moveCenter(frameGeometry().center());
        } else if (p == kNotesBelowEndDialog && m_endDialog != nullptr) {
            placed.moveTopLeft(
                QPoint(m_endDialog->frameGeometry().left(), m_endDialog->frameGeometry().bottom() + 1));
        } else {
            placed.moveTopLeft(frameGeometry().topLeft());
        }
        // Mode 0 centres the editor over the window. Mode 5 with an end dialog puts it below that
        // dialog. Anything else uses the window's top-left. The result is then pushed fully onto
        // the window's work area.
        m_notesEditor->move(MoveFullyOnScreen(placed, WorkAreaOf(this)).topLeft());
    }
    toFront(m_notesEditor);
}

// Saving writes the notes into the current record and, while a measurement runs, into the running
// record too.
void TDZProMaster::EndHinweise(bool save) {
    if (m_notesEditor == nullptr) {
        return;
    }
    if (save) {
        const std::string notes = m_notesEditor->GetTheHints();
        m_currentDaten->SetHinweisText(notes);
        if (m_run->Phase() != RunPhase::Idle) {
            m_runningDaten->SetHinweisText(notes);  // saved with the measurement
        }
    }
    m_notesEditor->hide();
    m_notesEditor->deleteLater();
    m_notesEditor = nullptr;
}

// Turns a filter text such as "Name|*.dzm" into Qt's "Name (*.dzm)"; a text without a bar is used
// as it is. Overwrite confirmation follows the setting. Cancelling or selecting nothing returns
// nullopt; otherwise the first selected file is returned.
std::optional<std::string> TDZProMaster::askRecordFileName() {
    QString filter = qtext(kTextSaveFilter);  // "Name|*.dzm"
    const qsizetype bar = filter.indexOf(QLatin1Char('|'));
    if (bar >= 0) {
        filter = filter.left(bar) + QStringLiteral(" (") + filter.mid(bar + 1) + QLatin1Char(')');
    }
    QFileDialog dialog(this, qtext(kTextSaveLocation), QString::fromStdString(m_folders.userPfad.string()),
                       filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("dzm"));
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !m_settings.files.overWritePrompt);
    const OtherDialogOpen shown(*this);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().constFirst().toStdString();
}

// Only one end dialog exists at a time. Its signals are queued, so the slots run after the
// dialog's own handler has returned.
void TDZProMaster::showEndDialog(bool functionCheckRequired) {
    if (m_endDialog != nullptr) {
        return;
    }
    m_endDialog =
        new TEndOfMeasurement(this, FilePasswordPolicy::FromSettings(m_settings.files), *m_messages);
    m_endDialog->SetForceKal(functionCheckRequired);
    connect(
        m_endDialog, &TEndOfMeasurement::hintsRequested, this,
        [this] { ShowNotesEditor(kNotesBelowEndDialog); }, Qt::QueuedConnection);
    connect(m_endDialog, &TEndOfMeasurement::checkRequested, this, &TDZProMaster::runFunctionCheckAfter,
            Qt::QueuedConnection);
    connect(
        m_endDialog, &TEndOfMeasurement::finishRequested, this,
        [this] { FinishFromEndDialog(StopMode::Ask); }, Qt::QueuedConnection);
    toFront(m_endDialog);
}

// After FinishMeasurement the pointer is checked again, so the dialog is closed only if it is
// still set.
void TDZProMaster::FinishFromEndDialog(StopMode mode) {
    if (m_endDialog == nullptr) {
        return;
    }
    // At the session end nobody can correct the entries: only an accepted password is used.
    const std::string password = mode == StopMode::NoAsk ? m_endDialog->AcceptedPW() : m_endDialog->GetPW();
    (void)m_run->FinishMeasurement(mode, password);
    if (m_endDialog != nullptr) {
        m_endDialog->hide();
        m_endDialog->deleteLater();
        m_endDialog = nullptr;
    }
}

// When the check succeeds, its time and deviation are copied from the current record to the
// running record. The end dialog is updated only for a real time above 10.0; a time of 0 leaves it
// unchanged.
void TDZProMaster::runFunctionCheckAfter() {
    if (!m_steps->RunFunctionCheckAfter(*m_currentDaten)) {
        return;
    }
    const TDateTime checked = m_currentDaten->GetOffTimeNach();
    const double deviation = m_currentDaten->GetOffValNach();
    m_runningDaten->SetOffTimeNach(checked);
    m_runningDaten->SetOffValNach(deviation);
    if (m_endDialog != nullptr && checked > kRealCheckTime) {
        m_endDialog->SetKalDone(deviation, checked);
        toFront(m_endDialog);
    }
}

}  // namespace dezimo
