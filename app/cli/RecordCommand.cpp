// `dezimo-cli record`: a measurement after a regulation, headless, with the same run control as
// the desktop program: readiness, start (with its checks and refusals), value and block records,
// limit events, stop, and a measurement file (.dzm) at the end.
//
// The input is an audio file or the built-in generator, measured as fast as possible on a
// virtual clock or in real time (--realtime). The calibration value and the correction factors,
// which the program keeps from its calibration and correction dialogs, come from the command
// line. The measurement starts once the input meter has seen 125 ms of the input (the
// input-level check of the start needs them); with --no-level-check it starts with the first
// sample and without that check. It ends with the input, after --minutes/--seconds, or with
// Ctrl+C.
//
// The run uses the program's default settings (not the user's), except that the user's presets
// and preset pass phrase are read; it writes no settings. A measurement file that cannot be
// written leaves an emergency copy in the run's backup folder, named on standard error; with a
// password every save is encrypted. While it runs, a measurement without a password is backed up
// after every value interval into that folder, one of its own in the program's data folder,
// "$XDG_DATA_HOME/Dezimo_2026/Record_<name>_<hash of the path>" (named on standard error; the
// desktop program's backup stays untouched), apart from the measurement file so that a disk
// filling up under it does not take them too; 'dezimo-cli restore' rebuilds the measurement from
// there after a crash. Questions are answered as
// app/cli/RecordPorts.h describes. Exit codes: 0 the measurement was recorded and saved,
// 1 it did not start, could not be saved, holds no values or does not cover the whole input
// (stopped offline, a read error; what was measured is still saved), 2 bad usage.
//
// With --record-exceedances the measuring signal around each limit exceedance is written to
// "<FILE>_REC_<n>.WAV" beside the measurement file (app/control/ExceedanceRecorder.h); a
// recording that cannot be written is reported as a special event and the measurement goes on.
//
// One run at a time per target file (app/cli/OutputLock.h); SIGHUP stops like Ctrl+C, and a
// closed standard output does not end the run (app/cli/CliStopSignal.h).

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/cli/CliCommand.h"
#include "app/cli/CliFileDialogs.h"
#include "app/cli/CliStopSignal.h"
#include "app/cli/EngineLosses.h"
#include "app/cli/OutputLines.h"
#include "app/cli/OutputLock.h"
#include "app/cli/PrintableText.h"
#include "app/cli/RecordPorts.h"
#include "app/cli/RecordWeb.h"
#include "app/cli/SameFile.h"
#include "app/control/CommandCodes.h"
#include "app/control/EnginePorts.h"
#include "app/control/LevelOffsets.h"
#include "app/control/Readiness.h"
#include "app/control/RunController.h"
#include "app/control/RunEngineSettings.h"
#include "app/measure/MeasureOptions.h"
#include "app/measure/MeasureSession.h"
#include "app/startup/AppFolders.h"
#include "audio/SourceDriver.h"
#include "common/Clock.h"
#include "common/CommandSink.h"
#include "data/TDaten.h"
#include "engine/Calcer.h"
#include "engine/SampleRings.h"
#include "engine/VuThread.h"
#include "engine/WertCreate.h"
#include "engine/WerteVars.h"
#include "regulation/PresetFolders.h"
#include "regulation/RegulationActions.h"
#include "regulation/TDZPresetHandler.h"
#include "settings/DezimoSettings.h"
#include "settings/SettingsLocation.h"
#include "settings/SettingsStore.h"
#include "texts/TextTable.h"

