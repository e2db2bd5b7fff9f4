/*
 * Turns the argument list of the measure command into MeasureOptions. parseMeasureOptions walks
 * the arguments and takes a non-option word as the input path. Each --name is looked up in a
 * static table, and the matching row's apply function parses the value with the small parsers here
 * and writes it into the options. Once every argument is applied, checkCombination rejects missing
 * or conflicting inputs, unless help was asked for. Every failure comes back as an Error whose
 * text names the option.
 */
#include "app/measure/MeasureOptions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string_view>

#include "common/DateTime.h"
#include "engine/EngineSettings.h"
#include "records/DzmRecords.h"

namespace dezimo::measure {
namespace {

// Accepts only text that is wholly a decimal integer within min..max. An empty string, trailing
// characters as in "10s", a leading '+' or blank (which from_chars does not take) and values
// beyond int all give the same message naming the range.
Result<int> parseInt(const std::string& text, const std::string& option, int min, int max) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || value < min || value > max) {
        return Error{option + ": '" + text + "' is not a whole number from " + std::to_string(min) + " to " +
                     std::to_string(max)};
    }
    return value;
}

// Maps a weighting letter in either case to the code stored in engine.filter: A to 1, C to 2, Z to
// 4. Anything else, such as "a " or "AZ", is an error.
Result<int> parseWeighting(const std::string& text, const std::string& option) {
    if (text == "A" || text == "a") {
        return 1;
    }
    if (text == "C" || text == "c") {
        return 2;
    }
    if (text == "Z" || text == "z") {
        return 4;
    }
    return Error{option + ": '" + text + "' is not a weighting (A, C or Z)"};
}

// Slot-0 time setting in 125 ms blocks, as the calculator reads it.
Result<int> parseLeqTime(const std::string& text, const std::string& option) {
    // The whole measurement is coded as -2. Sliding windows are negative counts of 125 ms blocks
    // and fixed blocks are positive counts, at 8 blocks per second.
    if (text == "whole") {
        return -2;
    }
    // Without a colon the mode is the whole text and the seconds are empty, so "fixed" alone fails
    // in parseInt instead of taking a default.
    const std::size_t colon = text.find(':');
    const std::string mode = text.substr(0, colon);
    const std::string seconds = colon == std::string::npos ? "" : text.substr(colon + 1);
    if (mode == "sliding") {
        const Result<int> s = parseInt(seconds, option + " sliding", 1, kMaxWindowSeconds);
        if (!s) {
            return Error{s.error()};
        }
        // For example, sliding:30 gives -240.
        return -8 * s.value();
    }
    if (mode == "fixed") {
        const Result<int> s = parseInt(seconds, option + " fixed", 1, 86400);
        if (!s) {
            return Error{s.error()};
        }
        // Any count up to 59 s works, but from 60 s only whole minutes do. So fixed:45 gives 360,
        // fixed:1800 gives 14400, and fixed:90 is refused.
        if (s.value() >= 60 && s.value() % 60 != 0) {
            return Error{option + " fixed: blocks of a minute or more must be whole minutes, not " + seconds +
                         " s"};
        }
        return 8 * s.value();
    }
    return Error{option + ": '" + text + "' is not fixed:SECONDS, sliding:SECONDS or whole"};
}

// A time weighting of the peak slot by its name or its code.
Result<int> parsePeakWindow(const std::string& text, const std::string& option) {
    struct Choice {
        const char* name;
        int code;
    };
    static constexpr Choice kChoices[] = {
        {"peak", kPeakWeightingPeak},
        {"impulse", kPeakWeightingImpulse},
        {"fast", kPeakWeightingFast},
        {"slow", kPeakWeightingSlow},
        {"iec-fast", kPeakWeightingIecFast},
        {"iec-slow", kPeakWeightingIecSlow},
        {"iec-impulse", kPeakWeightingIecImpulse},
    };
    // Matches either the name or the code written as a decimal number. The first row that matches
    // is returned.
    for (const Choice& c : kChoices) {
        if (text == c.name || text == std::to_string(c.code)) {
            return c.code;
        }
    }
    return Error{option + ": '" + text +
                 "' is not peak, impulse, fast or slow, nor iec-fast, iec-slow or iec-impulse"};
}

}  // namespace

