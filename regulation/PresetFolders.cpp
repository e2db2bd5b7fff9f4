#include "regulation/PresetFolders.h"

#include <algorithm>

namespace dezimo {
namespace {

bool isInside(const std::filesystem::path& path, const std::filesystem::path& folder) {
    const auto [folderEnd, pathIt] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    return folderEnd == folder.end();
}

}  // namespace

std::filesystem::path standardPresetFolder() {
    std::error_code ec;
    const std::filesystem::path executable = std::filesystem::canonical("/proc/self/exe", ec);
    const std::filesystem::path buildFolder = std::filesystem::weakly_canonical(DEZIMO_BUILD_DIR, ec);
    if (!executable.empty() && isInside(executable, buildFolder)) {
        return std::filesystem::path(DEZIMO_SOURCE_DATA_DIR) / "presets";
    }
    if (!executable.empty()) {
        const std::filesystem::path besideExecutable = executable.parent_path().parent_path() / "share/dezimo/presets";
        if (std::filesystem::is_directory(besideExecutable, ec)) {
            return besideExecutable;
        }
    }
    return std::filesystem::path(DEZIMO_INSTALL_DATA_DIR) / "presets";
}

}  // namespace dezimo
