/*
 * shippedDataFolder resolves the running executable and the build folder and hands them to
 * chooseDataFolder. That function picks, in order, the source tree for a build-folder run, a share
 * folder beside the executable, or the configured install folder.
 */
#include "common/DataFolder.h"

#include <algorithm>

namespace dezimo {
namespace {

// Compares whole path components, so that "/src/build-asan/x" is not inside "/src/build".
bool isInside(const std::filesystem::path& path, const std::filesystem::path& folder) {
    // The result is true only when every component of folder matched. A path shorter than folder
    // stops first and gives false.
    const auto [folderEnd, pathIt] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return folderEnd == folder.end();
}

}  // namespace

std::filesystem::path chooseDataFolder(const std::filesystem::path& executable,
                                       const std::filesystem::path& buildFolder,
                                       const std::filesystem::path& sourceFolder,
                                       const std::filesystem::path& installFolder) {
    // A failed canonical lookup of the executable gives an empty path, which falls back to the
    // install folder.
    if (executable.empty()) {
        return installFolder;
    }
    if (!buildFolder.empty() && isInside(executable, buildFolder)) {
        return sourceFolder;
    }
    // The executable /opt/x/bin/dezimo gives /opt/x/share/dezimo.
    const std::filesystem::path besideExecutable = executable.parent_path().parent_path() / "share/dezimo";
    std::error_code ec;
    if (std::filesystem::is_directory(besideExecutable, ec)) {
        return besideExecutable;
    }
    return installFolder;
}

std::filesystem::path shippedDataFolder() {
    std::error_code ec;
    const std::filesystem::path executable = std::filesystem::canonical("/proc/self/exe", ec);
    // Canonicalising the build folder lets it compare with the canonical executable path, even
    // when it was spelled with symlinks or relative parts.
    const std::filesystem::path buildFolder = std::filesystem::weakly_canonical(DEZIMO_BUILD_DIR, ec);
    return chooseDataFolder(executable, buildFolder, DEZIMO_SOURCE_DATA_DIR, DEZIMO_INSTALL_DATA_DIR);
}

}  // namespace dezimo
