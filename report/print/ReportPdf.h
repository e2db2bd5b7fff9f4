#pragma once
// The printed report as a PDF file: A4 portrait at 300 dpi, the pages of `DrawReportPages`. The
// file is written under a temporary name beside the target and renamed when complete, so a
// failure leaves no partial file and an existing file untouched. Needs a QGuiApplication (any
// platform, also "offscreen") for the fonts; runs on the thread that created it.

#include <string>

#include "common/Result.h"
#include "data/TDaten.h"
#include "display/graph/TLeqGrafik.h"
#include "report/ReportModel.h"

namespace dezimo {

// Returns the number of pages written.
Result<int> WriteReportPdf(const std::string& path, const TDaten& record, const ReportRequest& request,
                           const GraphColours& colour);

}  // namespace dezimo