// "jack...", "pulse..." or "alsa...", each parsed by its back-end.
Result<DeviceChoice> parseDevice(const std::string& text) {
    // rfind at position 0 tests only for the prefix at the start. The text goes to the first
    // back-end whose prefix it starts with, and that parser's error message is passed on as it is.
    if (text.rfind(audio::kJackDevicePrefix, 0) == 0) {
        const Result<audio::JackSelection> jack = audio::parseJackDevice(text);
        return jack ? Result<DeviceChoice>(jack.value()) : Result<DeviceChoice>(Error{jack.error()});
    }
    if (text.rfind(audio::kPulseDevicePrefix, 0) == 0) {
        const Result<audio::PulseSelection> pulse = audio::parsePulseDevice(text);
        return pulse ? Result<DeviceChoice>(pulse.value()) : Result<DeviceChoice>(Error{pulse.error()});
    }
    if (text.rfind(audio::kAlsaDevicePrefix, 0) == 0) {
        const Result<audio::AlsaSelection> alsa = audio::parseAlsaDevice(text);
        return alsa ? Result<DeviceChoice>(alsa.value()) : Result<DeviceChoice>(Error{alsa.error()});
    }
    return Error{"'" + text + "' is not jack[:SOURCE[,REFERENCE]], pulse[:SOURCE] or alsa[:PCM]"};
}

