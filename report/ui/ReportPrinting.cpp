/*
 * Runs the print commands. It reads the print state from ReportSettings, shows the TfPrint dialog
 * when needed, and stores the choices back into the settings. It then hands PDF writing to
 * sendPdf. sendPdf either writes to a path the user chooses, or writes into a temporary folder and
 * submits the file to a CUPS printer. PrintFiles loads each file into a fresh TDaten and passes it
 * to PrintRecord, while DeliverPages sends other pages through the same sendPdf.
 */
#include "report/ui/ReportPrinting.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>
#include <filesystem>

#include "data/DzmFile.h"
#include "report/PrintChoices.h"
#include "report/print/CupsPrinter.h"
#include "report/print/ReportPdf.h"
#include "report/ui/TfPrint.h"
#include "texts/TextFill.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {

QString DzmFileFilter() {
    const QString entry = QString::fromStdString(GetText(kTextDzmFileFilter));
    // The text before the first '|' is kept, and the Qt pattern is appended; without a '|',
    // indexOf gives -1 and left(-1) keeps the whole text.
    return entry.left(entry.indexOf(QLatin1Char('|'))) + QStringLiteral(" (*.DZM *.dzm)");
}

PrintState PrintStateFrom(const ReportSettings& settings) {
    PrintState state;
    // An empty stored printer name means the system default entry.
    state.printer = settings.currentPrinter.empty() ? kDefaultPrinterName : settings.currentPrinter;
    // Any stored language other than English is read as German.
    state.langId = settings.printOutLangId == kLangEnglish ? kLangEnglish : kLangGerman;
    state.protocol = PrintInfo::FromBits(settings.infoPrint);
    state.singleValues = PrintInfo::FromBits(settings.einzelPrint);
    state.graph = PrintInfo::FromBits(settings.grafikPrint);
    return state;
}

void StorePrintState(const PrintState& state, ReportSettings& settings) {
    settings.currentPrinter = state.printer;
    settings.printOutLangId = state.langId;
    settings.infoPrint = state.protocol.ToBits();
    settings.einzelPrint = state.singleValues.ToBits();
    settings.grafikPrint = state.graph.ToBits();
}

namespace {

bool showFailure(const PrintContext& context, int caption, const std::string& why) {
    context.messages.ShowMyMessage(FillText(GetText(kTextPrintFailed), why), caption, kTextUnderstood, 0, 0);
    // It returns false so that callers can return its result directly as their own failure.
    return false;
}

std::string choosePdfFile(const PrintContext& context, const std::string& suggested) {
    // When the context carries a chooser, it replaces the save dialog.
    if (context.choosePdf) {
        return context.choosePdf(suggested);
    }
    return QFileDialog::getSaveFileName(context.parent, QString::fromStdString(GetText(kTextSaveReportPdf)),
                                        QString::fromStdString(suggested),
                                        QString::fromStdString(GetText(kTextPdfFileFilter)))
        .toStdString();
}

// Writes the pages to a PDF file the user chooses, or to a temporary one sent to `printer` (which
// then becomes the printer of the print state).
bool sendPdf(const PrintContext& context, PrintTarget target, const std::string& printer,
             const std::string& suggested, const std::string& jobTitle, int caption,
             const std::function<Result<int>(const std::string&)>& write) {
    if (target == PrintTarget::PdfFile) {
        const std::string path = choosePdfFile(context, suggested);
        // An empty path means the choice was cancelled; false is returned with no message and
        // nothing is written.
        if (path.empty()) {
            return false;
        }
        const Result<int> written = write(path);
        return written ? true : showFailure(context, caption, written.error());
    }

    const Result<std::string> resolved = ResolvePrinter(printer);
    if (!resolved) {
        return showFailure(context, caption, resolved.error());
    }
    // For a busy printer the user is told and nothing is written or sent.
    if (PrinterBusy(resolved.value())) {
        context.messages.ShowMyMessage(FillText(GetText(kTextPrinterBusy), resolved.value()),
                                       kTextPrinterBusyCaption, kTextOk, 0, 0);
        return false;
    }
    // The printer is stored before the PDF is written, so it stays the print state even when
    // writing or sending fails.
    PrintState state = PrintStateFrom(context.settings);
    state.printer = printer;
    StorePrintState(state, context.settings);
    // The temporary folder and its PDF are deleted when `folder` goes out of scope, which is after
    // PrintPdfFile has returned.
    const QTemporaryDir folder;
    if (!folder.isValid()) {
        return showFailure(context, caption, "no temporary folder");
    }
    const std::string pdf = folder.filePath(QStringLiteral("pages.pdf")).toStdString();
    if (const Result<int> written = write(pdf); !written) {
        return showFailure(context, caption, written.error());
    }
    const Result<int> job = PrintPdfFile(resolved.value(), pdf, jobTitle);
    return job ? true : showFailure(context, caption, job.error());
}

}  // namespace

