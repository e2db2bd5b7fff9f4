#pragma once
// The options of `dezimo-cli measure` and their parser. The parser is a table of options, each
// with a function that applies its value to `MeasureOptions`, so further options (for example a
// preset that fills the slots) are one table row each.
//
// The engine part of the options is an `EngineSettingsValues` whose defaults are the
// DIN 15905-5 slots: LAeq in fixed 30-minute blocks, LAeq over 10 s as short Leq, LCpeak; value
// records every 10 s; level offset 0 dB (levels relative to full scale).
//
// Thread affinity: none; pure functions.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "audio/SignalGenerator.h"
#include "audio/alsa/AlsaSelection.h"
#include "audio/jack/JackSelection.h"
#include "audio/pulse/PulseSelection.h"
#include "common/Result.h"
#include "engine/EngineSettings.h"

namespace dezimo::measure {

// Longest sliding window and short Leq the engine keeps (7200 s), and the longest fixed block.
inline constexpr int kMaxWindowSeconds = 7200;

// A sound device to measure live: a JACK server's ports, a PulseAudio source or an ALSA PCM.
using DeviceChoice = std::variant<audio::JackSelection, audio::PulseSelection, audio::AlsaSelection>;

struct MeasureOptions {
    std::string inputPath;                            // the file to measure, or empty
    std::optional<audio::GeneratorSignal> generator;  // or the generated signal
    std::optional<DeviceChoice> device;               // or a sound device, in real time
    // Channels to measure: 0 = automatic (two when the file has two or more), 1 or 2.
    int channels = 0;
    // Slot settings, level offsets and the save interval as the calculator reads them.
    EngineSettingsValues engine;
    // Virtual start of an offline measurement: local date-time in ms since 1970 (the virtual
    // clock's local time equals its UTC). Empty: the current time.
    std::optional<std::int64_t> startLocalMs;
    bool realtime = false;
    // Length to measure in seconds (needed for a generator offline); empty = until the end.
    std::optional<double> seconds;
    // Offline: the source and the weighting filters on a thread of their own, beside the
    // calculator's sums (SourceDriver::runOfflinePipelined); the same results either way.
    bool offlinePipeline = true;
    std::string csvPath;  // empty = standard output
    bool showHelp = false;
};

// Parses the arguments after "measure". Errors are usage errors, with a message that names
// the option and what it expects.
Result<MeasureOptions> parseMeasureOptions(const std::vector<std::string>& args);

// The value of --device: "jack[:SOURCE[,REFERENCE]]" or "pulse[:SOURCE]", each parsed by its
// back-end. Also used by `dezimo-cli calibrate`.
Result<DeviceChoice> parseDevice(const std::string& text);

// The help text of the command.
std::string measureUsage();

// The value of `option` as a finite number; the whole text must be the number. Also used by the
// other measuring commands of dezimo-cli.
Result<double> parseNumberOption(const std::string& text, const std::string& option);

// The value of `option` as a calibration value (the level of a full-scale signal in dB): a
// number from kMinCalibrationDb to kMaxCalibrationDb, the range the program accepts from its
// calibration. Used by measure --offset and record --calibration.
Result<double> parseCalibrationOption(const std::string& text, const std::string& option);

// Parses "YYYY-MM-DD HH:MM[:SS[.mmm]]" (or with 'T' between date and time) to ms since 1970 of
// the same wall-clock reading.
Result<std::int64_t> parseStartDateTime(const std::string& text);

}  // namespace dezimo::measure
