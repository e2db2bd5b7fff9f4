/*
 * Wraps the CUPS client calls the report needs: listing and choosing print queues, checking for
 * active jobs and submitting a file. Each call fetches its own destination or job list and frees
 * it before returning, so nothing is held between calls.
 */
#include "report/print/CupsPrinter.h"

#include <cups/cups.h>
#include <strings.h>

#include <algorithm>

#include "report/PrintInfo.h"

namespace dezimo {

std::vector<std::string> InstalledPrinters() {
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests(&dests);
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        // Entries with an instance are extra option sets of a queue; only the queue itself is
        // listed.
        if (dests[i].instance == nullptr) {
            names.emplace_back(dests[i].name);
        }
    }
    cupsFreeDests(count, dests);
    return names;
}

Result<std::string> ResolvePrinter(const std::string& storedName) {
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests(&dests);
    std::string chosen;
    if (strcasecmp(storedName.c_str(), kDefaultPrinterName) != 0) {
        if (cupsGetDest(storedName.c_str(), nullptr, count, dests) != nullptr) {
            chosen = storedName;
        }
    }
    if (chosen.empty()) {
        // A null name asks CUPS for the default destination; its name is copied before the list it
        // points into is freed.
        if (const cups_dest_t* standard = cupsGetDest(nullptr, nullptr, count, dests)) {
            chosen = standard->name;
        }
    }
    cupsFreeDests(count, dests);
    if (chosen.empty()) {
        return Error{"no printer is installed"};
    }
    return chosen;
}

bool PrinterBusy(const std::string& printer) {
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs(&jobs, printer.c_str(), 0, CUPS_WHICHJOBS_ACTIVE);
    // A myjobs of 0 counts every user's jobs; a negative count is freed as 0 and, like 0, reads as
    // not busy.
    cupsFreeJobs(std::max(count, 0), jobs);
    return count > 0;
}

Result<int> PrintPdfFile(const std::string& printer, const std::string& pdfPath, const std::string& title) {
    const int job = cupsPrintFile(printer.c_str(), pdfPath.c_str(), title.c_str(), 0, nullptr);
    if (job == 0) {
        return Error{"printer " + printer + ": " + cupsLastErrorString()};
    }
    return job;
}

}  // namespace dezimo
