#pragma once
// The folder of the standard presets shipped with Dezimo: `presets/` of the source tree when the
// program runs from its build folder, otherwise `<prefix>/share/dezimo/presets` of the
// installation it runs from (found beside the executable), else of the configured install prefix.
// The user presets live in userPresetFolder() (settings/SettingsLocation.h). Any thread.

#include <filesystem>

namespace dezimo {

std::filesystem::path standardPresetFolder();

}  // namespace dezimo
