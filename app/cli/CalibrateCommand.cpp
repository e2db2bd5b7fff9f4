// `dezimo-cli calibrate`: the level calibration (or a function test) of the desktop program's
// calibration dialog, headless: an audio file, the generator or a sound device plays the
// calibrator's tone; the live check must accept the input within --wait seconds, then the 25 s
// measurement (18.75 s for a function test) runs and the result is printed. A calibration or
// function test with an acoustic calibrator is added to the calibration log (--log, default the
// program's CalLog.DZL), as the desktop program does. Exit codes: 0 a result, 1 no result (the
// live check never accepted the input, the level wandered, the input ended or stopped, the log
// could not be written), 2 bad usage.

#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/cli/CliCommand.h"
#include "app/cli/CliStopSignal.h"
#include "app/cli/PrintableText.h"
#include "app/measure/MeasureOptions.h"
#include "app/measure/MeasureSession.h"
#include "app/startup/AppFolders.h"
#include "calibration/CalLog.h"
#include "calibration/CalibrationFeed.h"
#include "calibration/CalibrationStore.h"
#include "common/FixedNumber.h"
#include "common/UserInterfacePort.h"

namespace dezimo::cli {
namespace {

// The command name, used both for registration and as the prefix that reportUsageError prints
// before a message.
constexpr const char* kCommand = "calibrate";

// Printed to standard output for --help and with every usage error on standard error. The defaults
// it names for --limit (135 dB) and --wait (30 s) are set in parseOptions and CalibrateOptions,
// not read from this text.
constexpr const char* kUsage = R"(Usage: dezimo-cli calibrate [OPTIONS] FILE
       dezimo-cli calibrate [OPTIONS] --generate SIGNAL
       dezimo-cli calibrate [OPTIONS] --device jack[:SOURCE[,REFERENCE]] | pulse[:SOURCE]

Calibrates the measuring chain with an acoustic calibrator (or checks its calibration): the
input carries the calibrator's tone, for example a 1 kHz sine of 94 dB or 114 dB. The input
is checked live first (a signal above -60 dBFS with the crest factor of a tone; for a function
test the crest factor of a sine and a level within 10 dB of the calibration); then it is
measured for 25 s (a function test: 18.75 s). A level that wanders by more than 1.5 dB during
the measurement rejects the run. The result: the calibration value (the level in dB of a
signal of full-scale magnitude, as `measure --offset` takes it), the calculated maximum level
and the crest factor; a function test prints its deviation from the calibration.

Input:
  FILE                       an audio file (its first channel, the second with --reference)
  --generate SIGNAL          the built-in generator: sine:FREQ:DBFS (e.g. sine:1000:-30)
  --device jack[:SOURCE[,REFERENCE]]
  --device pulse[:SOURCE]    a sound device, live ('dezimo-cli devices' lists them)
  --realtime                 pace a file or the generator in real time (a device always is)
  --wait SECONDS             longest live check before giving up (default 30)

Calibration:
  --level DB                 nominal level of the calibrator, 30 to 170 (default 94)
  --meter                    DB is the reading of a sound level meter beside the microphone while
                             a 1 kHz sine plays (A weighting, SLOW) instead of a calibrator;
                             such a calibration is not logged
  --check before|after       a function test before or after a measurement instead of a
                             calibration; it changes no calibration value
  --calibration DB           the calibration value a function test checks (default: the newest
                             calibration of the log)
  --reference                the reference microphone (second channel) instead of the measuring
                             microphone; not logged
  --limit DB                 highest limit of the regulation: a calculated maximum below it is
                             reported (default 135, the peak limit of DIN 15905-5)
  --calibrator TEXT          type and serial number of the calibrator, for the log

Log:
  --log FILE                 the calibration log (default: CalLog.DZL in the program's data
                             folder, ~/.local/share/Dezimo_2026)
  --no-log                   write no log entry

Exit status: 0 a result was found, 1 no result (the input was not accepted within --wait, the
level wandered, the input ended or was stopped, the log could not be written), 2 bad usage.
)";

// Everything parseOptions collects. Before the run starts, runCalibrate fills in setup's logged
// and stored calibration from the log and from --calibration.
struct CalibrateOptions {
    measure::MeasureOptions source;  // input and real-time flag only
    CalibrationSetup setup;
    // Set only by --calibration. parseOptions rejects it unless --check has made the run a
    // function test.
    std::optional<double> calibration;
    std::string calibratorText;
    // Empty after the argument loop unless --log was given; parseOptions then fills in the default
    // path, so runCalibrate always gets a path.
    std::filesystem::path logPath;
    bool writeLog = true;
    // Limited to 2 to 3600 by --wait; it becomes the feed's longest live check.
    double waitSeconds = 30.0;
    // When set, parseOptions returns before the input checks, so --help works even when the other
    // arguments are incomplete.
    bool showHelp = false;
};

// Parses with measure::parseNumberOption and rejects a value outside the closed range [low, high].
// The ends are printed without decimals, so --wait 1 reports "not between 2 and 3600". A parse
// error passes through unchanged.
Result<double> levelOption(const std::string& text, const std::string& name, double low, double high) {
    const Result<double> value = measure::parseNumberOption(text, name);
    if (value && (value.value() < low || value.value() > high)) {
        return Error{name + ": " + text + " is not between " + FormatFixed(low, 0).value_or("") + " and " +
                     FormatFixed(high, 0).value_or("")};
    }
    return value;
}

// Walks the arguments once. A repeated option overwrites the earlier value, except a second
// positional file, which is an error. The flags take no value; every other argument starting with
// -- takes the next one through the value lambda.
Result<CalibrateOptions> parseOptions(const std::vector<std::string>& args) {
    CalibrateOptions o;
    // The default highest limit; --limit overwrites it.
    o.setup.highestLimitDb = 135.0;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Consumes the next argument by advancing i, so the loop skips it. An option in last place
        // reports its missing value instead of reading past the end.
        const auto value = [&]() -> Result<std::string> {
            if (i + 1 >= args.size()) {
                return Error{arg + " needs a value"};
            }
            return args[++i];
        };
        if (arg == "--help" || arg == "-h") {
            o.showHelp = true;
        } else if (arg == "--realtime") {
            o.source.realtime = true;
        } else if (arg == "--meter") {
            o.setup.kind = CalibrationKind::LevelMeter;
        } else if (arg == "--reference") {
            o.setup.microphone = Microphone::Reference;
            // Two channels are read so that the second channel, the reference microphone's,
            // reaches the engine.
            o.source.channels = 2;
        } else if (arg == "--no-log") {
            o.writeLog = false;
        } else if (arg.rfind("--", 0) != 0) {
            if (!o.source.inputPath.empty()) {
                return Error{"give one input file, not '" + o.source.inputPath + "' and '" + arg + "'"};
            }
            o.source.inputPath = arg;
        } else {
            // Every remaining -- option needs a value, even an unknown one. An unknown option in
            // last place therefore reports "needs a value" rather than "unknown option".
            const Result<std::string> v = value();
            if (!v) {
                return Error{v.error()};
            }
            const std::string& text = v.value();
            if (arg == "--generate") {
                const Result<audio::GeneratorSignal> signal = audio::parseGeneratorSignal(text);
                if (!signal) {
                    return Error{arg + ": " + signal.error()};
                }
                o.source.generator = signal.value();
            } else if (arg == "--device") {
                const Result<measure::DeviceChoice> device = measure::parseDevice(text);
                if (!device) {
                    return Error{arg + ": " + device.error()};
                }
                o.source.device = device.value();
            } else if (arg == "--level") {
                const Result<double> level =
                    levelOption(text, arg, kMinReferenceLevelDb, kMaxReferenceLevelDb);
                if (!level) {
                    return Error{level.error()};
                }
                o.setup.refVal = level.value();
            } else if (arg == "--check") {
                // Only the exact words before and after are accepted; no abbreviations and no
                // other case.
                if (text != "before" && text != "after") {
                    return Error{arg + ": '" + text + "' is not before or after"};
                }
                o.setup.purpose =
                    text == "before" ? CalibrationPurpose::CheckBefore : CalibrationPurpose::CheckAfter;
            } else if (arg == "--calibration") {
                const Result<double> value = measure::parseCalibrationOption(text, arg);
                if (!value) {
                    return Error{value.error()};
                }
                o.calibration = value.value();
            } else if (arg == "--limit") {
                const Result<double> limit = levelOption(text, arg, 0.0, 200.0);
                if (!limit) {
                    return Error{limit.error()};
                }
                o.setup.highestLimitDb = limit.value();
            } else if (arg == "--calibrator") {
                o.calibratorText = text;
            } else if (arg == "--log") {
                o.logPath = text;
            } else if (arg == "--wait") {
                const Result<double> wait = levelOption(text, arg, 2.0, 3600.0);
                if (!wait) {
                    return Error{wait.error()};
                }
                o.waitSeconds = wait.value();
            } else {
                return Error{"unknown option " + arg};
            }
        }
    }
    if (o.showHelp) {
        return o;
    }
    // Exactly one of file, generator and device must be given. For example, a file plus --device
    // counts 2 and is refused with the "give one input" message.
    const int inputs =
        (o.source.inputPath.empty() ? 0 : 1) + (o.source.generator ? 1 : 0) + (o.source.device ? 1 : 0);
    if (inputs != 1) {
        return Error{inputs == 0
                         ? "nothing to calibrate with: give an input file, --generate SIGNAL or --device"
                         : "give one input: a file, --generate or --device"};
    }
    // --calibration names the value a function test checks, so it is a usage error with the
    // default purpose, a calibration.
    if (o.calibration && o.setup.purpose == CalibrationPurpose::Calibration) {
        return Error{"--calibration is the value a function test checks; give it with --check"};
    }
    if (o.logPath.empty()) {
        // The default log is kCalLogFileName inside the data folder that resolveAppFolders
        // reports.
        o.logPath = resolveAppFolders().basisPfad / kCalLogFileName;
    }
    return o;
}

