// `dezimo-cli report FILE.dzm [--pdf OUT.pdf] [--text OUT.txt] [--lang de|en]`: the measurement
// report of a file, as the text report (to standard output without --pdf and --text) and as the
// printed report in a PDF file. The PDF is drawn with Qt Gui's painter on the "offscreen"
// platform, so no display is needed; a build without the desktop program offers the text only.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>

#include "app/cli/CliCommand.h"
#include "app/cli/CliFileDialogs.h"
#include "app/cli/SameFile.h"
#include "common/Clock.h"
#include "data/TDaten.h"
#include "report/PrintChoices.h"
#include "report/TextReport.h"
#include "texts/TextTable.h"

#ifdef DEZIMO_CLI_WITH_PDF
#include <QGuiApplication>

#include "display/graph/GraphColourSets.h"
#include "report/print/ReportPdf.h"
#endif

namespace dezimo::cli {
namespace {

// The password options' own usage text is appended after this one wherever it is shown.
constexpr const char* kUsage =
    "usage: dezimo-cli report FILE.dzm [--pdf OUT.pdf] [--text OUT.txt] [options] [password options]\n"
    "Writes the measurement report of FILE.dzm: the text report to OUT.txt (to standard output\n"
    "without --pdf and --text) and the printed report to OUT.pdf.\n"
    "  --lang de|en         language of the report (default: from the locale)\n"
    "  --values             add the single values to the PDF (exceedances framed)\n"
    "  --graph              add the level graph to the PDF\n"
    "  --mono               the graph in black and grey instead of colour\n"
    "  --l120, --lfull      add the 120-minute Leq and the Leq of the whole measurement\n"
    "  --force              replace OUT.pdf or OUT.txt when they exist\n";

// Prints the message with the full usage and returns the usage exit code.
int usageError(const std::string& message) {
    return reportUsageError("report", message, std::string(kUsage) + CliPasswordSource::kUsage);
}

// Writes to PATH.part first and renames it over PATH afterwards, so an existing file at PATH is
// replaced only once the whole text has been written. On any failure the partial file is removed.
Status writeText(const std::string& path, const std::string& text) {
    const std::string partial = path + ".part";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << text;
        out.close();
        // The stream is checked after close, so write errors that only show when the buffer is
        // flushed are caught too.
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(partial, ignored);
            return Error{"cannot write " + path};
        }
    }
    std::error_code error;
    std::filesystem::rename(partial, path, error);
    // If the rename fails, the finished partial file is removed and PATH keeps its old content.
    if (error) {
        std::filesystem::remove(partial, error);
        return Error{"cannot write " + path + ": " + error.message()};
    }
    return {};
}

#ifdef DEZIMO_CLI_WITH_PDF
// Returns the number of pages written, or the error from WriteReportPdf.
Result<int> writePdf(const std::string& path, const TDaten& record, const ReportRequest& request) {
    // The painter needs a Gui application for its fonts; the offscreen platform needs no display.
    static char arg0[] = "dezimo-cli", arg1[] = "-platform", arg2[] = "offscreen";
    static char* argv[] = {arg0, arg1, arg2, nullptr};
    static int argc = 3;
    // The application lives only until the PDF is written and this function returns.
    const QGuiApplication application(argc, argv);
    // The colours are taken from default report and graph settings, so no saved settings of the
    // desktop program play a part.
    return WriteReportPdf(path, record, request, PrintGraphColours(ReportSettings{}, GraphSettings{}));
}
#endif

