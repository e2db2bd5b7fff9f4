// TDZProMaster: the report. The report viewer (one at a time; for a file of the command line,
// after a restore and from the report menu) and the print commands of the report menu: the last
// measurement or chosen stored files, to a printer or as PDF, with the print settings dialog or
// directly with the confirmed choices.

#include <QAction>
#include <QFileDialog>
#include <QMenu>
#include <filesystem>
#include <optional>

#include "app/control/RunController.h"
#include "app/ui/ProgramMessages.h"
#include "app/ui/QtCommandSink.h"
#include "app/ui/TDZProMaster.h"
#include "data/DzmFile.h"
#include "display/MainWindowCaptions.h"
#include "display/graph/GraphColourSets.h"
#include "display/ui/ScreenPlacement.h"
#include "report/ui/ReportGraphWidget.h"
#include "report/ui/TProtokoll.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

// Reads the caption from the text table on every call, which is why the menu handler below fetches
// its captions at each opening: they then follow a language switch.
QString qtext(int id) {
    return QString::fromStdString(GetText(id));
}

// An empty name counts as missing. The error_code form makes a check that fails return false
// instead of throwing.
bool fileExists(const std::string& file) {
    std::error_code ec;
    return !file.empty() && std::filesystem::exists(file, ec);
}

}  // namespace