// The notices of a device on standard error.
class StderrNotices final : public UserInterfacePort {
public:
    // Prints the device notice as one line and answers Closed. The caption and button ids are
    // ignored, so no notice waits for input.
    MessageButton ShowMyMessage(const std::string& text, int, int, int, int) override {
        std::fprintf(stderr, "dezimo-cli calibrate: notice: %s\n", singleLineText(text).c_str());
        return MessageButton::Closed;
    }
};

// Formats with the given number of decimals; prints "---" when FormatFixed returns nothing.
std::string fixed(double value, int decimals) {
    return FormatFixed(value, decimals).value_or("---");
}

std::string signedFixed(double value, int decimals) {
    return (value >= 0.0 ? "+" : "") + fixed(value, decimals);
}

// Why the live check has not accepted the input (its last tick).
std::string liveCheckProblem(const CalibrationRun& run) {
    const LiveCheckState& live = run.liveCheck();
    if (!live.evaluated || live.peakDb < -60.0) {
        return "no calibrator signal: the input level is below -60 dBFS";
    }
    // For a calibration, the message names the crest factor without consulting crestGood.
    if (!run.isFunctionCheck()) {
        return "the input is no tone: crest factor " + fixed(live.crestDb, 1) + " dB";
    }
    if (!live.crestGood) {
        return "the input is no sine: crest factor " + fixed(live.crestDb, 1) + " dB (3.0 for an ideal sine)";
    }
    // Reached only for a function test whose level and crest factor passed.
    return "the input level is " + fixed(live.logDistanceDb, 1) +
           " dB away from the calibration (at most 10 dB for a function test)";
}