namespace dezimo::cli {
namespace {

constexpr const char* kCommand = "dezimo-cli record";

// Input the meter needs before the input-level check (a 125 ms window and one turn after it).
constexpr std::int64_t kLevelCheckFrames = kSampleRate / 8 + kSampleRate / 20;
// Correction types of the command line: no correction, direct entry.
constexpr int kCorrectionNone = 2;
constexpr int kCorrectionDirect = 5;

struct RecordOptions {
    measure::MeasureOptions source;  // input, generator, channels, start, realtime, length
    std::string outPath;
    std::string preset = std::to_string(kPresetDin);
    std::optional<double> calibrationDb;
    std::optional<std::array<double, 3>> correction;  // A, C, Z in dB; all 0 = "none"
    bool correctionNone = false;
    std::optional<int> valueIntervalSec;
    std::string event;
    bool force = false;
    bool levelCheck = true;
    bool askPassword = false;
    bool recordExceedances = false;
    CliPasswordSource password;
    std::optional<std::string> lang;
    std::optional<int> webPort;  // serve the web interface on 127.0.0.1
    bool showHelp = false;
};

std::string usage() {
    return std::string(
               "usage: dezimo-cli record (INPUT | --generate SIGNAL | --device DEVICE) --out FILE.dzm\n"
               "                         --calibration DB --correction none|A,C,Z [options]\n"
               "\n"
               "Records a measurement after a regulation into a measurement file, headless, with the\n"
               "run control of the desktop program. Limit events and the memo of the run are printed\n"
               "to standard output, questions and notices to standard error.\n"
               "\n"
               "  INPUT                audio file (WAV, FLAC, ...; other rates are converted to 48 kHz)\n"
               "  --generate SIGNAL    sine:FREQ:DBFS, pink:DBFS, silence or burst:FREQ:DBFS:ON_MS:OFF_MS\n"
               "  --device jack[:SOURCE[,REFERENCE]] | pulse[:SOURCE] | alsa[:PCM]\n"
               "                       a JACK server's port (system:capture_1) or client (system), a\n"
               "                       PulseAudio source or an ALSA PCM, live; see 'dezimo-cli measure "
               "--help' and\n"
               "                       'dezimo-cli devices'\n"
               "  --channels 1|2       channels of the input (default: two when the file has two)\n"
               "  --out FILE.dzm       the measurement file to write (one run at a time per file)\n"
               "  --preset NAME|ID     the regulation: a preset id (-3 built-in DIN 15905-5, -2 user,\n"
               "                       -1 current, 0.. standard and user presets) or its name\n"
               "                       (default DIN 15905-5; 'dezimo-cli presets' lists them)\n"
               "  --calibration DB     calibration value: the level of a full-scale signal (40 to 200)\n"
               "  --correction none    no correction factors (type \"Keine Korrektur\")\n"
               "  --correction A,C,Z   correction factors in dB for the A, C and Z weighting\n"
               "  --minutes N, --seconds N   length of the measurement (a generator needs one offline)\n"
               "  --interval SECONDS   value interval (default 60)\n"
               "  --event TEXT         name of the event\n"
               "  --start DATE-TIME    virtual start of an offline measurement (YYYY-MM-DD HH:MM[:SS])\n"
               "  --realtime           measure in real time on the system clock\n"
               "  --no-level-check     start with the first sample, without the input-level check\n"
               "  --force              answer \"Trotzdem messen\" and \"Überschreiben\" with yes\n"
               "  --ask-password       encrypt the file with a password asked on the terminal\n"
               "  --record-exceedances record the measuring signal around each limit exceedance into\n"
               "                       FILE_REC_<n>.WAV beside the measurement file (1 s before, 4 s after\n"
               "                       the last exceedance, at most 60 s each)\n") +
           CliPasswordSource::kUsage +
           "  --lang de|en         language of the texts (default: from the locale)\n"
           "  --web PORT           show the live values to browsers at http://127.0.0.1:PORT/\n";
}

Status parseCorrection(const std::string& text, RecordOptions& o) {
    if (text == "none") {
        o.correctionNone = true;
        return {};
    }
    std::array<double, 3> factors{};
    std::size_t from = 0;
    for (int i = 0; i < 3; ++i) {
        const std::size_t comma = text.find(',', from);
        if ((i < 2) == (comma == std::string::npos)) {
            return Error{"--correction: '" + text + "' is not 'none' or three factors A,C,Z in dB"};
        }
        const Result<double> f = measure::parseNumberOption(text.substr(from, comma - from), "--correction");
        if (!f) {
            return Error{f.error()};
        }
        if (std::abs(f.value()) > 100.0) {
            return Error{"--correction: a factor lies outside -100 to 100 dB"};
        }
        factors[i] = f.value();
        from = comma + 1;
    }
    o.correction = factors;
    return {};
}

// Splits the arguments: the source options go to the measure parser, the rest is ours.
Result<RecordOptions> parseOptions(const std::vector<std::string>& args) {
    RecordOptions o;
    std::vector<std::string> sourceArgs;
    std::optional<double> seconds;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string error;
        if (o.password.parseOption(args, i, error)) {
            if (!error.empty()) {
                return Error{error};
            }
            continue;
        }
        const auto value = [&]() -> Result<std::string> {
            if (i + 1 >= args.size()) {
                return Error{arg + " needs a value"};
            }
            return args[++i];
        };
        if (arg == "--help" || arg == "-h") {
            o.showHelp = true;
        } else if (arg == "--force") {
            o.force = true;
        } else if (arg == "--no-level-check") {
            o.levelCheck = false;
        } else if (arg == "--ask-password") {
            o.askPassword = true;
        } else if (arg == "--record-exceedances") {
            o.recordExceedances = true;
        } else if (arg == "--generate" || arg == "--device" || arg == "--channels" || arg == "--start") {
            const Result<std::string> v = value();
            if (!v) {
                return Error{v.error()};
            }
            sourceArgs.insert(sourceArgs.end(), {arg, v.value()});
        } else if (arg == "--out" || arg == "--preset" || arg == "--calibration" || arg == "--correction" ||
                   arg == "--minutes" || arg == "--seconds" || arg == "--interval" || arg == "--event" ||
                   arg == "--lang" || arg == "--web") {
            const Result<std::string> v = value();
            if (!v) {
                return Error{v.error()};
            }
            const std::string& text = v.value();
            if (arg == "--out") {
                o.outPath = text;
            } else if (arg == "--preset") {
                o.preset = text;
            } else if (arg == "--event") {
                o.event = text;
            } else if (arg == "--lang") {
                o.lang = text;
            } else if (arg == "--web") {
                const Result<double> port = measure::parseNumberOption(text, arg);
                if (!port || port.value() < 1.0 || port.value() > 65535.0 ||
                    port.value() != std::floor(port.value())) {
                    return Error{"--web: a port from 1 to 65535"};
                }
                o.webPort = static_cast<int>(port.value());
            } else if (arg == "--correction") {
                if (Status c = parseCorrection(text, o); !c) {
                    return Error{c.error()};
                }
            } else if (arg == "--calibration") {
                const Result<double> calibration = measure::parseCalibrationOption(text, arg);
                if (!calibration) {
                    return Error{calibration.error()};
                }
                o.calibrationDb = calibration.value();
            } else {
                const Result<double> n = measure::parseNumberOption(text, arg);
                if (!n) {
                    return Error{n.error()};
                }
                const double x = n.value();
                if (arg == "--interval") {
                    if (x < 1.0 || x > 3600.0 || x != std::floor(x)) {
                        return Error{"--interval: whole seconds from 1 to 3600"};
                    }
                    o.valueIntervalSec = static_cast<int>(x);
                } else {
                    if (x <= 0.0) {
                        return Error{arg + ": the length must be above 0"};
                    }
                    seconds = arg == "--minutes" ? x * 60.0 : x;
                }
            }
        } else if (arg.rfind("--", 0) == 0 && arg != "--realtime") {
            return Error{"unknown option '" + arg + "'"};
        } else {
            sourceArgs.push_back(arg);  // --realtime and the input go to the measurement source
        }
    }
    if (o.showHelp) {
        return o;
    }
    if (seconds) {
        char text[64];
        std::snprintf(text, sizeof text, "%.17g", *seconds);
        sourceArgs.insert(sourceArgs.end(), {"--seconds", text});
    }
    Result<measure::MeasureOptions> source = measure::parseMeasureOptions(sourceArgs);
    if (!source) {
        return Error{source.error()};
    }
    o.source = std::move(source).value();
    if (o.outPath.empty()) {
        return Error{"give the measurement file with --out FILE.dzm"};
    }
    if (std::filesystem::path(o.outPath).extension().empty()) {
        o.outPath += ".dzm";
    }
    if (o.askPassword && (o.password.fd || o.password.file)) {
        return Error{"--ask-password and a password from a descriptor or file exclude each other"};
    }
    return o;
}

// The password of the new file: empty (unencrypted), or from the descriptor, the file or the
// terminal (asked twice). A one-character password would leave the file unencrypted.
Result<std::string> filePassword(const RecordOptions& o) {
    if (!o.askPassword && !o.password.fd && !o.password.file) {
        return std::string();
    }
    CliFileDialogs dialogs(o.password);
    const std::string name = std::filesystem::path(o.outPath).filename().string();
    const std::optional<std::string> first = dialogs.AskPassword(name);
    if (!first) {
        return Error{"no password could be read"};
    }
    if (o.askPassword) {
        const std::optional<std::string> again = dialogs.AskPassword(name + " (again)");
        if (!again || *again != *first) {
            return Error{"the two passwords differ"};
        }
    }
    if (first->size() == 1) {
        return Error{"a file password needs at least 2 characters"};
    }
    return *first;
}

// Calibration and correction as the calibration and correction dialogs would leave them in the
// event data record, made now with the input in use.
void enterCalibrationAndCorrection(const RecordOptions& o, TDaten& current, DezimoSettings& settings,
                                   const InputIdentity& input, TDateTime now) {
    if (!o.calibrationDb) {
        // Not calibrated (rather than an unusable value that would be reported as repaired).
        current.SetCalVal(kFallbackCalibrationDb);
        current.SetCalTime(0.0);
    } else {
        current.SetCalVal(*o.calibrationDb);
        current.SetCalTime(now);
        CalibrationSettings& c = settings.calibration;
        c.kalIoMode = input.ioMode;
        c.kalIoId = settings.audio.waveId;
        c.kalC1 = settings.audio.kanal;
    }
    if (o.correctionNone || o.correction) {
        const std::array<double, 3> factors = o.correction.value_or(std::array<double, 3>{});
        const int ids[3] = {kFilterA, kFilterC, kFilterZ};
        for (int i = 0; i < 3; ++i) {
            current.SetKorrVal(ids[i], factors[i]);
            current.SetKorrTime(ids[i], now);
        }
        current.SetKorrTime(8, now);
        current.SetKorrArt(o.correctionNone ? kCorrectionNone : kCorrectionDirect);
    }
}

// Everything one headless measurement consists of, in the order the desktop program creates it.
struct RecordRun {
    // The run's folders: `basisPfad` the run's backup folder (backups, emergency copies),
    // `userPfad` the user folder; the settings markers go to `markerStore`.
    RecordRun(const RecordOptions& o, int channels, Clock& runClock, const TDZPreset& regulation,
              const std::string& password, const RunFolders& runFolders,
              const std::filesystem::path& markerStore)
        : options(o),
          clock(runClock),
          current(clock),
          running(clock),
          shown(clock),
          settings(defaultSettings(userFolder())),
          store(markerStore),
          engine(current, regulation, channels == 2 ? 3 : 1, settings.audio.rlz),
          levels(werte, clock),
          calcer(clock, rings, werte, &levels, &engine, &commands),
          meter(clock, rings, engine, &commands),
          threaded(calcer),
          stepped(calcer, clock),
          meterPort(meter),
          questions(o.force),
          recorder(werte, commands, runClock, settings.recorder,
                   o.source.realtime ? ExceedanceRecorder::Pacing::OwnThreads
                                     : ExceedanceRecorder::Pacing::Stepped),
          steps(clock, questions, settings, runFolders, meter, password, recorder),
          output(kCommand),
          printer(output),
          controller(RunEnvironment{clock, current, running, shown, engine, levels,
                                    o.source.realtime ? static_cast<CalculatorControl&>(threaded) : stepped,
                                    meterPort, flags, commands, questions, settings, store, steps, printer,
                                    runFolders}) {
        settings.recorder.recordOnExceedance = o.recordExceedances;
    }

