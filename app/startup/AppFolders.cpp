#include "app/startup/AppFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "regulation/PresetFolders.h"
#include "settings/SettingsLocation.h"

namespace dezimo {
namespace {

constexpr const char* kBasisFolderName = "Dezimo_2026";
constexpr const char* kOldBasisFolderName = "Dezimo_2025";
constexpr const char* kDefaultRecordName = "Default.dzm";

std::filesystem::path homeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return home;
    }
    if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) {
        return pw->pw_dir;
    }
    return "/tmp";
}

// $XDG_DATA_HOME when it holds an absolute path (relative ones are ignored), else ~/.local/share.
std::filesystem::path dataHomeFolder() {
    if (const char* v = std::getenv("XDG_DATA_HOME"); v != nullptr && v[0] == '/') {
        return v;
    }
    return homeFolder() / ".local/share";
}

Status createFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec || !std::filesystem::is_directory(folder, ec)) {
        return Error{"cannot create the folder " + folder.string() + (ec ? ": " + ec.message() : "")};
    }
    return {};
}

}  // namespace

AppFolders resolveAppFolders() {
    AppFolders f;
    const std::filesystem::path dataHome = dataHomeFolder();
    f.basisPfad = dataHome / kBasisFolderName;
    f.BasisPfadOld = dataHome / kOldBasisFolderName;
    f.defaultDatenDatei = f.basisPfad / kDefaultRecordName;
    f.userPfad = userFolder();
    f.userRoot = f.userPfad.parent_path();
    f.userPresetFolder = userPresetFolder();
    f.standardPresetFolder = standardPresetFolder();
    f.settingsFolder = settingsFolder();
    return f;
}

Status createAppFolders(const AppFolders& folders) {
    for (const std::filesystem::path* folder : {&folders.basisPfad, &folders.userPfad, &folders.userPresetFolder}) {
        if (Status created = createFolder(*folder); !created) {
            return created;
        }
    }
    return {};
}

Result<bool> copyPreviousDefaultRecord(const AppFolders& folders) {
    const std::filesystem::path old = folders.BasisPfadOld / kDefaultRecordName;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(old, ec) || std::filesystem::exists(folders.defaultDatenDatei, ec)) {
        return false;
    }
    // skip_existing: a record written in the meantime is never replaced.
    const bool copied = std::filesystem::copy_file(old, folders.defaultDatenDatei,
                                                   std::filesystem::copy_options::skip_existing, ec);
    if (ec) {
        return Error{"cannot copy " + old.string() + " to " + folders.defaultDatenDatei.string() + ": " +
                     ec.message()};
    }
    return copied;
}

}  // namespace dezimo
