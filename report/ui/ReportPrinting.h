#pragma once
// The print commands of the main window and the report viewer: the print settings dialog (when
// asked for, or while the choices were never confirmed), then the report to a PDF file chosen in
// a save dialog or to a CUPS printer ("DefaultPrinter": the system's default). The choices and
// the printer become the program's print state (kept in the settings), also when the dialog is
// cancelled. User-interface thread.

#include <string>

#include "common/UserInterfacePort.h"
#include "data/TDaten.h"
#include "display/graph/TLeqGrafik.h"
#include "report/PrintInfo.h"
#include "settings/DezimoSettings.h"

class QWidget;

namespace dezimo {

enum class PrintTarget { Printer, PdfFile };

PrintState PrintStateFrom(const ReportSettings& settings);
void StorePrintState(const PrintState& state, ReportSettings& settings);

struct PrintContext {
    QWidget* parent;
    UserInterfacePort& messages;
    ReportSettings& settings;  // the print state, read and updated
    GraphColours colours;      // of a colour graph
};

// Prints a loaded record; `fileName` is named in the pages' footer. True when the report was
// written or sent to the printer.
bool PrintRecord(const PrintContext& context, const TDaten& record, const std::string& fileName,
                 bool askSettings, PrintTarget target);

}  // namespace dezimo