int runReport(const std::vector<std::string>& args) {
    std::optional<std::string> file, pdf, text, lang;
    bool values = false, graph = false, mono = false, l120 = false, lFull = false, force = false;
    CliPasswordSource password;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string error;
        // Takes the next argument as the option's value and advances i past it. With none left, it
        // sets `error` and returns nothing, and the check below then reports the error.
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
        } else if (arg == "--pdf") {
            pdf = value("--pdf");
        } else if (arg == "--text") {
            text = value("--text");
        } else if (arg == "--lang") {
            lang = value("--lang");
        } else if (arg == "--values") {
            values = true;
        } else if (arg == "--graph") {
            graph = true;
        } else if (arg == "--mono") {
            mono = true;
        } else if (arg == "--l120") {
            l120 = true;
        } else if (arg == "--lfull") {
            lFull = true;
        } else if (arg == "--force") {
            force = true;
        } else if (!arg.empty() && arg[0] != '-' && !file) {
            file = arg;
        } else {
            error = "unexpected argument '" + arg + "'";
        }
        if (!error.empty()) {
            return usageError(error);
        }
    }
    if (!file) {
        return usageError("FILE.dzm is needed");
    }
    if (!ChooseCliLanguage(lang)) {
        return usageError("unknown language '" + *lang + "' (use de or en)");
    }
#ifndef DEZIMO_CLI_WITH_PDF
    if (pdf) {
        return usageError("--pdf needs a build with the desktop program (Qt Gui)");
    }
#endif
    // Both outputs are checked before the file is loaded, so a refusal costs no loading.
    for (const std::optional<std::string>& out : {pdf, text}) {
        if (!out) {
            continue;
        }
        if (const Status distinct = checkOutputIsNotInput(*out, *file); !distinct) {
            return usageError(distinct.error());
        }
        // An existing output without --force is a failure, not a usage error, so the usage text is
        // not printed.
        if (!force && std::filesystem::exists(*out)) {
            std::fprintf(stderr, "dezimo-cli report: %s exists; use --force to replace it\n", out->c_str());
            return kExitFailure;
        }
    }
    // Absolute paths are compared by their spelling, which catches the same name given twice even
    // when neither file exists yet, a case the device and inode check cannot see.
    if (pdf && text && std::filesystem::absolute(*pdf) == std::filesystem::absolute(*text)) {
        return usageError("--pdf and --text name the same file");
    }

    SystemClock clock;
    TDaten record(clock);
    if (!LoadForReading(record, *file, password, "report")) {
        return kExitFailure;
    }
    const int langId = CurrentLang();
    // The text report is made when --text is given, and also when no output is named at all, in
    // which case it goes to standard output.
    if (text || !pdf) {
        // langId comes from CurrentLang, which ChooseCliLanguage set from --lang or from the
        // locale.
        const std::string report = TextReportString(BuildTextReport(record, langId));
        if (!text) {
            std::fputs(report.c_str(), stdout);
        } else if (const Status written = writeText(*text, report); !written) {
            std::fprintf(stderr, "dezimo-cli report: %s\n", written.error().c_str());
            return kExitFailure;
        }
    }
#ifdef DEZIMO_CLI_WITH_PDF
    if (pdf) {
        PrintState state;
        state.langId = langId;
        // The defaults the print dialog would offer are prepared first; the command line's choices
        // then override single fields of them.
        ReportRequest request = PreparePrintChoices(record, state);
        request.fileName = *file;
        request.protocol.l120 = l120;
        request.protocol.lFull = lFull;
        request.singleValues.selected = values;
        // With the values selected, exceedances are always framed; there is no option to turn this
        // off.
        request.singleValues.option = true;
        request.graph.selected = graph;
        // The graph is in colour unless --mono is given.
        request.graph.option = !mono;
        const Result<int> pages = writePdf(*pdf, record, request);
        if (!pages) {
            std::fprintf(stderr, "dezimo-cli report: %s\n", pages.error().c_str());
            return kExitFailure;
        }
        // The page count goes to standard output.
        std::printf("%d pages written to %s\n", pages.value(), pdf->c_str());
    }
#endif
    return kExitOk;
}

// Registers the command while static objects are initialised, before main runs.
const CliCommandRegistrar kRegistrar{{"report", "write the measurement report as text or PDF", &runReport}};

}  // namespace
}  // namespace dezimo::cli
