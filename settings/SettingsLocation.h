#pragma once
// Where the per-user settings and documents live, after the XDG base directories, and the move of
// the settings of the 2023 version.
//
// - settings folder: `$XDG_CONFIG_HOME/Varo Soft` (default `~/.config/Varo Soft`), holding
//   `Dezimo2026.conf` and, from the earlier version, `Dezimo2023.conf`;
// - user folder (`userPfad`): the XDG documents folder (from `user-dirs.dirs`, else
//   `~/Documents`) + `/Dezimo_2026`, with the user presets in its sub-folder `DZ_PRESETS`.
//
// The functions only compute paths; nothing is created. Any thread (they read the environment).

#include <filesystem>

#include "common/Result.h"

namespace dezimo {

// `$XDG_DATA_HOME` when it holds an absolute path, else `~/.local/share`: the base of the
// program's own data folder.
std::filesystem::path dataHomeFolder();

std::filesystem::path settingsFolder();
std::filesystem::path settingsFile(const std::filesystem::path& folder);
std::filesystem::path previousSettingsFile(const std::filesystem::path& folder);

std::filesystem::path userFolder();
std::filesystem::path userPresetFolder();

// True when the settings of the 2023 version exist and those of this version do not: the program
// shell then asks whether to take them over.
bool previousSettingsWaiting(const std::filesystem::path& folder);
// Moves the 2023 settings file to the name of this version (after the user agreed). Fails, and
// changes nothing, when the file of this version exists by then.
Status takeOverPreviousSettings(const std::filesystem::path& folder);

}  // namespace dezimo