// The function-test line comes first; its deviation is the value found minus the value checked.
// For example, 93.80 found against 94.00 checked prints -0.20 dB. Warnings go to standard error,
// so standard output holds only the result lines.
void printResult(const CalibrationRun& run, const CalibrationResult& r) {
    const CalibrationSetup& s = run.setup();
    if (run.isFunctionCheck()) {
        std::printf("function test: %s dB deviation from the calibration value %s dB\n",
                    signedFixed(r.calibrationDb - s.storedCalibrationDb, 2).c_str(),
                    fixed(s.storedCalibrationDb, 2).c_str());
    }
    std::printf("%s: %s dB\n", run.isFunctionCheck() ? "value found" : "calibration value",
                fixed(r.calibrationDb, 2).c_str());
    std::printf("measured level: %s dBFS\n", fixed(r.measuredLevelDb, 2).c_str());
    // Shown in whole dB, like the limit in the headroom warning below.
    std::printf("calculated maximum: %s dB\n", fixed(r.calculatedMaximumDb, 0).c_str());
    std::printf("crest factor: %s dB\n", fixed(r.crestDb, 1).c_str());
    if (r.headroomTooLow) {
        std::fprintf(
            stderr,
            "dezimo-cli calibrate: warning: the calculated maximum %s dB lies below the highest limit %s "
            "dB; reduce the input gain and calibrate again\n",
            fixed(r.calculatedMaximumDb, 0).c_str(), fixed(s.highestLimitDb, 0).c_str());
    }
    // Shows the difference from the previous logged calibration with three decimals and an
    // explicit sign.
    if (r.logNotice) {
        std::fprintf(
            stderr,
            "dezimo-cli calibrate: notice: this calibration differs by %s dB from the previous one of the "
            "log\n",
            signedFixed(r.logDifferenceDb, 3).c_str());
    }
}

