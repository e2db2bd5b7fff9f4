#include "settings/SettingsLocation.h"

#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace dezimo {
namespace {

std::filesystem::path homeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return home;
    }
    if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) {
        return pw->pw_dir;
    }
    return "/tmp";
}

// An XDG base folder: the variable when it holds an absolute path (the XDG base-directory rules ignore
// relative ones), else the fallback below the home folder.
std::filesystem::path xdgFolder(const char* variable, const char* fallbackBelowHome) {
    if (const char* v = std::getenv(variable); v != nullptr && v[0] == '/') {
        return v;
    }
    return homeFolder() / fallbackBelowHome;
}

// XDG_DOCUMENTS_DIR from user-dirs.dirs: a line `XDG_DOCUMENTS_DIR="$HOME/Documents"` or with an
// absolute path. Anything else is ignored.
std::filesystem::path documentsFolder() {
    std::ifstream in(xdgFolder("XDG_CONFIG_HOME", ".config") / "user-dirs.dirs");
    std::string line;
    const std::string key = "XDG_DOCUMENTS_DIR=\"";
    while (std::getline(in, line)) {
        if (line.rfind(key, 0) != 0 || line.size() < key.size() + 1 || line.back() != '"') {
            continue;
        }
        const std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        if (value.rfind("$HOME/", 0) == 0) {
            return homeFolder() / value.substr(6);
        }
        if (!value.empty() && value.front() == '/') {
            return value;
        }
    }
    return homeFolder() / "Documents";
}

}  // namespace

std::filesystem::path dataHomeFolder() { return xdgFolder("XDG_DATA_HOME", ".local/share"); }

std::filesystem::path settingsFolder() { return xdgFolder("XDG_CONFIG_HOME", ".config") / "Varo Soft"; }

std::filesystem::path settingsFile(const std::filesystem::path& folder) { return folder / "Dezimo2026.conf"; }

std::filesystem::path previousSettingsFile(const std::filesystem::path& folder) {
    return folder / "Dezimo2023.conf";
}

std::filesystem::path userFolder() { return documentsFolder() / "Dezimo_2026"; }

std::filesystem::path userPresetFolder() { return userFolder() / "DZ_PRESETS"; }

bool previousSettingsWaiting(const std::filesystem::path& folder) {
    std::error_code ec;
    return std::filesystem::is_regular_file(previousSettingsFile(folder), ec) &&
           !std::filesystem::exists(settingsFile(folder), ec);
}

Status takeOverPreviousSettings(const std::filesystem::path& folder) {
    const std::filesystem::path from = previousSettingsFile(folder);
    const std::filesystem::path to = settingsFile(folder);
    // RENAME_NOREPLACE: never clobber settings of this version written in the meantime.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return {};
    }
    if (errno == EINVAL || errno == ENOSYS) {
        // The file system cannot refuse to replace; check first, then rename.
        std::error_code ec;
        if (std::filesystem::exists(to, ec)) {
            return Error{"the settings file " + to.string() + " exists already"};
        }
        if (::rename(from.c_str(), to.c_str()) == 0) {
            return {};
        }
    }
    return Error{"cannot move " + from.string() + " to " + to.string() + ": " + std::strerror(errno)};
}

}  // namespace dezimo
