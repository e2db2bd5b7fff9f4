#pragma once
// The printed report as a PDF file: A4 portrait at 300 dpi, the pages of `DrawReportPages`. The
// file is written under a temporary name beside the target and renamed when complete, so a
// failure leaves no partial file and an existing file untouched. Needs a QGuiApplication (any
// platform, also "offscreen") for the fonts; runs on the thread that created it.

#include <functional>
#include <string>

#include "common/Result.h"
#include "data/TDaten.h"
#include "display/graph/TLeqGrafik.h"
#include "report/ReportModel.h"

class QPagedPaintDevice;
class QPainter;

namespace dezimo {

// Pages drawn by `draw` (which returns the number of pages it drew) into an A4 PDF file at 300 dpi
// titled `title`, written the same safe way. Returns the number of pages written.
using PdfPageDrawer = std::function<int(QPagedPaintDevice& device, QPainter& painter)>;
Result<int> WritePdfPages(const std::string& path, const std::string& title, const PdfPageDrawer& draw);

// Returns the number of pages written.
Result<int> WriteReportPdf(const std::string& path, const TDaten& record, const ReportRequest& request,
                           const GraphColours& colour);

}  // namespace dezimo
