/*
 * Turns a record's values into the bytes of a delimited text file and writes them. SaveAsCSV
 * checks the options, asks before replacing an existing file, returns early for a record without
 * values, and only then calls BuildCsvText. BuildCsvText validates the options again so that it
 * can also be called on its own. It uses two Windows-1252 encoders, one for the UTF-8 label texts
 * and one for dates and times in the formatter's codeset, and adds up their replacement counts.
 * Levels pass through appendLevel, which swaps the decimal point and leaves unusable levels empty.
 */
#include "data/CsvExport.h"

#include <cmath>
#include <filesystem>
#include <system_error>

#include "common/AtomicFile.h"
#include "common/FixedNumber.h"
#include "data/Windows1252Encoder.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

// Every line ends in CR LF, the label line included.
constexpr char kLineEnd[] = "\r\n";

// Levels of this magnitude or more cannot come from a measurement (a full-scale float sample at
// the highest calibration value stays below 1000 dB); only a damaged or hostile file holds them.
constexpr double kLargestLevelDb = 1.0e6;

// A level in dB with one decimal and the given decimal separator. A missing level (NaN or
// infinite) and one no measurement can give leave the field empty rather than show a number
// that was never measured.
void appendLevel(std::string& out, double level, char decimalSeparator) {
    // Returning before anything is appended leaves only the separator already written, so the
    // field stays empty and the columns stay aligned.
    if (!std::isfinite(level) || std::fabs(level) >= kLargestLevelDb) {
        return;
    }
    const std::optional<std::string> number = FormatFixed(level, 1);
    // When FormatFixed gives no text, the field stays empty as well.
    if (!number) {
        return;
    }
    std::string_view text = *number;
    // A small negative level such as -0.04 rounds to "-0.0"; it is written as "0.0" so that no
    // minus sign stands before a zero.
    if (text == "-0.0") {
        text = "0.0";
    }
    for (const char c : text) {
        // Only the point is swapped: 63.4 with a comma as decimal separator gives "63,4".
        out.push_back(c == '.' ? decimalSeparator : c);
    }
}

std::string fillPlaceholder(std::string text, const std::string& value) {
    // Only the first "%s" is filled; a text without one comes back unchanged.
    if (const auto pos = text.find("%s"); pos != std::string::npos) {
        text.replace(pos, 2, value);
    }
    return text;
}

}  // namespace

CsvExportOptions CsvExportOptions::PresetFrom(const TDaten& record) {
    CsvExportOptions options;
    // GetFlags sets only the three level flags; separator, decimal point and label line keep their
    // defaults.
    record.GetFlags(options.wLeq, options.wLeqK, options.wPeak);
    return options;
}

bool CsvExportOptions::CanExport() const {
    // Example: "a.csv" has 5 characters and passes, "abc" has 3 and does not.
    return Datei.size() > 3 && (wLeq || wLeqK || wPeak);
}

Status CheckCsvOptions(const CsvExportOptions& options) {
    bool knownSeparator = false;
    // Accepts exactly the characters that the dialog's separator list offers.
    for (const CsvCharChoice& choice : kCsvSeparatorChoices) {
        knownSeparator = knownSeparator || choice.character == options.Trenner;
    }
    if (!knownSeparator) {
        return Error{"The field separator must be a comma, semicolon, tab or blank."};
    }
    if (options.DezimalPunkt != '.' && options.DezimalPunkt != ',') {
        return Error{"The decimal separator must be a point or a comma."};
    }
    // With a comma on both sides, a level such as "63,4" would split into two fields.
    if (options.Trenner == ',' && options.DezimalPunkt == ',') {
        return Error{"A comma cannot be both the field separator and the decimal separator."};
    }
    if (options.Datei.empty()) {
        return Error{"No file name given for the export."};
    }
    return {};
}

