#pragma once
// The folder of the data shipped with Dezimo (the standard presets in `presets/`, the web
// interface's files in `htmlDocs/`):
//  - the source tree when the program runs from its build folder (so a build needs no install);
//  - else `<prefix>/share/dezimo` beside the running executable (`<prefix>/bin/...`), so an
//    installation moved elsewhere, or a package unpacked into a folder, finds its own data;
//  - else `<install prefix>/share/dezimo` as configured at build time.
// Any thread.

#include <filesystem>

namespace dezimo {

// The rule above for an executable, apart from the running process: `buildFolder`,
// `sourceFolder` and `installFolder` are the build-time locations. Reads only whether the folder
// beside the executable exists.
std::filesystem::path chooseDataFolder(const std::filesystem::path& executable,
                                       const std::filesystem::path& buildFolder,
                                       const std::filesystem::path& sourceFolder,
                                       const std::filesystem::path& installFolder);

// The shipped data folder of the running program.
std::filesystem::path shippedDataFolder();

}  // namespace dezimo