    void pump() {
        for (const Command& c : commands.drain()) {
            controller.HandleCommand(c.code, c.arg);
        }
        if (web) {
            web->Update();
        }
    }

    const RecordOptions& options;
    Clock& clock;
    TDaten current, running, shown;
    DezimoSettings settings;
    SettingsStore store;
    RunEngineSettings engine;
    SampleRings rings;
    AudioFlags flags;
    WerteVars werte;
    TWertCreate levels;
    CommandQueue commands;
    TCalcer calcer;
    TVuThread meter;
    ThreadedCalculator threaded;
    SteppedCalculator stepped;
    MeterPort meterPort;
    RecordQuestions questions;
    ExceedanceRecorder recorder;
    RecordSteps steps;
    OutputLines output;
    RecordPrinter printer;
    RunController controller;
    std::unique_ptr<RecordWeb> web;  // with --web
};

// The backup folder of a run into `outFile`: one of its own for every measurement file (one run
// at a time records into a file), apart from the desktop program's backup.
std::filesystem::path recordBackupFolder(const std::filesystem::path& basisPfad,
                                         const std::filesystem::path& outFile) {
    std::uint32_t hash = 2166136261u;  // FNV-1a of the absolute path
    for (const char c : outFile.string()) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "_%08x", hash);
    return basisPfad / ("Record_" + outFile.stem().string() + suffix);
}

