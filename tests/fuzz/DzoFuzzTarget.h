#pragma once
// What the fuzzer of the preset file given on the command line (.dzo) does with one input,
// shared with the unit test that replays its seed corpus and every input that ever made it fail
// (tests/fuzz/regressions/dzo).
//
// The input goes through the desktop program's start-up path: read, summarised in the import
// question, answered with "Importieren", taken over as the user and current preset. A preset
// taken over must then survive what the program does next, storing both presets in the settings
// store for the next start: read back from the store, the current preset must be unchanged, or
// the target aborts.

#include <cstdint>
#include <cstdlib>

#include "app/startup/PresetArgument.h"
#include "common/UserInterfacePort.h"
#include "regulation/TDZPresetHandler.h"
#include "settings/DezimoSettings.h"
#include "settings/SettingsStore.h"
#include "tests/fuzz/FuzzScratchFile.h"

namespace dezimo::fuzz {

inline TDZPresetHandler emptyPresetHandler() {
    // Folders that do not exist: no preset files are listed, only the built-in ones.
    return TDZPresetHandler(scratchFolder() / "no-standard-presets", scratchFolder() / "no-user-presets",
                            kDefaultPresetPassPhrase);
}

inline void exerciseDzoArgument(const std::uint8_t* data, std::size_t size) {
    TDZPresetHandler handler = emptyPresetHandler();
    ScriptedUserInterface ui({MessageButton::Right});
    if (loadPresetArgument(writeScratchFile("fuzz.dzo", data, size), handler, ui) !=
        PresetArgumentOutcome::Loaded) {
        return;
    }
    SettingsStore store(scratchFolder() / "never-saved.conf");
    handler.SavePresetIntern(store);
    TDZPresetHandler nextStart = emptyPresetHandler();
    nextStart.GetPresetIntern(store, 0.0);
    TDZPreset expected = handler.GetPreset(kPresetCurrent);
    expected.fn.clear();  // the store keeps no file name
    if (nextStart.GetPreset(kPresetCurrent) != expected) {
        std::abort();
    }
}

}  // namespace dezimo::fuzz
