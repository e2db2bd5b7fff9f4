#pragma once
// Printers of the CUPS spooler by name: "DefaultPrinter" (any letter case) and a name that is not
// installed stand for the system's default printer. A report goes to a printer as its PDF file.
// Blocking calls to the local spooler; user-interface thread or a worker.

#include <string>
#include <vector>

#include "common/Result.h"

namespace dezimo {

// The installed printers' names.
std::vector<std::string> InstalledPrinters();

// The printer a stored name selects: that printer when it is installed, else the default; an
// error when there is no printer at all.
Result<std::string> ResolvePrinter(const std::string& storedName);

// The printer still has jobs waiting or printing.
bool PrinterBusy(const std::string& printer);

// Sends the PDF file as a print job titled `title`; returns the job id.
Result<int> PrintPdfFile(const std::string& printer, const std::string& pdfPath, const std::string& title);

}  // namespace dezimo
