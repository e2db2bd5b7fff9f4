#pragma once
// The check of the file a new measurement will be written to, before the measurement starts.
// Any thread; touches the file system (creates and removes a probe file when the file does not
// exist yet, never changes an existing file).

#include <cstdint>
#include <string>

namespace dezimo {

// The result of CheckRecordFile. The values cross no boundary.
enum class FileCheck {
    Ok,            // the file can be written
    LowSpace,      // less than 300 MB free on its file system
    CannotCreate,  // the file cannot be created
    NameTooShort,  // the name has fewer than 6 characters
};

inline constexpr std::uint64_t kMinFreeBytesForRecord = 300ull * 1024 * 1024;

FileCheck CheckRecordFile(const std::string& fileName);

}  // namespace dezimo
