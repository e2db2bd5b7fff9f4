#pragma once
// What the desktop program does with a preset file given on the command line (".dzo"): the file
// is read as the INI text of a preset (the format of the user presets), its summary is shown with
// the question "Importieren?" (caption "Vorgaben laden", buttons "Abbruch" and "Importieren"), and
// on "Importieren" it becomes the user preset ("Eigene Vorgabe") and the current preset. The
// caller then stores the presets and applies the regulation. A file that is missing, larger than
// a preset file may be, no sound preset (regulation/PresetFile.h: values outside their ranges
// included) or without a "[Messung 1]" section is reported with text 593 and changes nothing.
//
// User-interface thread (the questions are modal).

#include <filesystem>

#include "common/UserInterfacePort.h"
#include "regulation/TDZPresetHandler.h"

namespace dezimo {

enum class PresetArgumentOutcome { Loaded, Declined, Unreadable };

PresetArgumentOutcome loadPresetArgument(const std::filesystem::path& file, TDZPresetHandler& handler,
                                         UserInterfacePort& ui);

}  // namespace dezimo