// Starts the measurement; false (with the reason printed) when it was refused.
bool startMeasurement(RecordRun& run) {
    const Status started =
        run.options.levelCheck ? run.controller.aMessungStarten() : run.controller.aFreeStart();
    run.pump();
    if (!started) {
        std::fprintf(stderr, "%s: the measurement did not start: %s\n", kCommand, started.error().c_str());
        if (!run.options.calibrationDb) {
            std::fprintf(stderr, "%s: give the calibration value with --calibration DB\n", kCommand);
        }
        if (!run.options.correctionNone && !run.options.correction) {
            std::fprintf(stderr, "%s: give the correction factors with --correction none|A,C,Z\n", kCommand);
        }
        return false;
    }
    return true;
}

// How feeding the input ended.
enum class RunEnd {
    NotStarted,  // refused, or the input ended before the start (the reason is printed)
    Complete,    // the input, its length or the regulation ended it, or a stop of a live run
    Cut,         // the input was not read to its end: stopped offline, or a read error
};

// Feeds the source, or runs the device, and lets the controller react after every calculator
// pass (offline) or block (real time).
RunEnd runSource(RecordRun& run, audio::SampleSource* source, audio::DeviceInput* device,
                 std::int64_t frameLimit) {
    std::optional<audio::SourceDriver> driver;
    if (source != nullptr) {
        driver.emplace(*source, run.rings, run.flags, frameLimit);
    }
    const auto framesFed = [&] { return device != nullptr ? device->framesFed() : driver->framesFed(); };
    // Without the level check a source starts before its first sample, a device once it runs.
    const bool startAtOnce = !run.options.levelCheck && device == nullptr;
    bool started = startAtOnce;
    bool refused = false;
    bool stopped = false;
    const auto afterStep = [&]() {
        run.pump();
        run.recorder.RunDue(run.clock.utcMs());
        if (!started) {
            if (run.options.levelCheck && framesFed() < kLevelCheckFrames) {
                return true;
            }
            started = true;
            refused = !startMeasurement(run);
            return !refused;
        }
        if (run.controller.Phase() == RunPhase::Idle) {
            return false;  // the regulation's timed end stopped it
        }
        if (StopRequested()) {
            stopped = true;
            run.controller.aStopMessung();  // answered "Beenden"
            run.pump();
            return false;
        }
        return true;
    };
    if (startAtOnce && !startMeasurement(run)) {
        return RunEnd::NotStarted;
    }
    Status fed;
    if (run.options.source.realtime) {
        run.meter.Start();
        run.calcer.Start();
        fed = device != nullptr ? device->run(run.rings, run.flags, run.clock, frameLimit, afterStep)
                                : driver->runRealtime(run.clock, afterStep);
    } else {
        fed = driver->runOffline(static_cast<VirtualClock&>(run.clock), run.calcer, [&] {
            run.meter.RunTurn();
            return afterStep();
        });
    }
    run.pump();
    if (!fed) {
        const std::string reason =
            device != nullptr ? singleLineText(fed.error()) : "reading the input failed: " + fed.error();
        std::fprintf(stderr, "%s: %s\n", kCommand, reason.c_str());
    }
    if (run.controller.GetMessungLaeuft()) {
        // The input or its length ended; a lost device stops without asking.
        run.controller.StopMessung(device != nullptr && !fed ? StopMode::NoAsk : StopMode::Timed);
        run.pump();
    }
    run.calcer.Terminate();
    run.meter.Terminate();
    warnOfEngineLosses(kCommand, run.calcer.LostSamples(), run.calcer.DroppedPosts());
    if (const std::string warning = device != nullptr ? device->warning() : ""; !warning.empty()) {
        std::fprintf(stderr, "%s: warning: %s\n", kCommand, warning.c_str());
    }
    if (!started && fed) {
        std::fprintf(stderr, "%s: the input ended before the measurement could start\n", kCommand);
    }
    if (!started || refused) {
        return RunEnd::NotStarted;
    }
    // A live measurement ends with its stop; an offline one is only complete with its input.
    return !fed || (stopped && !run.options.source.realtime) ? RunEnd::Cut : RunEnd::Complete;
}

