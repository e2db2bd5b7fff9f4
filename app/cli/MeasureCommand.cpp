// `dezimo-cli measure`: measures an audio file or the built-in generator headless and writes
// the value and block records as CSV (see app/measure/). Offline by default, as fast as the
// machine allows; with --realtime paced on the system clock, printing the current levels once a
// second. With --device the input is a JACK server's ports, a PulseAudio source or an ALSA PCM,
// measured live;
// a server that stops or changes its rate ends the measurement with its message (exit code 1, the records up
// to there written). Ctrl+C (or SIGTERM, SIGHUP) ends the measurement cleanly: the current block is closed
// and the last records are written. That is the normal end of a live measurement (exit code 0);
// an offline measurement stopped that way did not read its whole input (exit code 1).
// Warnings on standard error, with exit code 0 as the records are right for the samples there
// are: a WAVE file that ends before its header says (what it holds is measured), and
// over-range samples of the measuring channel (their count).
// `--preset NAME|ID` takes the slots (weightings, durations, peak window) and the limits from a
// regulation, as `dezimo-cli presets` lists them.

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "app/cli/CliCommand.h"
#include "app/cli/CliFileDialogs.h"
#include "app/cli/CliStopSignal.h"
#include "app/cli/EngineLosses.h"
#include "app/cli/OutputLines.h"
#include "app/cli/PrintableText.h"
#include "app/cli/SameFile.h"
#include "app/measure/MeasureOptions.h"
#include "app/measure/MeasureSession.h"
#include "app/measure/RecordCsv.h"
#include "audio/OverRangeCounter.h"
#include "common/Clock.h"
#include "common/UserInterfacePort.h"
#include "engine/SampleRings.h"
#include "regulation/PresetFolders.h"
#include "regulation/RegulationActions.h"
#include "settings/DezimoSettings.h"
#include "settings/SettingsLocation.h"

namespace dezimo::cli {
namespace {

using measure::MeasureOptions;

std::string clockText(std::int64_t frames) {
    const std::int64_t s = frames / kSampleRate;
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(s / 3600),
                  static_cast<long long>(s / 60 % 60), static_cast<long long>(s % 60));
    return text;
}

// A progress line on stderr, redrawn at most five times a second, only on a terminal.
class ProgressLine {
public:
    explicit ProgressLine(std::int64_t totalFrames)
        : m_total(totalFrames), m_enabled(::isatty(STDERR_FILENO)) {}
    ~ProgressLine() {
        if (m_shown) {
            std::fprintf(stderr, "\r\033[K");
        }
    }

    void update(std::int64_t frames) {
        if (!m_enabled || ++m_calls % 40 != 0) {  // the clock is read once per second of audio
            return;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now - m_last < std::chrono::milliseconds(200)) {
            return;
        }
        m_last = now;
        m_shown = true;
        if (m_total > 0) {
            std::fprintf(stderr, "\rmeasuring: %3.0f%%  %s of %s", 100.0 * frames / m_total,
                         clockText(frames).c_str(), clockText(m_total).c_str());
        } else {
            std::fprintf(stderr, "\rmeasuring: %s", clockText(frames).c_str());
        }
        std::fflush(stderr);
    }

private:
    std::int64_t m_total;
    bool m_enabled;
    bool m_shown = false;
    std::int64_t m_calls = 0;
    std::chrono::steady_clock::time_point m_last{};
};

// The notices of a device (a server running at the other rate) on standard error.
class StderrNotices final : public UserInterfacePort {
public:
    MessageButton ShowMyMessage(const std::string& text, int, int, int, int) override {
        std::fprintf(stderr, "dezimo-cli measure: notice: %s\n", singleLineText(text).c_str());
        return MessageButton::Closed;
    }
};

constexpr const char* kPresetUsage = R"(
Regulation:
  --preset NAME|ID           take weightings, durations, peak window and limits from a regulation:
                             its id or name as 'dezimo-cli presets' lists them, or the file name of
                             a preset without extension; not together with the quantity options
)";

