#pragma once
// Writing a file so that its name never points at half-written content: the bytes go to a new
// temporary file in the same folder, are flushed to the disk, and the temporary file is renamed
// over the target. A crash, a full disk or a killed process leaves either the old file or the
// complete new one. When the target is a symbolic link, the file it names is replaced and the
// link keeps pointing at the new content. Any thread; concurrent writers of the same target leave
// one of their versions.

#include <filesystem>
#include <string_view>

#include "common/Result.h"

namespace dezimo {

struct AtomicWriteOptions {
    // New files get 0600 (owner only) instead of 0666 less the umask.
    bool ownerOnly = false;
    // Missing folders of the target are created first; otherwise a missing folder is an error.
    bool createFolder = false;
};

// Replaces (or creates) `target` with `bytes`. On failure the target is unchanged, no temporary
// file is left behind, and the error names the path and the reason.
Status writeFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                           const AtomicWriteOptions& options = {});

}  // namespace dezimo