bool PrintRecord(const PrintContext& context, const TDaten& record, const std::string& fileName,
                 bool askSettings, PrintTarget target) {
    PrintState state = PrintStateFrom(context.settings);
    ReportRequest request = PreparePrintChoices(record, state);
    request.fileName = fileName;
    std::string printer = state.printer;

    // The dialog appears when asked for, or while the direct-print choices were never confirmed;
    // otherwise the stored state is used unchanged.
    if (askSettings || !state.DirectPrintConfirmed()) {
        std::string title = record.GetVeranstaltung();
        if (title.empty()) {
            title = fileName;
        }
        std::vector<std::string> printers;
        // Printers are listed only for the printer target. For a PDF the list stays empty, so the
        // dialog's printer is not taken over.
        if (target == PrintTarget::Printer) {
            printers = InstalledPrinters();
            // The default-printer entry is put at the front of the installed printers.
            printers.insert(printers.begin(), kDefaultPrinterName);
        }
        request.langId = CurrentLang();
        TfPrint dialog(context.parent, record, title, request, printers, printer);
        const bool confirmed = dialog.exec() == QDialog::Accepted;
        if (confirmed) {
            // GetValues replaces the whole request, so the file name set above is saved and put
            // back.
            const std::string chosenFile = request.fileName;
            request = dialog.GetValues();
            request.fileName = chosenFile;
            if (!printers.empty()) {
                printer = dialog.GetPrinter();
            }
        }
        // Confirmed or not, the choices become the print state of this program run.
        state.protocol = request.protocol;
        state.singleValues = request.singleValues;
        state.graph = request.graph;
        state.langId = request.langId;
        StorePrintState(state, context.settings);
        if (!confirmed) {
            return false;
        }
    }
    // The stored language wins here. Without the dialog, the interface language set before the
    // dialog does not reach the pages.
    request.langId = state.langId;

    const std::string suggested =
        QFileInfo(QString::fromStdString(fileName)).completeBaseName().toStdString() + ".pdf";
    return sendPdf(
        context, target, printer, suggested, GetText(kTextReportJobTitle) + " " + record.GetVeranstaltung(),
        kTextReportPrinting,
        [&](const std::string& path) { return WriteReportPdf(path, record, request, context.colours); });
}

bool DeliverPages(const PrintContext& context, PrintTarget target, const std::string& suggestedFile,
                  const std::string& jobTitle, int caption,
                  const std::function<Result<int>(const std::string& pdfPath)>& write) {
    // The printer comes from the current print state, since there is no dialog here.
    return sendPdf(context, target, PrintStateFrom(context.settings).printer, suggestedFile, jobTitle,
                   caption, write);
}

int PrintFiles(const PrintContext& context, FileDialogPort& dialogs, const Clock& clock,
               const std::vector<std::string>& files, bool askSettings, PrintTarget target) {
    // For several files the choice is made once before the loop, so a confirmation given while
    // printing the first file does not change it for the rest.
    const bool askEach =
        files.size() == 1 ? askSettings : !PrintStateFrom(context.settings).DirectPrintConfirmed();
    int printed = 0;
    for (const std::string& file : files) {
        std::error_code ec;
        // The error-code form keeps a filesystem error from throwing; such a file is reported as
        // not found.
        if (!std::filesystem::exists(file, ec)) {
            context.messages.ShowMyMessage(GetText(kTextFile) + file + "\r\n" + GetText(kTextNotFound),
                                           kTextReportPrinting, kTextUnderstood, 0, 0);
            continue;
        }
        TDaten record(clock);
        if (LoadFromFile(record, file, LoadMode::Full, dialogs) != LoadResult::Succeeded) {
            // The loader has already shown its own messages, so the file is skipped silently here.
            continue;
        }
        printed += PrintRecord(context, record, file, askEach, target) ? 1 : 0;
    }
    return printed;
}

}  // namespace dezimo