// Takes "--preset VALUE" or "--preset=VALUE" out of the arguments.
Result<std::optional<std::string>> extractPreset(std::vector<std::string>& args) {
    std::optional<std::string> preset;
    for (std::size_t i = 0; i < args.size();) {
        const std::string& arg = args[i];
        std::optional<std::string> value;
        std::size_t taken = 1;
        if (arg == "--preset") {
            if (i + 1 >= args.size()) {
                return Error{"--preset needs a value"};
            }
            value = args[i + 1];
            taken = 2;
        } else if (arg.rfind("--preset=", 0) == 0) {
            value = arg.substr(9);
        }
        if (!value) {
            ++i;
            continue;
        }
        if (preset) {
            return Error{"--preset given twice"};
        }
        preset = *value;
        args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                   args.begin() + static_cast<std::ptrdiff_t>(i + taken));
    }
    return preset;
}

bool namesQuantityOption(const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        for (const char* option : {"--leq-weighting", "--leq-time", "--short-weighting", "--short-seconds",
                                   "--peak-weighting", "--peak-window"}) {
            if (arg == option || arg.rfind(std::string(option) + "=", 0) == 0) {
                return true;
            }
        }
    }
    return false;
}

// The slots and limits of a regulation found in the preset folders or the settings (the user
// preset), as the measurement record would hand them to the engine.
Status applyPreset(const std::string& nameOrId, EngineSettingsValues& engine) {
    SettingsStore store(settingsFile(settingsFolder()));
    if (const Status loaded = store.load(); !loaded) {
        std::fprintf(stderr, "dezimo-cli measure: %s (settings ignored)\n", loaded.error().c_str());
    }
    const DezimoSettings settings = loadSettings(store, userFolder());
    TDZPresetHandler handler(standardPresetFolder(), userPresetFolder(),
                             settings.regulation.presetPassPhrase);
    handler.GetPresetIntern(store, SystemClock().nowLocal());
    const Result<TDZPreset> preset = findRegulation(handler, nameOrId);
    if (!preset) {
        return Error{"--preset: " + preset.error() + " (see 'dezimo-cli presets')"};
    }
    const Result<EngineSlotSettings> slots = engineSlotSettings(preset.value());
    if (!slots) {
        return Error{"--preset '" + nameOrId + "': " + slots.error()};
    }
    engine.filter = slots.value().filters;
    engine.leqSamples = GetLeqSamples(preset.value());
    engine.samplesLeqKurz = slots.value().leqKDauer * 8;
    engine.peakSamples = slots.value().peakTimeWeighting;
    // Real limits: whole dB plus half of the last shown decimal.
    const RecordRegulation r = recordRegulation(preset.value());
    const double tolerance = r.naKoS == 2 ? 0.005 : r.naKoS == 1 ? 0.05 : 0.5;
    engine.limitCorrected = {r.maxLeq + tolerance, r.maxLeqK + tolerance, r.maxPeak + tolerance};
    engine.warnCorrected = {r.warnLeq + tolerance, r.warnLeqK + tolerance, r.warnPeak + tolerance};
    return {};
}

