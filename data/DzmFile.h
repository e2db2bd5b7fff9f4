#pragma once
// Saving a measurement record to a ".dzm" file and loading it back, with the dialogs of loading
// (password, wrong password, conversion of an old version, reset after an unreadable file).
// Runs on the thread that owns the record (the user-interface thread in the program).

#include <string>

#include "common/Result.h"
#include "data/DzmImage.h"
#include "data/FileDialogPort.h"
#include "data/TDaten.h"

namespace dezimo {

// The result of LoadFromFile. The values cross no boundary.
enum class LoadResult {
    Succeeded,
    Failed,     // also for a missing file
    Cancelled,  // the password entry was cancelled or not retried
};

// Files larger than this are refused unread (a day of values at one per second is ~4 MB). A file
// whose first Integer is no version this program reads, or that is shorter than the header of its
// version, is refused after its first four bytes.
inline constexpr std::size_t kMaxMeasurementFileSize = std::size_t{1} << 30;

// Writes the record as a version-13 file, encrypted when `pw` has at least two characters. The
// file is replaced atomically: on any failure the old file stays as it was and the error says
// why. The record itself is not changed.
Status SaveToFile(const TDaten& daten, const std::string& fn, const std::string& pw);

// Replaces the record's content with the file `fn`, as much of it as `loadMode` says. On failure
// `whyFailed` (when given) receives the reason. A failed load resets the record; a cancelled
// password entry leaves it exactly as it was.
LoadResult LoadFromFile(TDaten& daten, const std::string& fn, LoadMode loadMode, FileDialogPort& dialogs,
                        std::string* whyFailed = nullptr);

}  // namespace dezimo
