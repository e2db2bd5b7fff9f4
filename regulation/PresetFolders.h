#pragma once
// The folder of the standard presets shipped with Dezimo: `presets/` of the shipped data folder
// (common/DataFolder.h: the source tree from the build folder, else the installation's).
// The user presets live in userPresetFolder() (settings/SettingsLocation.h). Any thread.

#include <filesystem>

namespace dezimo {

std::filesystem::path standardPresetFolder();

}  // namespace dezimo