int runMeasure(const std::vector<std::string>& arguments) {
    std::vector<std::string> args = arguments;
    const Result<std::optional<std::string>> preset = extractPreset(args);
    if (!preset || (preset.value() && namesQuantityOption(args))) {
        std::fprintf(stderr, "dezimo-cli measure: %s\n(see 'dezimo-cli measure --help')\n",
                     preset ? "--preset sets the quantities; give it without the quantity options"
                            : preset.error().c_str());
        return kExitUsage;
    }
    Result<MeasureOptions> parsed = measure::parseMeasureOptions(args);
    if (!parsed) {
        std::fprintf(stderr, "dezimo-cli measure: %s\n(see 'dezimo-cli measure --help')\n",
                     parsed.error().c_str());
        return kExitUsage;
    }
    MeasureOptions& options = parsed.value();
    if (options.showHelp) {
        std::fputs(measure::measureUsage().c_str(), stdout);
        std::fputs(kPresetUsage, stdout);
        return kExitOk;
    }
    if (preset.value()) {
        if (const Status applied = applyPreset(*preset.value(), options.engine); !applied) {
            std::fprintf(stderr, "dezimo-cli measure: %s\n", applied.error().c_str());
            return kExitUsage;
        }
    }
    if (const Status distinct = checkOutputIsNotInput(options.csvPath, options.inputPath); !distinct) {
        std::fprintf(stderr, "dezimo-cli measure: --csv: %s\n", distinct.error().c_str());
        return kExitUsage;
    }
    // The input: a file or the generator (with the count of its over-range samples), or a device.
    std::unique_ptr<audio::SampleSource> source;
    std::optional<audio::OverRangeCounter> fileOrGenerator;
    StderrNotices notices;
    std::unique_ptr<audio::DeviceInput> device;
    if (options.device) {
        (void)ChooseCliLanguage(std::nullopt);  // the device's messages, in the locale's language
        device = measure::openDevice(options, notices, [](const std::string& event) {
            std::fprintf(stderr, "dezimo-cli measure: event: %s\n", singleLineText(event).c_str());
        });
    } else {
        Result<std::unique_ptr<audio::SampleSource>> opened = measure::openSource(options);
        if (!opened) {
            std::fprintf(stderr, "dezimo-cli measure: %s\n", opened.error().c_str());
            return kExitFailure;
        }
        source = std::move(opened).value();
        fileOrGenerator.emplace(*source);
        if (const std::string warning = fileOrGenerator->warning(); !warning.empty()) {
            std::fprintf(stderr, "dezimo-cli measure: warning: %s\n", warning.c_str());
        }
    }
    std::FILE* out = stdout;
    if (!options.csvPath.empty()) {
        out = std::fopen(options.csvPath.c_str(), "w");
        if (out == nullptr) {
            std::fprintf(stderr, "dezimo-cli measure: cannot write '%s': %s\n", options.csvPath.c_str(),
                         std::strerror(errno));
            return kExitFailure;
        }
    }

    measure::CsvRecordWriter records(out);
    std::optional<measure::MeasureSession> session;
    if (device) {
        session.emplace(options, *device, records);
    } else {
        session.emplace(options, *fileOrGenerator, records);
    }
    if (::isatty(STDERR_FILENO)) {
        const measure::QuantityNames names = measure::quantityNames(session->settings());
        const std::string what = device ? device->describe() : fileOrGenerator->describe();
        std::fprintf(stderr, "%s\nquantities: %s, %s, %s\n", what.c_str(), names.leq.c_str(),
                     names.shortLeq.c_str(), names.peak.c_str());
    }
    InstallStopSignalHandler();
    // Records that cannot reach standard output end the measurement (there is nothing to measure
    // for); live lines that cannot be printed do not.
    const auto goOn = [out] { return !StopRequested() && !(out == stdout && std::ferror(stdout)); };
    Status status;
    if (options.realtime) {
        OutputLines live("dezimo-cli measure");
        status = session->runRealtime([&](const std::string& line) { live.print(line); }, goOn);
    } else {
        std::int64_t total = fileOrGenerator->totalFrames();
        if (options.seconds) {
            const std::int64_t limit = std::llround(*options.seconds * kSampleRate);
            total = total < 0 ? limit : std::min(total, limit);
        }
        ProgressLine progress(total);
        status = session->runOffline([&](std::int64_t frames) {
            progress.update(frames);
            return goOn();
        });
    }
    if (const std::int64_t overRange = fileOrGenerator ? fileOrGenerator->overRangeSamples() : 0;
        overRange > 0) {
        std::fprintf(
            stderr,
            "dezimo-cli measure: warning: overload: %lld samples of the measuring channel lie beyond "
            "full scale; the levels of their intervals are not valid\n",
            static_cast<long long>(overRange));
    }
    warnOfEngineLosses("dezimo-cli measure", session->lostSamples(), session->droppedPosts());
    if (const std::string warning = device ? device->warning() : ""; !warning.empty()) {
        std::fprintf(stderr, "dezimo-cli measure: warning: %s\n", warning.c_str());
    }
    const Status written = records.finish();
    if (out != stdout && std::fclose(out) != 0 && written) {
        std::fprintf(stderr, "dezimo-cli measure: writing '%s' failed: %s\n", options.csvPath.c_str(),
                     std::strerror(errno));
        return kExitFailure;
    }
    if (!status) {
        std::fprintf(stderr, "dezimo-cli measure: %s\n", singleLineText(status.error()).c_str());
        return kExitFailure;
    }
    if (!options.realtime && StopRequested()) {
        std::fprintf(stderr,
                     "dezimo-cli measure: stopped before the end of the input; the records up to there are "
                     "complete\n");
        return kExitFailure;
    }
    if (!written) {
        std::fprintf(stderr, "dezimo-cli measure: %s\n", written.error().c_str());
        return kExitFailure;
    }
    return kExitOk;
}

const CliCommandRegistrar kRegistrar{
    {"measure", "measure an audio file or the generator, records as CSV", &runMeasure}};

}  // namespace
}  // namespace dezimo::cli
