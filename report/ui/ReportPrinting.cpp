#include "report/ui/ReportPrinting.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>
#include <filesystem>

#include "report/PrintChoices.h"
#include "report/print/CupsPrinter.h"
#include "report/print/ReportPdf.h"
#include "report/ui/TfPrint.h"
#include "texts/TextFill.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {

PrintState PrintStateFrom(const ReportSettings& settings) {
    PrintState state;
    state.printer = settings.currentPrinter.empty() ? kDefaultPrinterName : settings.currentPrinter;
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

bool PrintRecord(const PrintContext& context, const TDaten& record, const std::string& fileName,
                 bool askSettings, PrintTarget target) {
    PrintState state = PrintStateFrom(context.settings);
    ReportRequest request = PreparePrintChoices(record, state);
    request.fileName = fileName;
    std::string printer = state.printer;

    if (askSettings || !state.DirectPrintConfirmed()) {
        std::string title = record.GetVeranstaltung();
        if (title.empty()) {
            title = fileName;
        }
        std::vector<std::string> printers;
        if (target == PrintTarget::Printer) {
            printers = InstalledPrinters();
            printers.insert(printers.begin(), kDefaultPrinterName);
        }
        request.langId = CurrentLang();
        TfPrint dialog(context.parent, record, title, request, printers, printer);
        const bool confirmed = dialog.exec() == QDialog::Accepted;
        if (confirmed) {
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
    request.langId = state.langId;

    const auto failed = [&](const std::string& why) {
        context.messages.ShowMyMessage(FillText(GetText(kTextPrintFailed), why), kTextReportPrinting,
                                       kTextUnderstood, 0, 0);
        return false;
    };
    if (target == PrintTarget::PdfFile) {
        const QString suggested =
            QFileInfo(QString::fromStdString(fileName)).completeBaseName() + QStringLiteral(".pdf");
        const QString path =
            QFileDialog::getSaveFileName(context.parent, QString::fromStdString(GetText(kTextSaveReportPdf)),
                                         suggested, QString::fromStdString(GetText(kTextPdfFileFilter)));
        if (path.isEmpty()) {
            return false;
        }
        const Result<int> written = WriteReportPdf(path.toStdString(), record, request, context.colours);
        return written ? true : failed(written.error());
    }

    const Result<std::string> resolved = ResolvePrinter(printer);
    if (!resolved) {
        return failed(resolved.error());
    }
    if (PrinterBusy(resolved.value())) {
        context.messages.ShowMyMessage(FillText(GetText(kTextPrinterBusy), resolved.value()),
                                       kTextPrinterBusyCaption, kTextOk, 0, 0);
        return false;
    }
    state.printer = printer;
    StorePrintState(state, context.settings);
    const QTemporaryDir folder;
    if (!folder.isValid()) {
        return failed("no temporary folder");
    }
    const std::string pdf = folder.filePath(QStringLiteral("report.pdf")).toStdString();
    if (const Result<int> written = WriteReportPdf(pdf, record, request, context.colours); !written) {
        return failed(written.error());
    }
    const Result<int> job =
        PrintPdfFile(resolved.value(), pdf, GetText(kTextReportJobTitle) + " " + record.GetVeranstaltung());
    return job ? true : failed(job.error());
}

}  // namespace dezimo
