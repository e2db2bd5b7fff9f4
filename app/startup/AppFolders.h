#pragma once
// The folders of the program, fixed at start-up from the XDG base directories:
//
// - `basisPfad`: `$XDG_DATA_HOME/Dezimo_2026` (default `~/.local/share/Dezimo_2026`): the event
//   data record `Default.dzm`, backups, correction locations, calibration log;
// - `BasisPfadOld`: the same folder of the earlier version (`Dezimo_2025`), read only, the
//   source of the event data record after a settings migration;
// - `userRoot`: the XDG documents folder; `userPfad` = `userRoot/Dezimo_2026` (measurement files,
//   emergency copies) with the user presets in `DZ_PRESETS`;
// - the standard presets shipped with the program.
//
// Any thread (reads the environment); `createAppFolders` touches the file system.

#include <filesystem>

#include "common/Result.h"

namespace dezimo {

struct AppFolders {
    std::filesystem::path basisPfad;
    std::filesystem::path BasisPfadOld;
    std::filesystem::path defaultDatenDatei;  // basisPfad/Default.dzm
    std::filesystem::path userRoot;
    std::filesystem::path userPfad;
    std::filesystem::path userPresetFolder;  // userPfad/DZ_PRESETS
    std::filesystem::path standardPresetFolder;
    std::filesystem::path settingsFolder;  // holds Dezimo2026.conf (and Dezimo2023.conf)
};

// Computes the folders from the environment; creates nothing.
AppFolders resolveAppFolders();

// Creates `basisPfad`, `userPfad` and the user preset folder when missing. The error names the
// first folder that could not be created.
Status createAppFolders(const AppFolders& folders);

// After a settings migration: copies the event data record of the earlier version into
// `basisPfad` when it exists there and `defaultDatenDatei` does not. True when it copied.
Result<bool> copyPreviousDefaultRecord(const AppFolders& folders);

}  // namespace dezimo
