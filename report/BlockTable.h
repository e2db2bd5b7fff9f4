#pragma once
// The table of fixed averaging periods (blocks) of a report: two header rows and two rows per
// block in four columns. Upper row: date, duration, the level of the report's first and second
// quantity; lower row: start, end, the peak-type level (when it is the third quantity) or the
// overload duration, the remark. A remark beginning with "Delta" (the block's length differs from
// the regulation's) gets a "*" and the table a footnote. Reads the record; any thread.

#include <array>
#include <string>
#include <vector>

#include "data/TDaten.h"
#include "report/PrintInfo.h"
#include "report/ReportFormat.h"

namespace dezimo {

using BlockTableCells = std::array<std::string, 4>;

struct BlockTableRow {
    BlockTableCells upper;
    BlockTableCells lower;
};

struct BlockTable {
    BlockTableCells headerUpper;
    BlockTableCells headerLower;
    std::vector<BlockTableRow> rows;
    std::string footnote;  // the note on the "*" remarks; empty when no remark needs it
};

enum class BlockTableStyle {
    Printed,  // labels without the averaging mode, levels as "98,4 dB"
    Text,     // labels with the averaging mode, levels as "98,4  dB" from 0.1 to 300 dB
};

// `included` says which quantities show their levels (the others "---").
BlockTable BuildBlockTable(const TDaten& record, const PrintInfo& included, const ReportFormat& format,
                           BlockTableStyle style);

}  // namespace dezimo
