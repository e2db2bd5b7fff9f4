// `dezimo-cli correction`: the correction factors from a recording of the two-microphone
// comparison, headless: channel 1 holds the measuring microphone (M) at the measuring position,
// channel 2 the reference microphone (R) at the loudest place, both recorded at the same time
// while pink noise (or the programme) plays. The comparison runs as in the desktop program's
// correction dialog (start threshold, fluctuation band, averaging duration) and the factors
// A, C and Z are printed. Exit codes: 0 factors found, 1 none (input too quiet, level
// fluctuation, the recording ended first, unreadable file), 2 bad usage.

#include <cmath>
#include <cstdio>

#include "app/cli/CliCommand.h"
#include "app/measure/MeasureOptions.h"
#include "app/measure/MeasureSession.h"
#include "common/FixedNumber.h"
#include "correction/ComparisonFeed.h"
#include "engine/EngineSettings.h"

namespace dezimo::cli {
namespace {

// Parses the arguments into a CorrectionOptions, opens the two-channel recording through the
// measuring session's source opener, and passes it to runDualComparison together with a virtual
// clock, engine settings, the comparison setup and the calibration difference R minus M.
// runDualComparison drives the comparison and returns its final state, and runCorrection turns
// that state into output and an exit code. Only Finished prints the factors and levels through
// printResult. LevelTooLow, Fluctuation and every other state print one line on standard error and
// return failure. Parsing finishes before the file is opened, so a usage error returns without
// reading the recording.
constexpr const char* kCommand = "correction";

constexpr const char* kUsage = R"(Usage: dezimo-cli correction [OPTIONS] FILE

Determines the correction factors (level at the loudest place accessible to the public minus
level at the measuring position, per weighting A, C and Z) with the two-microphone method from a
two-channel recording: channel 1 = the measuring microphone M at the measuring position,
channel 2 = the reference microphone R at the loudest place, recorded at the same time while
pink noise (or, with --music, the programme) plays.

The comparison starts as soon as both channels lie above the minimum level, then averages over
the duration. A level ratio M/R that moves by more than 3 dB (25 dB with --music) rejects it.
Each factor is 20 log10(RMS of R / RMS of M) plus the calibration difference R - M.

Options:
  --calibration-m DB    calibration value of M (the level of a full-scale signal; as printed
                        by 'dezimo-cli calibrate'), default 120
  --calibration-r DB    calibration value of R ('dezimo-cli calibrate --reference'), default
                        the value of M
  --duration SECONDS    averaging duration: 15, 30, 45, 60 or 120 (default 30; at least 60
                        with --music)
  --min-level DBFS      lowest level at which the comparison starts, -100 to -40 (default -60)
  --music               the comparison runs on programme material instead of pink noise

Output: one line per weighting ("correction A: -4.02 dB"), then the levels of both channels in
dBFS over the comparison. A factor above +1 dB is pointed out on standard error: it lets the
ambient noise of the loudest place into the measurement.

Exit status: 0 factors found, 1 no factors (input too quiet, level fluctuation, the recording
ended before the duration, unreadable file), 2 bad usage.
)";

// What parseOptions hands to runCorrection: source names the file and asks for two channels, and
// setup configures the comparison. calibrationR stays empty unless --calibration-r was given; when
// it is empty, runCorrection uses calibrationM in its place, so the difference is 0 dB.
struct CorrectionOptions {
    measure::MeasureOptions source;
    double calibrationM = 120.0;
    std::optional<double> calibrationR;
    ComparisonSetup setup;
    bool showHelp = false;
};

// Walks the arguments once. --help, -h and --music take no value. Any word that does not start
// with "--" (a single dash included) is the input file. Every other "--" option takes the next
// argument as its value, even when that argument itself starts with "--".
Result<CorrectionOptions> parseOptions(const std::vector<std::string>& args) {
    CorrectionOptions o;
    // Channel count, place and the two-microphone mode are fixed for this command; no option
    // changes them.
    o.source.channels = 2;
    o.setup.place = ComparisonPlace::Candidate;
    o.setup.twoMicrophones = true;
    o.setup.durationSeconds = 30;
    // Kept in dBFS while the options are read and converted to a linear amplitude once, after the
    // loop.
    int minLevel = -60;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            o.showHelp = true;
            continue;
        }
        if (arg == "--music") {
            o.setup.music = true;
            continue;
        }
        // rfind with start position 0 is a prefix test for "--".
        if (arg.rfind("--", 0) != 0) {
            if (!o.source.inputPath.empty()) {
                return Error{"give one input file, not '" + o.source.inputPath + "' and '" + arg + "'"};
            }
            o.source.inputPath = arg;
            continue;
        }
        if (i + 1 >= args.size()) {
            return Error{arg + " needs a value"};
        }
        // The pre-increment consumes the value, so the loop does not read it again as an argument.
        const std::string& text = args[++i];
        if (arg == "--calibration-m" || arg == "--calibration-r") {
            const Result<double> value = measure::parseCalibrationOption(text, arg);
            if (!value) {
                return Error{value.error()};
            }
            (arg == "--calibration-m" ? o.calibrationM : o.calibrationR.emplace()) = value.value();
        } else if (arg == "--duration") {
            const Result<double> value = measure::parseNumberOption(text, arg);
            if (!value) {
                return Error{value.error()};
            }
            const double d = value.value();
            // An exact comparison on the parsed double: "30" and "30.0" pass, "30.5" and "25"
            // fail, so the cast below never truncates.
            if (d != 15 && d != 30 && d != 45 && d != 60 && d != 120) {
                return Error{arg + ": " + text + " is not 15, 30, 45, 60 or 120"};
            }
            o.setup.durationSeconds = static_cast<int>(d);
        } else if (arg == "--min-level") {
            const Result<double> value = measure::parseNumberOption(text, arg);
            if (!value) {
                return Error{value.error()};
            }
            // Range and whole-number test: -60.5 fails the trunc comparison, -30 fails the range.
            if (value.value() < -100.0 || value.value() > -40.0 ||
                value.value() != std::trunc(value.value())) {
                return Error{arg + ": " + text + " is no whole number from -100 to -40"};
            }
            minLevel = static_cast<int>(value.value());
        } else {
            return Error{"unknown option " + arg};
        }
    }
    // Help returns before the file check, so `correction --help` needs no file. Options read
    // before it are still validated, so "--duration 7 --help" returns an error instead of help.
    if (o.showHelp) {
        return o;
    }
    if (o.source.inputPath.empty()) {
        return Error{"no recording: give a two-channel audio file"};
    }
    // Checked after the loop, so the order in which --music and --duration appear does not matter.
    if (o.setup.music && o.setup.durationSeconds < 60) {
        return Error{"--music needs a --duration of 60 or 120 seconds"};
    }
    // dBFS to linear amplitude: -60 gives 10^-3 = 0.001, -40 gives 0.01, -100 gives 0.00001.
    o.setup.startThreshold = std::pow(10.0, minLevel / 20.0);
    return o;
}