void printSummary(RecordRun& run) {
    const TDaten& r = run.running;
    const TMaxInfo max = r.GetMaxData();
    char text[512];
    run.output.print("file   " + r.GetSaveName());
    std::snprintf(text, sizeof text, "values %d, blocks %d, events %d", r.GetWerteAnzahl(), r.GetNumBlocks(),
                  r.GetSmsCount());
    run.output.print(text);
    std::snprintf(text, sizeof text, "max    %s %.1f dB, %s %.1f dB, %s %.1f dB",
                  r.GetLEQLabel(CurrentLang()).c_str(), max.maxLeqVal, r.GetLEQKLabel(CurrentLang()).c_str(),
                  max.maxLeqKVal, r.GetPeakLabel().c_str(), max.maxPeakVal);
    run.output.print(text);
}

// The exit code of a measurement that ran: success only for a saved measurement of the whole
// input that holds values. A measurement without a single value record never counts as one,
// whatever made it empty (a regulation whose durations cannot be measured, for example).
int finalExitCode(const RecordRun& run, RunEnd end) {
    const std::string& file = run.running.GetSaveName();
    if (const Status& saved = run.controller.LastSave(); !saved) {
        std::fprintf(stderr, "%s: %s\n", kCommand, saved.error().c_str());
        return kExitFailure;
    }
    if (run.running.GetWerteAnzahl() == 0) {
        std::fprintf(stderr,
                     "%s: the measurement holds no values (can the regulation's durations be measured?); "
                     "%s was saved without any\n",
                     kCommand, file.c_str());
        return kExitFailure;
    }
    if (end == RunEnd::Cut) {
        std::fprintf(stderr,
                     "%s: the input was not read to its end; %s holds the measurement up to the stop\n",
                     kCommand, file.c_str());
        return kExitFailure;
    }
    return kExitOk;
}

