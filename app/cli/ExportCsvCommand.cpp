// `dezimo-cli export-csv FILE OUT [options]`: writes the values of a measurement file as a CSV
// file (Windows-1252, CR LF), as the report viewer's export does.

#include <cstdio>
#include <optional>
#include <string>

#include "app/cli/CliCommand.h"
#include "app/cli/CliFileDialogs.h"
#include "app/cli/SameFile.h"
#include "common/Clock.h"
#include "data/CsvExport.h"
#include "data/TDaten.h"

namespace dezimo::cli {
namespace {

// runExportCsv collects FILE, OUT and the options and checks them into a CsvExportOptions, first
// with CheckCsvOptions, then with a test that OUT is not FILE. It then loads FILE through
// LoadForReading with the password options and calls SaveAsCSV. SaveAsCSV asks OverwriteAnswer
// before replacing OUT, so --force answers that question without a prompt. The outcome in the
// returned report selects the message and the exit code. Without --levels, the levels come from
// the flags of the loaded record, so that default can only be filled in after loading.
constexpr const char* kUsage =
    "usage: dezimo-cli export-csv FILE OUT [options] [password options]\n"
    "Writes the values of the measurement file FILE to the CSV file OUT.\n"
    "  --sep comma|semicolon|tab|blank   field separator (default comma)\n"
    "  --decimal point|comma             decimal separator of the levels (default point;\n"
    "                                    comma needs another field separator)\n"
    "  --labels                          write a label line first\n"
    "  --levels LIST                     levels to export, comma-separated from leq, leqk,\n"
    "                                    peak (default: the curves the file shows)\n"
    "  --date-format F, --time-format F  strftime formats (default: the locale's short date\n"
    "                                    and long time; ISO 8601 in the C locale)\n"
    "  --lang de|en                      language of the label line (default: from the locale)\n"
    "  --force                           replace OUT when it exists\n";

// Every usage error is reported with the command's own usage followed by the password options'
// usage.
int usageError(const std::string& message) {
    return reportUsageError("export-csv", message, std::string(kUsage) + CliPasswordSource::kUsage);
}

// Accepts either the name or the literal character; any other text gives nullopt, which the caller
// reports as unknown.
std::optional<char> parseSeparator(const std::string& name) {
    if (name == "comma" || name == ",") {
        return ',';
    }
    if (name == "semicolon" || name == ";") {
        return ';';
    }
    if (name == "tab") {
        return '\t';
    }
    if (name == "blank" || name == "space") {
        return ' ';
    }
    return std::nullopt;
}

std::optional<char> parseDecimal(const std::string& name) {
    if (name == "point" || name == ".") {
        return '.';
    }
    if (name == "comma" || name == ",") {
        return ',';
    }
    return std::nullopt;
}

// Clears all three flags first, so the list selects exactly the levels it names; a duplicate name
// is harmless. The loop runs while start <= size, so an empty list or a trailing comma yields an
// empty item and fails. Trace of "leq,peak": the first item ends at 3, so start becomes 4; find
// then returns npos, capped at 8, so the item is "peak" and start becomes 9, which ends the loop.
bool parseLevels(const std::string& list, CsvExportOptions& options) {
    options.wLeq = options.wLeqK = options.wPeak = false;
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t end = std::min(list.find(',', start), list.size());
        const std::string item = list.substr(start, end - start);
        if (item == "leq") {
            options.wLeq = true;
        } else if (item == "leqk") {
            options.wLeqK = true;
        } else if (item == "peak") {
            options.wPeak = true;
        } else {
            return false;
        }
        start = end + 1;
    }
    return true;
}

// Answers the overwrite question: yes with --force, otherwise no.
class OverwriteAnswer final : public UserInterfacePort {
public:
    explicit OverwriteAnswer(bool force) : m_force(force) {}
    // The message text and the other arguments are ignored; the answer depends only on --force.
    MessageButton ShowMyMessage(const std::string&, int, int, int, int) override {
        return m_force ? MessageButton::Left : MessageButton::Right;
    }

private:
    bool m_force;
};

int runExportCsv(const std::vector<std::string>& args) {
    std::vector<std::string> files;
    std::optional<char> sep, decimal;
    std::optional<std::string> levels, dateFormat, timeFormat, lang;
    bool labels = false;
    bool force = false;
    CliPasswordSource password;

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string error;
        // Consumes the next argument as the value, even when it starts with '-'. At the end of the
        // arguments it sets error instead and returns nullopt.
        const auto value = [&](const char* option) -> std::optional<std::string> {
            if (i + 1 >= args.size()) {
                error = std::string(option) + " needs a value";
                return std::nullopt;
            }
            return args[++i];
        };
        if (arg == "--help" || arg == "-h") {
            std::printf("%s%s", kUsage, CliPasswordSource::kUsage);
            return kExitOk;
        } else if (password.parseOption(args, i, error)) {
        } else if (arg == "--sep") {
            // The assignment inside the condition stores the parse result in sep; a nullopt result
            // means the name is unknown.
            if (const auto v = value("--sep"); v && !(sep = parseSeparator(*v))) {
                error = "unknown separator '" + *v + "'";
            }
        } else if (arg == "--decimal") {
            if (const auto v = value("--decimal"); v && !(decimal = parseDecimal(*v))) {
                error = "unknown decimal separator '" + *v + "'";
            }
        } else if (arg == "--levels") {
            levels = value("--levels");
        } else if (arg == "--date-format") {
            dateFormat = value("--date-format");
        } else if (arg == "--time-format") {
            timeFormat = value("--time-format");
        } else if (arg == "--lang") {
            lang = value("--lang");
        } else if (arg == "--labels") {
            labels = true;
        } else if (arg == "--force") {
            force = true;
        } else if (!arg.empty() && arg[0] != '-' && files.size() < 2) {
            files.push_back(arg);
        } else {
            error = "unexpected argument '" + arg + "'";
        }
        if (!error.empty()) {
            return usageError(error);
        }
    }
    if (files.size() != 2) {
        return usageError("FILE and OUT are needed");
    }
    if (!ChooseCliLanguage(lang)) {
        return usageError("unknown language '" + *lang + "' (use de or en)");
    }