namespace {

// One option. takesValue decides whether parseMeasureOptions fetches a value, either after '=' or
// from the next argument. apply receives the options, that value (empty for flags) and the option
// name for its messages.
struct OptionRow {
    const char* name;
    bool takesValue;
    std::function<Status(MeasureOptions&, const std::string& value, const std::string& name)> apply;
};

// Stores a parsed value through `set` or passes the parse error on.
template <typename T, typename Set>
Status store(const Result<T>& parsed, Set set) {
    if (!parsed) {
        return Error{parsed.error()};
    }
    set(parsed.value());
    return {};
}

// Built once, on first use, as a function-local static. parseMeasureOptions scans it for the row
// whose name equals the argument's text before any '='.
const std::vector<OptionRow>& optionTable() {
    static const std::vector<OptionRow> table = {
        {"--generate", true,
         [](MeasureOptions& o, const std::string& v, const std::string& n) {
             const Result<audio::GeneratorSignal> s = audio::parseGeneratorSignal(v);
             if (!s) {
                 return Status(Error{n + ": " + s.error()});
             }
             o.generator = s.value();
             return Status();
         }},
        {"--device", true,
         [](MeasureOptions& o, const std::string& v, const std::string& n) {
             const Result<DeviceChoice> device = parseDevice(v);
             if (!device) {
                 return Status(Error{n + ": " + device.error()});
             }
             // Setting realtime here is what makes checkCombination refuse --start together with
             // --device.
             o.device = device.value();
             o.realtime = true;  // a device delivers in real time
             return Status();
         }},
        {"--channels", true,
         [](MeasureOptions& o, const std::string& v, const std::string& n) {
             // Only 1 or 2 can be stored; the automatic 0 stays in place only when the option is
             // absent.
             return store(parseInt(v, n, 1, 2), [&](int c) { o.channels = c; });
         }},
        {"--leq-weighting", true,
         [](MeasureOptions& o, const std::string& v, const std::string& n) {
             // The three weighting options write entries 0, 1 and 2 of engine.filter: the Leq, the
             // short Leq and the peak slot.
             return store(parseWeighting(v, n), [&](int f) { o.engine.filter[0] = f; });
         }},
        {"--leq-time", true,
         [](MeasureOptions& o, const std::string& v, const std::string& n) {
             return store(parseLeqTime(v, n), [&](int blocks) { o.engine.leqSamples = blocks; });
         }},
        {"--short-weighting", true,
         [](MeasureOptions& o, const std::string& v, const std::string& n) {
             return store(parseWeighting(v, n), [&](int f) { o.engine.filter[1] = f; });
         }},
        {"--short-seconds", true,
         [](MeasureOptions& o, const std::string& v, const std::string& n) {
             // Stored in 125 ms blocks, so --short-seconds 10 stores 80.
             return store(parseInt(v, n, 1, kMaxWindowSeconds),
                          [&](int s) { o.engine.samplesLeqKurz = 8 * s; });
         }},
        {"--peak-weighting", true,
         [](MeasureOptions& o, const std::string& v, const std::string& n) {
             return store(parseWeighting(v, n), [&](int f) { o.engine.filter[2] = f; });
         }},
        {"--peak-window", true,
         [](MeasureOptions& o, const std::string& v, const std::string& n) {
             return store(parsePeakWindow(v, n), [&](int samples) { o.engine.peakSamples = samples; });
         }},
        {"--offset", true,
         [](MeasureOptions& o, const std::string& v, const std::string& n) {
             // One offset is written to the korr entries of all three slots alike.
             return store(parseCalibrationOption(v, n), [&](double db) { o.engine.korr = {db, db, db}; });
         }},
        {"--save-interval", true,
         [](MeasureOptions& o, const std::string& v, const std::string& n) {
             return store(parseInt(v, n, 1, 86400), [&](int s) { o.engine.saveIntervalSec = s; });
         }},
        {"--start", true,
         [](MeasureOptions& o, const std::string& v, const std::string& n) {
             const Result<std::int64_t> ms = parseStartDateTime(v);
             if (!ms) {
                 return Status(Error{n + ": " + ms.error()});
             }
             o.startLocalMs = ms.value();
             return Status();
         }},
        {"--seconds", true,
         [](MeasureOptions& o, const std::string& v, const std::string& n) {
             const Result<double> s = parseNumberOption(v, n);
             // A parse failure falls through to store, which passes its error on. A parsed value
             // of 0 or below is refused here, so seconds ends up either empty or positive.
             if (s && s.value() <= 0.0) {
                 return Status(Error{n + ": the length must be above 0 s"});
             }
             return store(s, [&](double seconds) { o.seconds = seconds; });
         }},
        {"--csv", true,
         [](MeasureOptions& o, const std::string& v, const std::string& n) {
             // An empty path would mean standard output, so it is refused rather than silently
             // taken as that.
             if (v.empty()) {
                 return Status(Error{n + ": the file name is empty"});
             }
             o.csvPath = v;
             return Status();
         }},
        {"--realtime", false,
         [](MeasureOptions& o, const std::string&, const std::string&) {
             o.realtime = true;
             return Status();
         }},
        {"--help", false,
         [](MeasureOptions& o, const std::string&, const std::string&) {
             o.showHelp = true;
             return Status();
         }},
    };
    return table;
}

// The rules judge the options after all arguments are applied. A device excludes a file and a
// generator, and without a device exactly one of the two is needed. An offline generator needs a
// length, and a start time needs the offline virtual clock.
Status checkCombination(const MeasureOptions& o) {
    if (o.device && (o.generator || !o.inputPath.empty())) {
        return Error{"--device measures a sound device; give no input file or --generate with it"};
    }
    // The comparison is true when file and generator are both missing or both given. The message
    // then reports either "not both" or "nothing to measure".
    if (!o.device && o.inputPath.empty() == !o.generator.has_value()) {
        return Error{
            o.generator ? "give either an input file or --generate, not both"
                        : "nothing to measure: give an input file, --generate SIGNAL or --device jack|pulse"};
    }
    // --realtime lets a generator run until it is stopped, so a length is required only offline.
    if (o.generator && !o.realtime && !o.seconds) {
        return Error{"a generated signal has no end: give --seconds N (or --realtime)"};
    }
    // Every device sets realtime, so --device together with --start also ends here.
    if (o.realtime && o.startLocalMs) {
        return Error{
            "--start sets the virtual clock of an offline measurement; --realtime and --device run on "
            "the system clock"};
    }
    return {};
}

}  // namespace

Result<double> parseNumberOption(const std::string& text, const std::string& option) {
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars accepts "inf" and "nan", hence the isfinite test. As in parseInt, a trailing unit
    // or blank makes the text not a number.
    if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value)) {
        return Error{option + ": '" + text + "' is not a number"};
    }
    return value;
}

