// `dezimo-cli measure`: measures an audio file or the built-in generator headless and writes
// the value and block records as CSV (see app/measure/). Offline by default, as fast as the
// machine allows; with --realtime paced on the system clock, printing the current levels once a
// second. Ctrl+C ends the measurement cleanly: the current block is closed and the last
// records are written. That is the normal end of a live measurement (exit code 0); an offline
// measurement stopped that way did not read its whole input (exit code 1).

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

#include "app/cli/CliCommand.h"
#include "app/cli/CliStopSignal.h"
#include "app/measure/MeasureOptions.h"
#include "app/measure/MeasureSession.h"
#include "app/measure/RecordCsv.h"
#include "engine/SampleRings.h"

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
    explicit ProgressLine(std::int64_t totalFrames) : m_total(totalFrames), m_enabled(::isatty(STDERR_FILENO)) {}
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
            std::fprintf(stderr, "\rmeasuring: %3.0f%%  %s of %s", 100.0 * frames / m_total, clockText(frames).c_str(),
                         clockText(m_total).c_str());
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

int runMeasure(const std::vector<std::string>& args) {
    const Result<MeasureOptions> parsed = measure::parseMeasureOptions(args);
    if (!parsed) {
        std::fprintf(stderr, "dezimo-cli measure: %s\n(see 'dezimo-cli measure --help')\n", parsed.error().c_str());
        return kExitUsage;
    }
    const MeasureOptions& options = parsed.value();
    if (options.showHelp) {
        std::fputs(measure::measureUsage().c_str(), stdout);
        return kExitOk;
    }
    Result<std::unique_ptr<audio::SampleSource>> source = measure::openSource(options);
    if (!source) {
        std::fprintf(stderr, "dezimo-cli measure: %s\n", source.error().c_str());
        return kExitFailure;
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
    measure::MeasureSession session(options, *source.value(), records);
    if (::isatty(STDERR_FILENO)) {
        const measure::QuantityNames names = measure::quantityNames(session.settings());
        std::fprintf(stderr, "%s\nquantities: %s, %s, %s\n", source.value()->describe().c_str(), names.leq.c_str(),
                     names.shortLeq.c_str(), names.peak.c_str());
    }
    InstallStopSignalHandler();
    Status status;
    if (options.realtime) {
        status = session.runRealtime(
            [](const std::string& line) {
                std::printf("%s\n", line.c_str());
                std::fflush(stdout);
            },
            [] { return !StopRequested(); });
    } else {
        std::int64_t total = source.value()->totalFrames();
        if (options.seconds) {
            const std::int64_t limit = static_cast<std::int64_t>(*options.seconds * kSampleRate + 0.5);
            total = total < 0 ? limit : std::min(total, limit);
        }
        ProgressLine progress(total);
        status = session.runOffline([&](std::int64_t frames) {
            progress.update(frames);
            return !StopRequested();
        });
    }
    const Status written = records.finish();
    if (out != stdout && std::fclose(out) != 0 && written) {
        std::fprintf(stderr, "dezimo-cli measure: writing '%s' failed: %s\n", options.csvPath.c_str(),
                     std::strerror(errno));
        return kExitFailure;
    }
    if (!status) {
        std::fprintf(stderr, "dezimo-cli measure: %s\n", status.error().c_str());
        return kExitFailure;
    }
    if (!options.realtime && StopRequested()) {
        std::fprintf(stderr, "dezimo-cli measure: stopped before the end of the input; the records up to there are complete\n");
        return kExitFailure;
    }
    if (!written) {
        std::fprintf(stderr, "dezimo-cli measure: %s\n", written.error().c_str());
        return kExitFailure;
    }
    return kExitOk;
}

const CliCommandRegistrar kRegistrar{{"measure", "measure an audio file or the generator, records as CSV", &runMeasure}};

}  // namespace
}  // namespace dezimo::cli
