#pragma once
// The development input of the program, measured while no sound device is chosen
// (AudioControl.h): an audio file or the built-in signal generator, chosen by two values of the
// settings store:
//
//   InputSourceFile  path of an audio file (any format libsndfile reads); empty = none
//   InputSignal      the generator signal in the text form of audio/SignalGenerator.h,
//                    default "pink:-30" (pink noise at -30 dBFS)
//
// A file that cannot be opened, or a signal text that cannot be read, falls back to the
// default generator signal, so the program always has an input; the user is told about the
// file (text 593 and its name), the log about both.
//
// User-interface thread (reads the store, opens the file).

#include <memory>
#include <string>

#include "audio/SampleSource.h"
#include "settings/DezimoSettings.h"
#include "settings/SettingsStore.h"

namespace dezimo {

inline constexpr const char* kInputSourceFileValue = "InputSourceFile";
inline constexpr const char* kInputSignalValue = "InputSignal";

struct InputSourceChoice {
    std::string file;
    std::string signal = kDefaultInputSignal;
};

InputSourceChoice readInputSourceChoice(const SettingsStore& store);

struct OpenedInput {
    std::unique_ptr<audio::SampleSource> source;  // never null
    std::string userMessage;  // for the message window when the file could not be opened
    std::string logMessage;   // why the choice was not followed; empty when it was
};

// `channels`: 1 (measuring microphone) or 2 (with the reference microphone).
OpenedInput openInputSource(const InputSourceChoice& choice, int channels);

}  // namespace dezimo