Result<double> parseCalibrationOption(const std::string& text, const std::string& option) {
    const Result<double> value = parseNumberOption(text, option);
    // Only a parsed value is range-checked; a parse error is returned as it is. The limits are
    // printed with %g.
    if (value && (value.value() < kMinCalibrationDb || value.value() > kMaxCalibrationDb)) {
        char range[64];
        std::snprintf(range, sizeof range, "%g to %g dB", kMinCalibrationDb, kMaxCalibrationDb);
        return Error{option + ": the calibration value must lie from " + range + ", not " + text};
    }
    return value;
}

Result<MeasureOptions> parseMeasureOptions(const std::vector<std::string>& args) {
    MeasureOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // -h is the one single-dash option, so it is handled before the "--" test and needs no
        // table row.
        if (arg == "-h") {
            options.showHelp = true;
            continue;
        }
        // Arguments not starting with "--", and a bare "--", are positional. Of these, the empty
        // string and any text starting with '-' other than "-" alone are refused. So "--" and "-x"
        // are unknown options, while "-" can be the input path.
        if (arg.rfind("--", 0) != 0 || arg == "--") {
            if (arg.empty() || (arg[0] == '-' && arg != "-")) {
                return Error{"unknown option '" + arg + "'"};
            }
            if (!options.inputPath.empty()) {
                return Error{"more than one input file ('" + options.inputPath + "' and '" + arg + "')"};
            }
            options.inputPath = arg;
            continue;
        }
        // Only the first '=' splits: "--leq-time=fixed:60" gives the name "--leq-time" and the
        // value "fixed:60".
        const std::size_t equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        const auto row = std::find_if(optionTable().begin(), optionTable().end(),
                                      [&](const OptionRow& r) { return name == r.name; });
        if (row == optionTable().end()) {
            return Error{"unknown option '" + name + "'"};
        }
        std::string value;
        if (row->takesValue) {
            if (equals != std::string::npos) {
                value = arg.substr(equals + 1);
            } else if (i + 1 < args.size()) {
                // The next argument becomes the value even when it starts with "--", and the index
                // moves past it.
                value = args[++i];
            } else {
                return Error{name + " needs a value"};
            }
        } else if (equals != std::string::npos) {
            // A flag given a value, such as --realtime=1, is refused instead of the value being
            // ignored.
            return Error{name + " takes no value"};
        }
        // Options apply in the order given, so a repeated option overwrites the earlier value. The
        // first option that fails stops the parsing.
        if (Status applied = row->apply(options, value, name); !applied) {
            return Error{applied.error()};
        }
    }
    // When help is asked for, the combination is not checked, so "measure --help" with no input
    // succeeds.
    if (options.showHelp) {
        return options;
    }
    if (Status combination = checkCombination(options); !combination) {
        return Error{combination.error()};
    }
    return options;
}

Result<std::int64_t> parseStartDateTime(const std::string& text) {
    DateTimeParts p;
    char separator = 0;
    int consumed = 0;
    const Error error{"'" + text + "' is not a date-time YYYY-MM-DD HH:MM[:SS[.mmm]]"};
    // All six conversions are needed, since %n is not counted, and it records how many characters
    // were read. The character between date and time must be a blank or 'T'.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c%2d:%2d%n", &p.year, &p.month, &p.day, &separator, &p.hour,
                    &p.minute, &consumed) != 6 ||
        (separator != ' ' && separator != 'T')) {
        return error;
    }
    std::string_view rest = std::string_view(text).substr(consumed);
    if (!rest.empty()) {
        int secondsConsumed = 0;
        if (std::sscanf(rest.data(), ":%2d%n", &p.second, &secondsConsumed) != 1) {
            return error;
        }
        rest.remove_prefix(secondsConsumed);
        if (!rest.empty()) {
            // The fraction must be exactly a dot and three characters, so ".5" and ".5000" are
            // refused, while "12:00:30.250" gives 250 ms.
            if (rest.size() != 4 || rest[0] != '.' || std::sscanf(rest.data(), ".%3d", &p.millisecond) != 1) {
                return error;
            }
        }
    }
    // Years before 1900 are refused. The day is checked against 31 here and against the actual
    // month after encoding.
    if (p.year < 1900 || p.month < 1 || p.month > 12 || p.day < 1 || p.day > 31 || p.hour > 23 ||
        p.minute > 59 || p.second > 59 || p.hour < 0 || p.minute < 0 || p.second < 0 || p.millisecond < 0) {
        return error;
    }
    const TDateTime t = encodeDateTime(p);
    // A day that the month does not have (2025-02-30) comes back as another date.
    const DateTimeParts back = decodeDateTime(t);
    if (back.year != p.year || back.month != p.month || back.day != p.day) {
        return error;
    }
    return unixMsFromDateTime(t);
}