// FormatFixed returns no value for a number it will not format, and that case prints as "---".
std::string fixed(double value, int decimals) {
    return FormatFixed(value, decimals).value_or("---");
}

// An RMS of 0 or less has no logarithm and prints as "---"; an RMS of 0.01 prints as -40.00.
std::string levelDbfs(double rms) {
    return rms > 0.0 ? fixed(20.0 * std::log10(rms), 2) : std::string("---");
}

void printResult(const ComparisonFeedResult& r) {
    std::printf("correction A: %s dB\n", fixed(r.factors.a, 2).c_str());
    std::printf("correction C: %s dB\n", fixed(r.factors.c, 2).c_str());
    std::printf("correction Z: %s dB\n", fixed(r.factors.z, 2).c_str());
    std::printf("measuring microphone M: A %s dBFS, C %s dBFS, Z %s dBFS\n", levelDbfs(r.measuring.a).c_str(),
                levelDbfs(r.measuring.c).c_str(), levelDbfs(r.measuring.z).c_str());
    std::printf("reference microphone R: A %s dBFS, C %s dBFS, Z %s dBFS\n", levelDbfs(r.reference.a).c_str(),
                levelDbfs(r.reference.c).c_str(), levelDbfs(r.reference.z).c_str());
    // Only the largest of the three factors is compared with the threshold, so one warning line
    // covers all three weightings, printed with one decimal.
    const double largest = std::max({r.factors.a, r.factors.c, r.factors.z});
    if (largest > kPositiveFactorWarningDb) {
        std::fprintf(
            stderr,
            "dezimo-cli correction: warning: a positive factor (%s dB) lets the ambient noise of the "
            "loudest place into the measurement; check that R stands at the loudest place\n",
            fixed(largest, 1).c_str());
    }
}