Result<CsvText> BuildCsvText(const TDaten& record, const CsvExportOptions& options,
                             const LocaleDateTimeFormatter& dateTime) {
    // Checked here too because BuildCsvText is public and can be called without SaveAsCSV.
    if (Status valid = CheckCsvOptions(options); !valid) {
        return Error{valid.error()};
    }
    // The label texts are UTF-8, while dates and times come in the formatter's codeset, which is
    // why there are two encoders.
    auto textEncoder = Windows1252Encoder::Create("UTF-8");
    if (!textEncoder) {
        return Error{textEncoder.error()};
    }
    auto dateEncoder = Windows1252Encoder::Create(dateTime.Codeset());
    if (!dateEncoder) {
        return Error{dateEncoder.error()};
    }

    // The values are held in a local vector, so the loop does not go back to the record for each
    // line.
    const std::vector<TSaveIT6> values = record.GetContent().werte;
    CsvText csv;
    // About 48 bytes per line plus 256 for the label line, so 1000 values reserve 48256 bytes;
    // this is only a capacity hint.
    csv.bytes.reserve(values.size() * 48 + 256);
    const char sep = options.Trenner;

    if (options.UseHeader) {
        const int lang = CurrentLang();
        // The labels follow the column order of the data lines below: date, time, peak, short Leq,
        // Leq, overloads. Each optional label is added only together with its column.
        std::string labels = GetText(kTextDate) + sep + GetText(kTextTime);
        if (options.wPeak) {
            labels += sep + record.GetPeakLabel();
        }
        if (options.wLeqK) {
            labels += sep + record.GetLEQKLabel(lang);
        }
        if (options.wLeq) {
            labels += sep + record.GetLEQLabel(lang);
        }
        labels += sep + GetText(kTextOverloads);
        textEncoder.value().Append(labels, csv.bytes);
        csv.bytes += kLineEnd;
    }

    for (const TSaveIT6& value : values) {
        dateEncoder.value().Append(dateTime.FormatDate(value.TimeStamp), csv.bytes);
        csv.bytes += sep;
        dateEncoder.value().Append(dateTime.FormatTime(value.TimeStamp), csv.bytes);
        if (options.wPeak) {
            csv.bytes += sep;
            appendLevel(csv.bytes, value.Peak, options.DezimalPunkt);
        }
        if (options.wLeqK) {
            csv.bytes += sep;
            appendLevel(csv.bytes, value.LeqK, options.DezimalPunkt);
        }
        if (options.wLeq) {
            csv.bytes += sep;
            appendLevel(csv.bytes, value.leq, options.DezimalPunkt);
        }
        csv.bytes += sep;
        // The overload count is written on every line, whatever levels were chosen.
        csv.bytes += std::to_string(value.clipCount);
        csv.bytes += kLineEnd;
        ++csv.lines;
    }
    csv.replacedCharacters =
        textEncoder.value().ReplacedCharacters() + dateEncoder.value().ReplacedCharacters();
    return csv;
}

Result<CsvExportReport> SaveAsCSV(const TDaten& record, const CsvExportOptions& options,
                                  UserInterfacePort& ui, const LocaleDateTimeFormatter& dateTime) {
    if (Status valid = CheckCsvOptions(options); !valid) {
        return Error{valid.error()};
    }
    CsvExportReport report;
    std::error_code ec;
    // If exists fails it returns false, so the question is skipped and the write alone decides.
    if (std::filesystem::exists(options.Datei, ec)) {
        const std::string question = fillPlaceholder(GetText(kTextFileExists), options.Datei);
        // Any answer other than the left button, which carries the overwrite text, declines.
        if (ui.ShowMyMessage(question, kTextExport, kTextOverwrite, kTextCancel, 0) != MessageButton::Left) {
            report.outcome = CsvExportOutcome::kDeclined;
            return report;
        }
    }
    // An empty record is an outcome rather than an error, and no file is created.
    if (record.GetWerteAnzahl() == 0) {
        report.outcome = CsvExportOutcome::kNoValues;
        return report;
    }

    Result<CsvText> csv = BuildCsvText(record, options, dateTime);
    if (!csv) {
        return Error{csv.error()};
    }
    if (Status written = writeFileAtomically(options.Datei, csv.value().bytes); !written) {
        return Error{written.error()};
    }
    report.outcome = CsvExportOutcome::kWritten;
    report.lines = csv.value().lines;
    report.replacedCharacters = csv.value().replacedCharacters;
    return report;
}

}  // namespace dezimo
