/*
 * Reads the two store values and opens the matching source: the named file when it opens,
 * otherwise a generator for the signal text, or for the default text when that one does not parse.
 * The reasons collect in OpenedInput.
 */
#include "app/startup/InputSource.h"

#include "audio/FileSource.h"
#include "audio/SignalGenerator.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {
InputSourceChoice readInputSourceChoice(const SettingsStore& store) {
    return {store.readString(kInputSourceFileValue, ""),
            store.readString(kInputSignalValue, kDefaultInputSignal)};
}

OpenedInput openInputSource(const InputSourceChoice& choice, int channels) {
    OpenedInput opened;
    // An empty file value skips straight to the generator, with no message.
    if (!choice.file.empty()) {
        auto file = audio::FileSource::open(choice.file, channels);
        if (file) {
            opened.source = std::move(file).value();
            return opened;
        }
        opened.userMessage = GetText(kTextCannotOpenFile) + choice.file;
        opened.logMessage = "audio file " + choice.file + ": " + file.error();
    }
    Result<audio::GeneratorSignal> signal = audio::parseGeneratorSignal(choice.signal);
    if (!signal) {
        // Adds "; " when the file failed too, so both reasons stay in one log line.
        opened.logMessage += (opened.logMessage.empty() ? "" : "; ") + std::string("generator signal '") +
                             choice.signal + "': " + signal.error();
        // The default text replaces the unreadable one; the user message stays empty for a bad
        // signal.
        signal = audio::parseGeneratorSignal(kDefaultInputSignal);
    }
    opened.source = std::make_unique<audio::SignalGenerator>(signal.value(), channels);
    return opened;
}

}  // namespace dezimo
