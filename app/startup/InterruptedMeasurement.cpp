/*
 * FindInterruptedMeasurement combines the settings marker with the presence of both kinds of
 * backup file. MoveBackupFiles picks the first free dated folder, creates it, and moves each
 * backup file found by name into it. Where a rename fails it copies the file and then removes it.
 */
#include "app/startup/InterruptedMeasurement.h"

#include <cstdio>

#include "data/BackupFiles.h"
#include "settings/DezimoSettings.h"

namespace dezimo {
namespace {

namespace fs = std::filesystem;

bool hasEither(const fs::path& folder, BackupKind kind) {
    // A kind counts as present when its file number 1 or 2 is found.
    return !findBackupFile(folder, backupFileName(kind, 1)).empty() ||
           !findBackupFile(folder, backupFileName(kind, 2)).empty();
}

}  // namespace

bool FindInterruptedMeasurement(const fs::path& basisPfad, int messungMarker) {
    // Marker 1 or 2 counts as unfinished, and so does a missing marker; 0 and other values do not.
    const bool unfinished = messungMarker > 0 || messungMarker == kRunMarkerMissing;
    return unfinished && hasEither(basisPfad, BackupKind::Header) && hasEither(basisPfad, BackupKind::Values);
}

Result<fs::path> MoveBackupFiles(const fs::path& basisPfad, const fs::path& userPfad, TDateTime today) {
    const DateTimeParts d = decodeDateTime(today);
    std::error_code ec;
    fs::path folder;
    for (int n = 1;; ++n) {
        char name[48];
        // With folders 0001 and 0002 present the loop stops at n 3, formatted "0003"; an error
        // from exists ends the search too.
        std::snprintf(name, sizeof name, "Backup_%d_%02d_%02d_%04d", d.year, d.month, d.day, n);
        folder = userPfad / name;
        if (!fs::exists(folder, ec)) {
            break;
        }
    }
    if (!fs::create_directories(folder, ec)) {
        return Error{"the backup folder '" + folder.string() + "' could not be created: " + ec.message()};
    }
    for (const std::string& name : allBackupFileNames()) {
        if (const fs::path file = findBackupFile(basisPfad, name); !file.empty()) {
            // A failed copy leaves the file in place with no error reported, and the folder is
            // still returned.
            fs::rename(file, folder / file.filename(), ec);
            if (ec) {
                // Another file system: copied, and removed only once the copy is complete.
                if (fs::copy_file(file, folder / file.filename(), ec)) {
                    fs::remove(file, ec);
                }
            }
        }
    }
    return folder;
}

}  // namespace dezimo
