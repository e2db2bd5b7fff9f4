/*
 * Builds the single-values list: the title row, then every value of the record in order, each
 * preceded by a date row whenever its formatted date changes. ExceedanceMarks reads once which
 * quantities are evaluated and their real limits, then marks each value against them.
 */
#include "report/SingleValues.h"

#include "report/ReportQuantities.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {

ExceedanceMarks::ExceedanceMarks(const TDaten& record)
    : m_leq(record.ForceProt(kQuantityLeq)),
      m_leqK(record.ForceProt(kQuantityLeqK)),
      m_peak(record.ForceProt(kQuantityPeak)),
      m_leqLimit(record.GetRealLeqLimit()),
      m_leqKLimit(record.GetRealLeqKLimit()),
      m_peakLimit(record.GetRealPeakLimit()) {}

int ExceedanceMarks::MarkWord(const TSaveIT6& value) const {
    // Comparisons are strict, so a value equal to its limit is not marked. An Leq above its limit
    // with overloads gives 1 | 8 = 9.
    return (m_leq && value.leq > m_leqLimit ? kMarkLeq : 0) |
           (m_leqK && value.LeqK > m_leqKLimit ? kMarkLeqK : 0) |
           (m_peak && value.Peak > m_peakLimit ? kMarkPeak : 0) | (value.clipCount > 0 ? kMarkClip : 0);
}

SingleValuesList BuildSingleValues(const TDaten& record, const PrintInfo& included, bool markLimits,
                                   const ReportFormat& format) {
    const int lang = format.LangId();
    // The list's column order: short Leq first, then the Leq, then the peak-type level.
    std::vector<int> columns;
    // The column order is fixed here; levels below are pushed in the same order so they match the
    // titles.
    for (const int messId : {kQuantityLeqK, kQuantityLeq, kQuantityPeak}) {
        if (included.Includes(messId)) {
            columns.push_back(messId);
        }
    }
    SingleValuesList list;
    list.titles.push_back(GetTextLang(kTextTimeEnd, lang));
    for (const int messId : columns) {
        list.titles.push_back(QuantityLabel(record, messId, lang, false));
    }
    list.titles.push_back(GetTextLang(kTextOverloads, lang));

    const ExceedanceMarks marks(record);
    const int count = record.GetWerteAnzahl();
    std::string lastDate;
    for (int i = 0; i < count; ++i) {
        const TSaveIT6 value = record.GetWert(i);
        // Formatted dates are compared, so a date row opens each new day in the report's own date
        // format.
        if (std::string date = format.Date(value.TimeStamp); date != lastDate) {
            SingleValueRow dateRow;
            dateRow.dateLine = true;
            dateRow.time = date;
            list.rows.push_back(std::move(dateRow));
            lastDate = std::move(date);
        }
        SingleValueRow row;
        // Overloads alone never set marked; Exceeds drops the clip bit.
        row.marked = markLimits && marks.Exceeds(value);
        row.time = format.TimeHms(value.TimeStamp);
        for (const int messId : columns) {
            row.levels.push_back(format.Level(messId == kQuantityLeq    ? value.leq
                                              : messId == kQuantityLeqK ? value.LeqK
                                                                        : value.Peak));
        }
        row.clip = format.ClipDuration(value.clipCount);
        list.rows.push_back(std::move(row));
    }
    return list;
}

}  // namespace dezimo