// Adds the log entry as the desktop program does; prints what it did.
bool writeLogEntry(const CalibrateOptions& o, TCalLog& log, const CalibrationRun& run,
                   const std::string& device) {
    // result() is dereferenced without a check, so this function may only be called after the feed
    // has ended with FeedEnd::Finished.
    const CalibrationResult& r = *run.result();
    const SystemClock clock;
    // A fresh record that holds only the checked calibration value; storeCalibration receives it
    // together with the outcome.
    TDaten record(clock);
    record.SetCalVal(run.setup().storedCalibrationDb);
    CalibrationOutcome outcome;
    outcome.purpose = run.setup().purpose;
    outcome.kind = run.setup().kind;
    outcome.refVal = run.setup().refVal;
    outcome.calibratorText = o.calibratorText;
    // The outcome and the context share one corrected timestamp, so both carry the same time.
    const AcceptedCalibration accepted{r.calibrationDb, clock.NowCorrected()};
    // The chosen microphone decides whether the value goes into the reference slot or the
    // measuring slot of the outcome.
    if (run.setup().microphone == Microphone::Reference) {
        outcome.reference = accepted;
    } else {
        outcome.measuring = accepted;
    }
    outcome.logDifferenceDb = r.logDifferenceDb;
    CalibrationContext context;
    context.deviceName = device;
    context.now = accepted.time;
    const StoredCalibration stored = storeCalibration(record, log, outcome, context);
    // A negative entry index means storeCalibration made no log entry. The run still counts as a
    // success, and nothing is saved.
    if (stored.logEntry < 0) {
        std::printf("log: no entry (%s)\n", run.setup().kind == CalibrationKind::LevelMeter
                                                ? "a comparison with a sound level meter"
                                                : "the reference microphone");
        return true;
    }
    // Saves the whole log loaded in runCalibrate, so a log reported as damaged there is replaced
    // here.
    const Status saved = log.SaveData(o.logPath);
    if (!saved) {
        std::fprintf(stderr, "dezimo-cli calibrate: the log could not be written: %s\n",
                     saved.error().c_str());
        return false;
    }
    // Entry indices start at zero; the message counts from 1.
    std::printf("log: entry %d written to %s\n", stored.logEntry + 1, o.logPath.c_str());
    return true;
}