// Each action is added to the window as well as to the menu, like the actions of buildMenus. Three
// of them are kept so the aboutToShow handler can change their state and captions.
void TDZProMaster::buildReportMenu(QMenu* report) {
    // Creates the action with no text and gives it the object name. Connects the handler and
    // returns the action, so callers can keep the ones whose state changes.
    const auto item = [this, report](const char* name, auto&& handler) {
        QAction* action = report->addAction(QString());
        action->setObjectName(QString::fromLatin1(name));
        addAction(action);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    // Opens the viewer on the last report. If that file does not exist, OpenReportViewer lets the
    // user pick one.
    item("aShowProt", [this] { OpenReportViewer(m_settings.run.lastProt); });
    QAction* printLast = item("ProtokollderletztenMessungdrucken1", [this] { printLastMeasurement(true); });
    // The first argument says whether the print settings dialog is shown: true here, false for the
    // two direct items that use the confirmed choices.
    item("Durcken1", [this] { selectAndPrint(true, PrintTarget::Printer); });
    QAction* direct = item("mmPPrintDirekt", [this] { selectAndPrint(false, PrintTarget::Printer); });
    QAction* directLast = item("mmPAktuellDirekt", [this] { printLastMeasurement(false); });
    QAction* pdf = item("miReportPdf", [this] { selectAndPrint(true, PrintTarget::PdfFile); });
    // Recomputed at every opening, so the items match the current measurement, file and print
    // settings. [=, this] copies the three action pointers into the handler.
    connect(report, &QMenu::aboutToShow, this, [=, this] {
        const bool measuring = m_run->GetMessungLaeuft();
        // Printing the last report needs its file and no running measurement.
        printLast->setEnabled(fileExists(m_settings.run.lastProt) && !measuring);
        printLast->setToolTip(m_settings.run.lastProt.empty()
                                  ? qtext(kTextNoFileAssigned)
                                  : QString::fromStdString(m_settings.run.lastProt));
        // The direct items are hidden unless direct printing was confirmed. The printer name is
        // added in brackets, e.g. printer "P1" gives "<caption> (P1)".
        const bool directPossible = PrintStateFrom(m_settings.report).DirectPrintConfirmed();
        const QString printer = QStringLiteral(" (") +
                                QString::fromStdString(m_settings.report.currentPrinter) +
                                QStringLiteral(")");
        direct->setVisible(directPossible);
        direct->setText(qtext(kTextPrintDirect) + printer);
        directLast->setVisible(directPossible);
        directLast->setText(qtext(kTextPrintLastReportDirect) + printer);
        pdf->setText(qtext(kTextSaveReportPdf));
        pdf->setEnabled(!measuring);
    });
}

// Keeps at most one viewer. A closed viewer deletes itself, so the next call builds a fresh one
// that takes back the saved mode and position.
void TDZProMaster::OpenReportViewer(const std::filesystem::path& file) {
    // True on the first call and after the previous viewer was closed and deleted.
    const bool created = m_viewer.isNull();
    if (created) {
        m_viewer = new TProtokoll(m_clock, *m_messages, this);
        m_viewer->setWindowFlag(Qt::Window);
        m_viewer->graph().setColours(PrintGraphColours(m_settings.report, m_settings.graph));
        connect(m_viewer, &TProtokoll::printRequested, this, [this](PrintTarget target) {
            printRecord(m_viewer->record(), m_viewer->fileName(), true, target);
        });
        connect(m_viewer, &TProtokoll::directPrintRequested, this, [this] {
            printRecord(m_viewer->record(), m_viewer->fileName(), false, PrintTarget::Printer);
        });
        connect(m_viewer, &TProtokoll::fileMenuAboutToShow, this, [this] {
            m_viewer->SetDirectPrint(PrintStateFrom(m_settings.report).DirectPrintConfirmed(),
                                     m_settings.report.currentPrinter);
        });
        connect(m_viewer, &TProtokoll::languageRequested, this,
                [this](int langId) { m_commands->PostCommand(kCmdChangeLanguage, langId); });
        // Saves the mode and position for the next viewer, then deletes this one; m_viewer then
        // reads null.
        connect(m_viewer, &TProtokoll::closed, this, [this] {
            m_lastProtMode = m_viewer->getMode();
            m_settings.report.protPosX = m_viewer->x();
            m_settings.report.protPosY = m_viewer->y();
            m_viewer->deleteLater();
        });
    }
    // While measuring, the viewer shows the running data and the file argument is ignored.
    const bool measuring = m_run->GetMessungLaeuft();
    m_viewer->SetMeasuring(measuring);
    bool loaded = false;
    if (measuring) {
        loaded = m_viewer->LoadProt(*m_runningDaten);
    } else if (fileExists(file.string())) {
        loaded = m_viewer->LoadProt(file.string());
    }
    // Only a new viewer takes the remembered mode; one already open keeps its own.
    if (created) {
        m_viewer->SetMode(m_lastProtMode);
    }
    // The stored position is moved fully onto the work area, so a viewer is never placed off
    // screen.
    if (m_settings.report.protPosX != kPositionUnset) {
        QRect placed = m_viewer->frameGeometry();
        placed.moveTopLeft(QPoint(m_settings.report.protPosX, m_settings.report.protPosY));
        m_viewer->move(MoveFullyOnScreen(placed, WorkAreaOf(this)).topLeft());
    }
    // If the file exists but failed to load, no file dialog is shown (chosen stays empty). If
    // there is no file, the user is asked for one.
    if (!loaded && !measuring) {
        // A file that could not be loaded has been reported; without a file the user picks one.
        const QString chosen =
            fileExists(file.string())
                ? QString()
                : QFileDialog::getOpenFileName(this, qtext(kTextSelectReport), QString(), DzmFileFilter());
        // On cancel or a failed load, a new viewer is closed, which also saves its position. A
        // viewer that was already open is shown with its previous content.
        if (chosen.isEmpty() || !m_viewer->LoadProt(chosen.toStdString())) {
            if (created) {
                m_viewer->close();
                return;
            }
        }
    }
    // showNormal also brings back a minimised viewer.
    m_viewer->showNormal();
    m_viewer->raise();
    m_viewer->activateWindow();
}

// Without a last report, the user picks the files to print.
void TDZProMaster::printLastMeasurement(bool askSettings) {
    if (fileExists(m_settings.run.lastProt)) {
        printFile(m_settings.run.lastProt, askSettings, PrintTarget::Printer);
    } else {
        selectAndPrint(askSettings, PrintTarget::Printer);
    }
}

// A cancelled file dialog gives an empty list, which is still passed to PrintFiles.
void TDZProMaster::selectAndPrint(bool askSettings, PrintTarget target) {
    std::vector<std::string> files;
    for (const QString& file :
         QFileDialog::getOpenFileNames(this, qtext(kTextSelectReport), QString(), DzmFileFilter())) {
        files.push_back(file.toStdString());
    }
    (void)PrintFiles(printContext(), *m_messages, m_clock, files, askSettings, target);
}

void TDZProMaster::printFile(const std::string& file, bool askSettings, PrintTarget target) {
    (void)PrintFiles(printContext(), *m_messages, m_clock, {file}, askSettings, target);
}

// While the print settings dialog may be open, the window counts as having another dialog, and web
// clients see that status. The guard ends when the function returns.
void TDZProMaster::printRecord(const TDaten& record, const std::string& file, bool askSettings,
                               PrintTarget target) {
    std::optional<OtherDialogOpen> shown;
    if (askSettings) {
        shown.emplace(*this);  // the print settings dialog
    }
    (void)PrintRecord(printContext(), record, file, askSettings, target);
}

// Bundles the window as parent, the messages, the report settings and the print colours; the last
// member stays value-initialised.
PrintContext TDZProMaster::printContext() {
    return PrintContext{
        this, *m_messages, m_settings.report, PrintGraphColours(m_settings.report, m_settings.graph), {}};
}

}  // namespace dezimo
