#pragma once
// The single values of a record as the report lists them, and the marks of the values that
// exceed a limit the report evaluates (shared by the printed list and the report viewer).
// Reads the record; any thread.

#include <string>
#include <vector>

#include "data/TDaten.h"
#include "report/PrintInfo.h"
#include "report/ReportFormat.h"

namespace dezimo {

// Mark word of a value: which evaluated quantity lies above its real limit, and overloads.
inline constexpr int kMarkLeq = 1;
inline constexpr int kMarkLeqK = 2;
inline constexpr int kMarkPeak = 4;
inline constexpr int kMarkClip = 8;

// The real limits (limit plus the rounding tolerance of the shown decimals) of the quantities
// the report evaluates; a quantity not evaluated never marks.
class ExceedanceMarks {
public:
    explicit ExceedanceMarks(const TDaten& record);
    int MarkWord(const TSaveIT6& value) const;
    // A limit exceeded (the clip bit does not count).
    bool Exceeds(const TSaveIT6& value) const { return (MarkWord(value) & ~kMarkClip) != 0; }

private:
    bool m_leq, m_leqK, m_peak;
    double m_leqLimit, m_leqKLimit, m_peakLimit;
};

struct SingleValueRow {
    bool dateLine = false;  // a line with the new date (only `time` holds text: the date)
    bool marked = false;    // exceeds a limit (framed in the printed list when chosen)
    std::string time;
    std::vector<std::string> levels;  // of the columns' quantities
    std::string clip;
};

struct SingleValuesList {
    std::vector<std::string> titles;  // "Zeit (Ende)", the levels' labels, "Übersteuerungen"
    std::vector<SingleValueRow> rows;
};

// Columns: short Leq, Leq, peak-type level as `included` chooses; marks only with markLimits.
SingleValuesList BuildSingleValues(const TDaten& record, const PrintInfo& included, bool markLimits,
                                   const ReportFormat& format);

}  // namespace dezimo
