#pragma once
// The check of the file a new measurement will be written to, before the measurement starts.
// Results: 0 the file can be written; 1 less than 300 MB free on its file system; 2 the file
// cannot be created; 3 the name has fewer than 6 characters.
// Any thread; touches the file system (creates and removes a probe file when the file does not
// exist yet, never changes an existing file).

#include <cstdint>
#include <string>

namespace dezimo {

inline constexpr int kFileCheckOk = 0;
inline constexpr int kFileCheckLowSpace = 1;
inline constexpr int kFileCheckCannotCreate = 2;
inline constexpr int kFileCheckNameTooShort = 3;

inline constexpr std::uint64_t kMinFreeBytesForRecord = 300ull * 1024 * 1024;

int CheckRecordFile(const std::string& fileName);

}  // namespace dezimo
