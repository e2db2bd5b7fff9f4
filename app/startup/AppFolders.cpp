/*
 * Derives the program's folders from the data home, user, preset and settings locations, and
 * creates the three it writes into. It also handles the event data record in the data folder:
 * copying it over from the previous data folder, or renaming an unreadable one aside under a
 * time-stamped name. Folder creation stops at the first failure. The record functions report a
 * skipped copy as false and any file-system failure as an error naming the paths involved.
 */
#include "app/startup/AppFolders.h"

#include <cstdio>

#include "regulation/PresetFolders.h"
#include "settings/SettingsLocation.h"

namespace dezimo {
namespace {

constexpr const char* kBasisFolderName = "Dezimo_2026";
constexpr const char* kOldBasisFolderName = "Dezimo_2025";
constexpr const char* kDefaultRecordName = "Default.dzm";

// create_directories reports no error when the folder already exists, so the is_directory check is
// what catches a path taken by a regular file. The system message is appended only when there is
// one.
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
    // userRoot is taken as the parent of userPfad rather than looked up separately.
    f.userRoot = f.userPfad.parent_path();
    f.userPresetFolder = userPresetFolder();
    f.standardPresetFolder = standardPresetFolder();
    f.settingsFolder = settingsFolder();
    return f;
}

Status createAppFolders(const AppFolders& folders) {
    // The folders are created in order and the loop returns at the first failure, so later folders
    // are not attempted.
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
    // Returns false without an error when the old record is missing or a new one already exists.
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

Result<std::filesystem::path> setAsideUnreadableDefaultRecord(const AppFolders& folders, TDateTime now) {
    const DateTimeParts p = decodeDateTime(now);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d_%02d-%02d-%02d", p.year, p.month, p.day, p.hour, p.minute,
                  p.second);
    // The stamp has one-second resolution, so a second set-aside within the same second finds the
    // name taken and fails instead of overwriting.
    const std::filesystem::path aside = folders.basisPfad / ("Default-unreadable-" + std::string(stamp) + ".dzm");
    std::error_code ec;
    if (std::filesystem::exists(aside, ec)) {
        return Error{"cannot set the unreadable record aside: " + aside.string() + " exists"};
    }
    std::filesystem::rename(folders.defaultDatenDatei, aside, ec);
    if (ec) {
        return Error{"cannot rename " + folders.defaultDatenDatei.string() + " to " + aside.string() + ": " +
                     ec.message()};
    }
    return aside;
}

}  // namespace dezimo