int runRecord(const std::vector<std::string>& args) {
    const Result<RecordOptions> parsed = parseOptions(args);
    if (!parsed) {
        std::fprintf(stderr, "%s: %s\n(see 'dezimo-cli record --help')\n", kCommand, parsed.error().c_str());
        return kExitUsage;
    }
    const RecordOptions& o = parsed.value();
    if (o.showHelp) {
        std::fputs(usage().c_str(), stdout);
        return kExitOk;
    }
    if (!ChooseCliLanguage(o.lang)) {
        std::fprintf(stderr, "%s: unknown language '%s' (de or en)\n", kCommand, o.lang->c_str());
        return kExitUsage;
    }
    if (const Status distinct = checkOutputIsNotInput(o.outPath, o.source.inputPath); !distinct) {
        std::fprintf(stderr, "%s: --out: %s\n", kCommand, distinct.error().c_str());
        return kExitUsage;
    }
    const std::filesystem::path outFile = std::filesystem::absolute(o.outPath);
    // Held until the command returns: no second run records into the same file meanwhile.
    const Result<OutputLock> lock = OutputLock::acquire(outFile);
    if (!lock) {
        std::fprintf(stderr, "%s: %s\n", kCommand, lock.error().c_str());
        return kExitFailure;
    }

    // The regulation, from the presets as the user has them.
    SettingsStore userStore(settingsFile(settingsFolder()));
    (void)userStore.load();  // read only; a missing or damaged file gives the defaults
    const DezimoSettings userSettings = loadSettings(userStore, userFolder());
    TDZPresetHandler handler(standardPresetFolder(), userPresetFolder(),
                             userSettings.regulation.presetPassPhrase);
    SystemClock systemClock;
    handler.GetPresetIntern(userStore, systemClock.nowLocal());
    const Result<TDZPreset> regulation = findRegulation(handler, o.preset);
    if (!regulation) {
        std::fprintf(stderr, "%s: %s\n", kCommand, regulation.error().c_str());
        return kExitUsage;
    }

    const Result<std::string> password = filePassword(o);
    if (!password) {
        std::fprintf(stderr, "%s: %s\n", kCommand, password.error().c_str());
        return kExitFailure;
    }
    // The input: a file or the generator, or a device whose requests become events of the run.
    std::unique_ptr<audio::SampleSource> source;
    std::unique_ptr<audio::DeviceInput> device;
    RecordRun* eventRun = nullptr;  // the run once it exists
    RecordQuestions deviceNotices(o.force);
    if (o.source.device) {
        device = measure::openDevice(o.source, deviceNotices, [&eventRun](const std::string& event) {
            if (eventRun != nullptr) {
                eventRun->controller.SpecialEvent(event, false, true);
            }
        });
    } else {
        Result<std::unique_ptr<audio::SampleSource>> opened = measure::openSource(o.source);
        if (!opened) {
            std::fprintf(stderr, "%s: %s\n", kCommand, opened.error().c_str());
            return kExitFailure;
        }
        source = std::move(opened).value();
    }
    const int channels = device ? device->channelCount() : source->channelCount();

    // Offline on a virtual clock whose local time is the start given (or now); live on the system
    // clock.
    std::unique_ptr<Clock> clock;
    if (o.source.realtime) {
        clock = std::make_unique<SystemClock>();
    } else if (o.source.startLocalMs) {
        clock = std::make_unique<VirtualClock>(*o.source.startLocalMs, 0);
    } else {
        const std::int64_t now = systemClock.utcMs();
        clock = std::make_unique<VirtualClock>(now, systemClock.localOffsetMs(now));
    }

    // The run's settings markers go to a store of their own, never to the user's settings.
    std::string folderTemplate = (std::filesystem::temp_directory_path() / "dezimo-record-XXXXXX").string();
    const char* scratch = ::mkdtemp(folderTemplate.data());
    if (scratch == nullptr) {
        std::fprintf(stderr, "%s: no temporary folder for the run's settings\n", kCommand);
        return kExitFailure;
    }
    const std::filesystem::path scratchFolder(scratch);
    int exitCode = kExitFailure;
    const AppFolders folders = resolveAppFolders();
    const std::filesystem::path backupFolder = recordBackupFolder(folders.basisPfad, outFile);
    if (password.value().empty()) {
        std::fprintf(stderr, "%s: backup in %s\n", kCommand, backupFolder.c_str());
    }
    {
        auto run = std::make_unique<RecordRun>(o, channels, *clock, regulation.value(), password.value(),
                                               RunFolders{backupFolder, folders.userPfad},
                                               scratchFolder / "run.conf");
        DezimoSettings& s = run->settings;
        s.audio.inputAssign = channels == 2 ? 3 : 1;
        s.files.useFixedFileName = true;
        s.files.fixedFileName = outFile.string();
        s.time.tsUse = false;
        enterCalibrationAndCorrection(o, run->current, s, run->steps.CurrentInputIdentity(),
                                      clock->NowCorrected());
        run->current.SetVeranstaltung(o.event);
        if (o.valueIntervalSec) {
            run->current.SetDrawInterval(*o.valueIntervalSec);
        }
        run->controller.HandleCommand(kCmdInputAssign, s.audio.inputAssign);
        (void)run->controller.ApplySettings(regulation.value());
        run->controller.ApplyLevelOffsets();
        if (o.webPort) {
            const FieldSources sources{run->controller, run->levels, run->engine,
                                       run->current,    *clock,      run->settings.display};
            Result<std::unique_ptr<RecordWeb>> web =
                RecordWeb::Start(*o.webPort, sources, run->running, regulation.value());
            if (web) {
                run->web = std::move(web).value();
                std::fprintf(stderr, "%s: live values at http://127.0.0.1:%d/\n", kCommand, *o.webPort);
            } else {
                std::fprintf(stderr, "%s: --web: %s\n", kCommand, web.error().c_str());
            }
        }
        run->pump();

        // Installed before the first line, so whoever sees the line may stop the run with a signal.
        InstallStopSignalHandler();
        std::fprintf(stderr, "%s\n", device ? device->describe().c_str() : source->describe().c_str());
        if (const std::string warning = source ? source->warning() : ""; !warning.empty()) {
            std::fprintf(stderr, "%s: warning: %s\n", kCommand, warning.c_str());
        }
        eventRun = run.get();
        std::int64_t frameLimit = -1;
        if (o.source.seconds) {
            frameLimit = static_cast<std::int64_t>(std::llround(*o.source.seconds * kSampleRate));
        }
        // A web interface that was asked for but could not start leaves the exit code at 1.
        if (const bool webReady = !o.webPort || run->web; webReady) {
            if (const RunEnd end = runSource(*run, source.get(), device.get(), frameLimit);
                end != RunEnd::NotStarted) {
                printSummary(*run);
                exitCode = finalExitCode(*run, end);
            }
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(scratchFolder, ec);
    return exitCode;
}

const CliCommandRegistrar kRegistrar{
    {"record", "record a measurement after a regulation into a .dzm file", &runRecord}};

}  // namespace
}  // namespace dezimo::cli