// Parses the options, loads the log, runs the feed from one source and maps how it ended to an
// exit code. Only FeedEnd::Finished reaches printResult and the log entry.
int runCalibrate(const std::vector<std::string>& args) {
    const Result<CalibrateOptions> parsed = parseOptions(args);
    if (!parsed) {
        return reportUsageError(kCommand, parsed.error(), kUsage);
    }
    // A copy, so that the log's calibration and the device's real-time flag can be written into
    // it.
    CalibrateOptions o = parsed.value();
    if (o.showHelp) {
        std::fputs(kUsage, stdout);
        return kExitOk;
    }

    TCalLog log;
    // The log is read even with --no-log, because a function test takes its default calibration
    // from it.
    const CalLogRead read = log.LoadData(o.logPath);
    if (!read.damage.empty()) {
        std::fprintf(
            stderr,
            "dezimo-cli calibrate: warning: the log '%s' is damaged (%s); the next entry replaces it\n",
            o.logPath.c_str(), read.damage.c_str());
    }
    // The newest entry under the calibration filter, when there is one, becomes the logged value
    // the run compares against.
    if (const int last = log.GetLastCalId(kCalLogFilterCalibrations); last >= 0) {
        o.setup.loggedCalibrationDb = log.GetEntryVal(last);
    }
    if (o.setup.purpose != CalibrationPurpose::Calibration) {
        if (!o.calibration && !o.setup.loggedCalibrationDb) {
            return reportUsageError(
                kCommand, "a function test needs --calibration DB or a calibration in the log", kUsage);
        }
        // --calibration takes precedence over the log. The 0.0 fallback is never used, because the
        // check above requires one of the two.
        o.setup.storedCalibrationDb = o.calibration.value_or(o.setup.loggedCalibrationDb.value_or(0.0));
    }

    // Installed just before the run, so that Ctrl+C ends the feed through afterTick rather than
    // ending the process.
    InstallStopSignalHandler();
    CalibrationRun run(o.setup);
    FeedOptions feed;
    feed.maxLiveCheckSeconds = o.waitSeconds;
    // -1 means no countdown has been printed; after the run it decides whether a closing newline
    // is needed.
    int lastShown = -1;
    // Runs after each tick; returning false stops the feed. The countdown appears only in real
    // time. It overwrites itself with a carriage return and is printed only when the whole seconds
    // left change.
    feed.afterTick = [&](const CalibrationRun& r) {
        if (o.source.realtime && r.phase() == CalibrationPhase::Measuring &&
            r.remainingSeconds() != lastShown) {
            lastShown = r.remainingSeconds();
            std::fprintf(stderr, "\rmeasuring: %2d s left ", lastShown);
        }
        return !StopRequested();
    };
    EngineSettingsValues program;  // LAeq, LAeq,10s, LCpeak: the weightings of DIN 15905-5
    program.inputAssign = o.setup.microphone == Microphone::Reference ? 3 : 1;  // R on channel 2
    CalibrationFeed driver(run, program, feed);
    // Every branch below overwrites this initial value.
    Result<FeedEnd> end = FeedEnd::InputEnded;
    std::string device;
    StderrNotices notices;
    if (o.source.device) {
        // A device is always paced in real time, so the countdown shows for it too.
        o.source.realtime = true;
        std::unique_ptr<audio::DeviceInput> input =
            measure::openDevice(o.source, notices, [](const std::string& event) {
                std::fprintf(stderr, "dezimo-cli calibrate: event: %s\n", singleLineText(event).c_str());
            });
        // The source's description becomes the device name of the log entry.
        device = input->describe();
        SystemClock clock;
        end = driver.runDevice(*input, clock);
    } else {
        Result<std::unique_ptr<audio::SampleSource>> opened = measure::openSource(o.source);
        if (!opened) {
            std::fprintf(stderr, "dezimo-cli calibrate: %s\n", opened.error().c_str());
            return kExitFailure;
        }
        audio::SampleSource& source = *opened.value();
        device = source.describe();
        if (o.source.realtime) {
            SystemClock clock;
            end = driver.runRealtime(source, clock);
        } else {
            // Without --realtime, a file or the generator is read as fast as possible on a virtual
            // clock that starts at the system's current UTC time.
            const SystemClock system;
            VirtualClock clock(system.utcMs());
            end = driver.runOffline(source, clock);
        }
    }
    // Ends the carriage-return countdown line, so the following messages start on a line of their
    // own.
    if (lastShown >= 0) {
        std::fputs("\n", stderr);
    }
    // An error from the feed is reported with its own message; it is separate from the FeedEnd
    // reasons below.
    if (!end) {
        std::fprintf(stderr, "dezimo-cli calibrate: %s\n", singleLineText(end.error()).c_str());
        return kExitFailure;
    }
    switch (end.value()) {
        case FeedEnd::Finished:
            break;
        case FeedEnd::NotReady:
            std::fprintf(stderr, "dezimo-cli calibrate: the input was not accepted within %s s: %s\n",
                         fixed(o.waitSeconds, 0).c_str(), liveCheckProblem(run).c_str());
            return kExitFailure;
        case FeedEnd::Aborted:
            std::fprintf(
                stderr,
                "dezimo-cli calibrate: level fluctuation: the input level changed by more than 1.5 dB "
                "during the measurement; repeat it\n");
            return kExitFailure;
        case FeedEnd::InputEnded:
            std::fprintf(stderr, "dezimo-cli calibrate: the input ended before the calibration did\n");
            return kExitFailure;
        case FeedEnd::Stopped:
            std::fprintf(stderr, "dezimo-cli calibrate: stopped; nothing was calibrated\n");
            return kExitFailure;
    }
    // Only Finished falls through the switch, so result() holds a value here.
    printResult(run, *run.result());
    if (!o.writeLog) {
        return kExitOk;
    }
    // A failed save turns a result that was already printed into exit code 1.
    return writeLogEntry(o, log, run, device) ? kExitOk : kExitFailure;
}

// Static registration adds the command to registeredCommands, which main uses to dispatch by name.
const CliCommandRegistrar kRegistrar{
    {kCommand, "calibrate (or function-test) with a calibrator tone from a file, the generator or a device",
     &runCalibrate}};

}  // namespace
}  // namespace dezimo::cli