// Returns kExitOk only when help was asked for or the comparison reached Finished. Open errors,
// comparison errors and every unfinished state return kExitFailure.
int runCorrection(const std::vector<std::string>& args) {
    const Result<CorrectionOptions> parsed = parseOptions(args);
    if (!parsed) {
        return reportUsageError(kCommand, parsed.error(), kUsage);
    }
    const CorrectionOptions& o = parsed.value();
    if (o.showHelp) {
        std::fputs(kUsage, stdout);
        return kExitOk;
    }
    // A file that cannot be opened or read ends here with a failure, before any comparison state
    // exists.
    Result<std::unique_ptr<audio::SampleSource>> opened = measure::openSource(o.source);
    if (!opened) {
        std::fprintf(stderr, "dezimo-cli correction: %s\n", opened.error().c_str());
        return kExitFailure;
    }
    audio::SampleSource& source = *opened.value();
    EngineSettingsValues settings;  // the Leq slot A-weighted: the slow RMS the start watches
    settings.inputAssign = 3;
    const SystemClock system;
    // The virtual clock starts at the system's current UTC time, and runDualComparison receives
    // this clock rather than the system clock.
    VirtualClock clock(system.utcMs());
    // Example: --calibration-m 120 and --calibration-r 118.5 give -1.5 dB; without --calibration-r
    // the difference is 0.
    const double difference = o.calibrationR.value_or(o.calibrationM) - o.calibrationM;
    const Result<ComparisonFeedResult> result =
        runDualComparison(source, clock, settings, o.setup, difference);
    if (!result) {
        std::fprintf(stderr, "dezimo-cli correction: %s\n", result.error().c_str());
        return kExitFailure;
    }
    // Finished, LevelTooLow and Fluctuation have their own messages; every other state falls to
    // the default and is reported as the recording ending first.
    switch (result.value().state) {
        case ComparisonState::Finished:
            printResult(result.value());
            return kExitOk;
        case ComparisonState::LevelTooLow:
            std::fprintf(stderr,
                         "dezimo-cli correction: input level too low: M and R did not both pass the minimum "
                         "level within the first 4 seconds\n");
            return kExitFailure;
        case ComparisonState::Fluctuation:
            std::fprintf(
                stderr,
                "dezimo-cli correction: level fluctuation: the level ratio of M and R changed by more "
                "than %s dB during the comparison\n",
                o.setup.music ? "25" : "3");
            return kExitFailure;
        default:
            std::fprintf(stderr,
                         "dezimo-cli correction: the recording ended before the %d s of the comparison\n",
                         o.setup.durationSeconds);
            return kExitFailure;
    }
}

// A namespace-scope object, so the command is registered during static initialization, before the
// CLI dispatches any arguments.
const CliCommandRegistrar registrar({kCommand, "correction factors from a two-microphone recording",
                                     runCorrection});

}  // namespace
}  // namespace dezimo::cli
