#pragma once
// Replaces a file so that a crash, a full disk or a killed process leaves either the old or the
// new content, never a half-written file: the bytes go to a temporary file in the same folder,
// are flushed to the disk, and the temporary file is renamed over the target. New files get the
// permissions 0600 (owner only). Any thread; two writers of one file leave one complete version.

#include <filesystem>
#include <string_view>

#include "common/Result.h"

namespace dezimo {

// Creates the folder when needed. When the target is a symbolic link, the file it names is
// replaced. On failure the target is unchanged and no temporary file is left behind.
Status writeFileAtomically(const std::filesystem::path& target, std::string_view bytes);

}  // namespace dezimo
