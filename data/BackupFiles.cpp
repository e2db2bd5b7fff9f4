/*
 * Builds the fixed backup file names, finds them in a folder without regard to letter case,
 * deletes them, and converts a file's modification time to local TDateTime. findBackupFile is the
 * lookup that both removal and the restore code rely on.
 */
#include "data/BackupFiles.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <ctime>

namespace dezimo {
namespace {

bool equalIgnoringCase(const std::string& a, const std::string& b) {
    // The four-iterator std::equal also requires equal lengths. Characters pass through unsigned
    // char because tolower is undefined for negative values.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

std::string backupFileName(BackupKind kind, int number) {
    // Any kind other than Header or Values gives the block stem. For example, (Values, 2) gives
    // "werteBackup2.dzb".
    const char* stem = kind == BackupKind::Header   ? "DatenBackup"
                       : kind == BackupKind::Values ? "werteBackup"
                                                    : "BlockBackup";
    return stem + std::to_string(number) + ".dzb";
}

std::array<std::string, 7> allBackupFileNames() {
    return {backupFileName(BackupKind::Header, 1),
            backupFileName(BackupKind::Header, 2),
            backupFileName(BackupKind::Values, 1),
            backupFileName(BackupKind::Values, 2),
            backupFileName(BackupKind::Blocks, 1),
            backupFileName(BackupKind::Blocks, 2),
            kBackupTextsFileName};
}

std::filesystem::path findBackupFile(const std::filesystem::path& folder, const std::string& name) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(folder / name, ec)) {
        return folder / name;
    }
    // A folder that cannot be listed ends the scan and yields an empty path.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (equalIgnoringCase(it->path().filename().string(), name) && it->is_regular_file(ec)) {
            return it->path();
        }
    }
    return {};
}

Status removeBackupFiles(const std::filesystem::path& folder, std::span<const std::string> names) {
    for (const std::string& name : names) {
        std::error_code ec;
        for (std::filesystem::path old = findBackupFile(folder, name); !old.empty();
             old = findBackupFile(folder, name)) {
            if (!std::filesystem::remove(old, ec)) {
                return Error{"the old backup file '" + old.string() +
                             "' could not be deleted: " + ec.message()};
            }
        }
    }
    return {};
}

TDateTime lastWriteTimeLocal(const std::filesystem::path& file) {
    struct stat st {};
    if (file.empty() || ::stat(file.c_str(), &st) != 0) {
        return 0.0;
    }
    const std::time_t seconds = st.st_mtim.tv_sec;
    std::tm local{};
    if (::localtime_r(&seconds, &local) == nullptr) {
        return 0.0;
    }
    // tm_gmtoff is the zone offset in effect at that moment, daylight saving included. With +3600
    // the time moves 3,600,000 ms later. Nanoseconds are truncated to milliseconds.
    const std::int64_t localMs =
        (static_cast<std::int64_t>(seconds) + local.tm_gmtoff) * 1000 + st.st_mtim.tv_nsec / 1000000;
    return dateTimeFromUnixMs(localMs);
}

}  // namespace dezimo
