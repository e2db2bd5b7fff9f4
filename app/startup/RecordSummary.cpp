/*
 * Builds the CR LF separated text that describes a record: file and regulation, the event only
 * when the record names one, start and end as locale date and time, and one maximum line for each
 * quantity with the record's decimals. The last line has no trailing break.
 */
#include "app/startup/RecordSummary.h"

#include "regulation/PresetDescriptions.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {
constexpr const char* kLineBreak = "\r\n";

std::string dateAndTime(const LocaleDateTimeFormatter& dates, TDateTime t) {
    return dates.FormatDate(t) + " " + dates.FormatTime(t);
}

std::string maximumLine(const std::string& label, double dB, int decimals) {
    std::string text = GetText(kTextMaximumOfMeasurement);
    // Only the first "%s" is replaced by the quantity's label; a text without "%s" shows no label
    // at all.
    if (const auto pos = text.find("%s"); pos != std::string::npos) {
        text.replace(pos, 2, label);
    }
    return text + ": " + formatLevel(dB, decimals) + " dB";
}

}  // namespace

std::string recordSummary(const TDaten& record, const std::string& fileName,
                          const LocaleDateTimeFormatter& dates) {
    // The language picks the labels of the two Leq quantities; the peak label takes none.
    const int lang = CurrentLang();
    const int decimals = record.GetNKS();
    std::string text = GetText(kTextFile) + fileName + kLineBreak + record.GetVorschrift() + kLineBreak;
    if (const std::string event = record.GetVeranstaltung(); !event.empty()) {
        text += GetText(kTextEvent) + ": " + event + kLineBreak;
    }
    text += GetText(kTextStartOfMeasurement) + ": " + dateAndTime(dates, record.GetStartTime()) + kLineBreak;
    text += GetText(kTextEndOfMeasurement) + ": " + dateAndTime(dates, record.GetStopTime()) + kLineBreak;
    const TMaxInfo max = record.GetMaxData();
    text += maximumLine(record.GetLEQLabel(lang), max.maxLeqVal, decimals) + kLineBreak;
    text += maximumLine(record.GetLEQKLabel(lang), max.maxLeqKVal, decimals) + kLineBreak;
    text += maximumLine(record.GetPeakLabel(), max.maxPeakVal, decimals);
    return text;
}

}  // namespace dezimo