// The defaults and ranges in this text are plain text; they do not follow changes to the option
// table or its limits.
std::string measureUsage() {
    return R"(usage: dezimo-cli measure [OPTIONS] INPUT
       dezimo-cli measure [OPTIONS] --generate SIGNAL (--seconds N | --realtime)
       dezimo-cli measure [OPTIONS] --device jack[:SOURCE[,REFERENCE]] | pulse[:SOURCE] | alsa[:PCM]

Measures sound levels of an audio file (WAV, FLAC, AIFF and whatever else libsndfile reads;
other rates than 48000 Hz are converted), of the built-in generator, of a JACK server's ports
(at 48000 or 96000 Hz), of a PulseAudio source or of an ALSA PCM device, and writes the value records and the block
records as CSV. Levels are in dB: 20*log10 of the full-scale-relative level plus the level
offset.

Input:
  INPUT                      audio file; channel 1 is measured, channel 2 is the reference
  --generate SIGNAL          sine:FREQ:DBFS | pink:DBFS | silence | burst:FREQ:DBFS:ON_MS:OFF_MS
  --device jack[:SOURCE[,REFERENCE]]
                             measure a JACK server live (implies --realtime): SOURCE is a port
                             (system:capture_1) or a client (system) whose first output port is
                             measured; with --channels 2 the REFERENCE port, else the source's
                             next port, is the reference; no SOURCE: the physical capture ports.
                             The server is $JACK_DEFAULT_SERVER, else "default"
  --device pulse[:SOURCE]    measure a PulseAudio source live (implies --realtime): its first
                             channel, with --channels 2 its second as the reference; no SOURCE:
                             the server's default source. The server is $PULSE_SERVER, else the
                             user's
  --device alsa[:PCM]        measure an ALSA PCM live (implies --realtime) at 48000 Hz, 32 bit:
                             its left channel, with --channels 2 its right one as the reference;
                             no PCM: "default". 'dezimo-cli devices' lists the ports, sources
                             and PCMs
  --channels 1|2             channels to measure (default: 2 when the input has two or more;
                             1 for a device)
  --seconds N                measure only the first N seconds (needed for --generate offline)

Quantities (defaults: DIN 15905-5):
  --leq-weighting A|C|Z      weighting of the Leq (default A)
  --leq-time T               fixed:SECONDS (clock-aligned blocks), sliding:SECONDS (up to 7200)
                             or whole (the whole measurement); default fixed:1800
  --short-weighting A|C|Z    weighting of the short Leq (default A)
  --short-seconds N          window of the short Leq in seconds (default 10)
  --peak-weighting A|C|Z     weighting of the peak level (default C)
  --peak-window W            peak | impulse | fast | slow (moving windows of 42 us, 35 ms,
                             125 ms, 1 s) or iec-fast | iec-slow | iec-impulse (the exponential
                             time weightings F, S, I of IEC 61672-1, shown as their maxima
                             LAFmax, LASmax, LAImax); default peak
  --offset DB                level offset: the calibration value in dB, 40 to 200 (without it
                             the levels are relative to full scale)

Records and time:
  --save-interval SECONDS    seconds between value records (default 10)
  --start "YYYY-MM-DD HH:MM:SS"
                             virtual start of an offline measurement (default: now), so that
                             clock-aligned blocks and record times are reproducible
  --realtime                 pace the input in real time on the system clock and print the
                             current levels once a second; Ctrl+C stops
  --csv FILE                 write the records to FILE instead of standard output

Exit codes: 0 done (also with a warning on standard error: a file that ends before its header
says, samples beyond full scale), 1 the input could not be read or not to its end (a device
that could not start or stopped delivering; the records up to there are written), or the output
not written, 2 bad usage.
)";
}

}  // namespace dezimo::measure
