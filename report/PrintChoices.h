#pragma once
// The choices the print settings start from for one record: the stored choices where they were
// confirmed once, the record's defaults otherwise (the protocol with the quantities of the report;
// single values and graph not printed, with the curves the record shows, the graph in colour).
// A quantity the record evaluates against its limit is always in the protocol, one the record
// leaves out of its report never. Reads the record; any thread.

#include "data/TDaten.h"
#include "report/PrintInfo.h"
#include "report/ReportModel.h"

namespace dezimo {

ReportRequest PreparePrintChoices(const TDaten& record, const PrintState& stored);

}  // namespace dezimo
