#pragma once
// The backup files of a running measurement: which files there are, how they are found (names
// match without regard to letter case, as on the file systems the files may come from), and
// when each was last written.
//
//   DatenBackup1.dzb, DatenBackup2.dzb  484 bytes: the numeric header (368 bytes) and free bytes
//   werteBackup1.dzb, werteBackup2.dzb  value records back to back, oldest first
//   BlockBackup1.dzb, BlockBackup2.dzb  block records back to back, oldest first
//   SBU1.dzb                            the 29 header texts as they stood at the start
//
// Each kind is written to its two files in turn, so that a write cut off in the middle spoils
// at most one file of the kind. Any thread; the functions touch only the file system.

#include <array>
#include <cstddef>
#include <filesystem>
#include <span>
#include <string>

#include "common/DateTime.h"
#include "common/Result.h"

namespace dezimo {

inline constexpr std::size_t kBackupHeaderImageSize = 484;

enum class BackupKind { Header, Values, Blocks };

// The name of file 1 or 2 of a kind.
std::string backupFileName(BackupKind kind, int number);
inline constexpr const char* kBackupTextsFileName = "SBU1.dzb";

// The seven names, in the order header 1, 2, values 1, 2, blocks 1, 2, texts.
std::array<std::string, 7> allBackupFileNames();

// The file in `folder` whose name equals `name` without regard to letter case: the exact name
// when it exists, else the first such entry; empty when there is none.
std::filesystem::path findBackupFile(const std::filesystem::path& folder, const std::string& name);

// Deletes every file in `folder` whose name equals one of `names` without regard to letter case.
// The error names the first file that could not be deleted.
Status removeBackupFiles(const std::filesystem::path& folder, std::span<const std::string> names);

// The last-write time of `file` as local TDateTime (millisecond resolution); 0 when the file is
// missing or the time cannot be read.
TDateTime lastWriteTimeLocal(const std::filesystem::path& file);

}  // namespace dezimo
