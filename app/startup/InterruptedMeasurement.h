#pragma once
// The start-up check for a measurement that did not finish, and the moving of its backup files
// (data/BackupFiles.h) into a dated folder of their own, where the restore dialog offers them.
//
// The settings marker "Messung" (1 running, 2 stopped, 0 finished, missing when never written)
// tells whether the last measurement finished; the caller writes 0 once the files are moved,
// so that the same files are offered only once automatically. Main thread at start-up.

#include <filesystem>

#include "common/DateTime.h"
#include "common/Result.h"

namespace dezimo {

// True when `basisPfad` holds a header file and a value file of a measurement and the marker
// says that it did not finish (above 0, or missing).
bool FindInterruptedMeasurement(const std::filesystem::path& basisPfad, int messungMarker);

// Creates "Backup_YYYY_MM_DD_NNNN" in `userPfad` (the date of `today`, NNNN the first free number
// from 0001) and moves every backup file of `basisPfad` into it, keeping its name; a file that
// cannot be moved stays. Returns the new folder, an error (nothing moved) when it cannot be
// created.
Result<std::filesystem::path> MoveBackupFiles(const std::filesystem::path& basisPfad,
                                              const std::filesystem::path& userPfad, TDateTime today);

}  // namespace dezimo
