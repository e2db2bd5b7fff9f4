#pragma once
// The print commands of the main window and the report viewer: the print settings dialog (when
// asked for, or while the choices were never confirmed), then the report to a PDF file chosen in
// a save dialog or to a CUPS printer ("DefaultPrinter": the system's default). The choices and
// the printer become the program's print state (kept in the settings), also when the dialog is
// cancelled. User-interface thread.

#include <functional>
#include <string>
#include <vector>

#include "common/Clock.h"
#include "common/Result.h"
#include "common/UserInterfacePort.h"
#include "data/FileDialogPort.h"
#include "data/TDaten.h"
#include "display/graph/TLeqGrafik.h"
#include "report/PrintInfo.h"
#include "settings/DezimoSettings.h"

class QString;
class QWidget;

namespace dezimo {

enum class PrintTarget { Printer, PdfFile };

// The open dialogs' filter of measurement files: text 203 ("Dezimo Messung|*.DZM") as a Qt filter
// of both letter cases, "Dezimo Messung (*.DZM *.dzm)".
QString DzmFileFilter();

PrintState PrintStateFrom(const ReportSettings& settings);
void StorePrintState(const PrintState& state, ReportSettings& settings);

// Asks for the PDF file to write, starting from a suggested name; empty when cancelled.
using PdfFileChooser = std::function<std::string(const std::string& suggested)>;

struct PrintContext {
    QWidget* parent;
    UserInterfacePort& messages;
    ReportSettings& settings;  // the print state, read and updated
    GraphColours colours;      // of a colour graph
    PdfFileChooser choosePdf;  // none: the save dialog "Protokoll als PDF speichern"
};

// Prints a loaded record; `fileName` is named in the pages' footer. True when the report was
// written or sent to the printer.
bool PrintRecord(const PrintContext& context, const TDaten& record, const std::string& fileName,
                 bool askSettings, PrintTarget target);

// Prints stored files in the order given. One file asks the settings when `askSettings` is set or
// the choices were never confirmed. Several files are printed without the settings dialog when
// direct printing is possible at the start, and each with it otherwise. A missing file is
// reported ("Datei: ... nicht gefunden"); a file that cannot be loaded (damaged, password given
// up) is skipped after the loader's own messages. Returns the number of files printed.
int PrintFiles(const PrintContext& context, FileDialogPort& dialogs, const Clock& clock,
               const std::vector<std::string>& files, bool askSettings, PrintTarget target);

// Pages that are not a report (the calibration log) through the same ways out: written by `write`
// to a PDF file the user chooses (`suggestedFile` offered) or to a temporary PDF sent to the
// printer of the print state as job `jobTitle`. `caption` is the caption id of an error message.
// True when the pages were written or sent.
bool DeliverPages(const PrintContext& context, PrintTarget target, const std::string& suggestedFile,
                  const std::string& jobTitle, int caption,
                  const std::function<Result<int>(const std::string& pdfPath)>& write);

}  // namespace dezimo
