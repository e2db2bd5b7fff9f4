#pragma once
// The printed list of the calibration log: on every page a head (the list's title by its kind
// filter, the print time and page number, the column heads), then the entries newest first with
// their time, date and moment (at the start or at the end of a measurement), the value with its
// change against the previous entry of its group, the calibrator text and the remark, both
// word-wrapped in their columns. An entry that does not fit on the page starts the next one.
// Geometry is in proportions of the page (margins 10 % left and right, the usable height ending
// at 90 %), so any page size and resolution works. User-interface thread or any thread that owns
// the device.

#include <string>
#include <vector>

#include "calibration/CalLog.h"
#include "common/DateTime.h"
#include "common/Result.h"

class QPagedPaintDevice;
class QPainter;

namespace dezimo {

struct CalLogPrintout {
    std::vector<int> entries;  // log indexes, newest first
    int filter = kCalLogFilterAll;
    TDateTime printedAt = 0.0;
};

// Draws the list onto `device`, on which `painter` is active; returns the number of pages.
int DrawCalLogPages(QPagedPaintDevice& device, QPainter& painter, const TCalLog& log,
                    const CalLogPrintout& printout);

// The list as a PDF file (A4); returns the number of pages written.
Result<int> WriteCalLogPdf(const std::string& path, const TCalLog& log, const CalLogPrintout& printout);

// The list's title for a kind filter: function tests, calibrations, or both.
int CalLogTitleText(int filter);

}  // namespace dezimo