    CsvExportOptions options;
    options.Datei = files[1];
    // Defaults: comma as field separator, point as decimal separator.
    options.Trenner = sep.value_or(',');
    options.DezimalPunkt = decimal.value_or('.');
    options.UseHeader = labels;
    if (levels && !parseLevels(*levels, options)) {
        return usageError("unknown level in '" + *levels + "'");
    }
    // A combination that CheckCsvOptions rejects counts as bad usage, like a malformed argument.
    if (Status valid = CheckCsvOptions(options); !valid) {
        return usageError(valid.error());
    }
    // Checked before the file is loaded, so the command stops before it could write its output
    // over its own input.
    if (const Status distinct = checkOutputIsNotInput(files[1], files[0]); !distinct) {
        return usageError(distinct.error());
    }

    SystemClock clock;
    TDaten record(clock);
    if (!LoadForReading(record, files[0], password, "export-csv")) {
        return kExitFailure;
    }
    // Only after loading are the record's flags known, so this default has to wait until here.
    if (!levels) {
        record.GetFlags(options.wLeq, options.wLeqK, options.wPeak);
    }

    LocaleDateTimeFormatter locale = LocaleDateTimeFormatter::FromEnvironment();
    // When only one format option is given, the other format comes from the locale.
    const LocaleDateTimeFormatter formats(dateFormat.value_or(locale.DateFormat()),
                                          timeFormat.value_or(locale.TimeFormat()));
    // The locale formatter is used unchanged when neither format option was given.
    const LocaleDateTimeFormatter& dateTime = dateFormat || timeFormat ? formats : locale;

    OverwriteAnswer answer(force);
    const Result<CsvExportReport> report = SaveAsCSV(record, options, answer, dateTime);
    if (!report) {
        std::fprintf(stderr, "dezimo-cli export-csv: %s\n", report.error().c_str());
        return kExitFailure;
    }
    switch (report.value().outcome) {
        case CsvExportOutcome::kDeclined:
            std::fprintf(stderr, "dezimo-cli export-csv: %s exists; use --force to replace it\n",
                         files[1].c_str());
            return kExitFailure;
        case CsvExportOutcome::kNoValues:
            std::fprintf(stderr, "dezimo-cli export-csv: %s holds no values; nothing written\n",
                         files[0].c_str());
            return kExitFailure;
        case CsvExportOutcome::kWritten:
            break;
    }
    // Only a warning: the CSV file is written and the exit code stays success.
    if (report.value().replacedCharacters > 0) {
        std::fprintf(stderr,
                     "dezimo-cli export-csv: %d character(s) without a Windows-1252 form written as '?'\n",
                     report.value().replacedCharacters);
    }
    std::printf("%d values written to %s\n", report.value().lines, files[1].c_str());
    return kExitOk;
}

const CliCommandRegistrar kRegistrar{
    {"export-csv", "write the values of a measurement file as CSV", &runExportCsv}};

}  // namespace
}  // namespace dezimo::cli
