#pragma once
// Export of a record's values to a delimited text file for spreadsheets (`SaveAsCSV`), and the
// rules of its settings dialog, GUI-free.
//
// File format: Windows-1252 without byte order mark, lines ending in CR LF, fields joined by the
// separator, nothing quoted. Optional label line: "Datum", "Zeit", the labels of the chosen
// levels (peak-type level, short Leq, Leq), "Übersteuerungen". One line per value: date, time,
// the chosen levels with one decimal and the chosen decimal separator, the overload count. A
// missing level, and a level of 10^6 dB or more that only a damaged file can hold, give an empty
// field.
//
// Called on the user-interface thread (it may ask the user); reads the record under its lock.

#include <array>
#include <string>

#include "common/Result.h"
#include "common/UserInterfacePort.h"
#include "data/LocaleDateTimeFormatter.h"
#include "data/TDaten.h"

namespace dezimo {

struct CsvExportOptions {
    std::string Datei;        // target file
    char Trenner = ',';       // field separator: ',', ';', tab or blank
    char DezimalPunkt = '.';  // decimal separator of the levels: '.' or ','
    bool UseHeader = false;   // write the label line first
    bool wLeq = true;         // export the Leq
    bool wLeqK = true;        // export the short Leq
    bool wPeak = true;        // export the peak-type level

    // The dialog's quantity boxes start from the record's show flags.
    static CsvExportOptions PresetFrom(const TDaten& record);
    // The decimal separator can be chosen only when the field separator is not a comma (a comma
    // as field separator always goes with a decimal point).
    bool DecimalChoiceEnabled() const { return Trenner != ','; }
    // The export can be started: a file name of more than 3 characters and at least one level.
    bool CanExport() const;
};

// The entries of the dialog's drop-down lists: caption text id and character.
struct CsvCharChoice {
    int textId;
    char character;
};
inline constexpr std::array<CsvCharChoice, 4> kCsvSeparatorChoices{
    {{693, ','}, {695, ';'}, {696, '\t'}, {697, ' '}}};
inline constexpr std::array<CsvCharChoice, 2> kCsvDecimalChoices{{{692, '.'}, {693, ','}}};

// A clear message when the options cannot give a readable file (unknown separator, comma as both
// field and decimal separator, no file name).
Status CheckCsvOptions(const CsvExportOptions& options);

// The file content in Windows-1252: the label line (texts of the current language) when chosen,
// then one line per value. `replacedCharacters` counts characters that Windows-1252 cannot hold
// and that were written as '?'.
struct CsvText {
    std::string bytes;
    int lines = 0;  // data lines
    int replacedCharacters = 0;
};
Result<CsvText> BuildCsvText(const TDaten& record, const CsvExportOptions& options,
                             const LocaleDateTimeFormatter& dateTime);

enum class CsvExportOutcome {
    kWritten,   // the file holds the export
    kDeclined,  // the file exists and the user chose not to overwrite it; nothing written
    kNoValues,  // the record has no values; nothing written
};

struct CsvExportReport {
    CsvExportOutcome outcome = CsvExportOutcome::kNoValues;
    int lines = 0;
    int replacedCharacters = 0;
};

// Writes the export to options.Datei. An existing file is replaced only when the user agrees
// (text 782, buttons 1123 "Überschreiben" / 403). The file is written atomically: a failure
// leaves no partial file and any old file untouched, and comes back as an error.
Result<CsvExportReport> SaveAsCSV(
    const TDaten& record, const CsvExportOptions& options, UserInterfacePort& ui,
    const LocaleDateTimeFormatter& dateTime = LocaleDateTimeFormatter::FromEnvironment());

}  // namespace dezimo
