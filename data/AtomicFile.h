#pragma once
// Writing a file so that its name never points at half-written content: the bytes go to a new
// temporary file in the same folder, are flushed to the disk, and the temporary file is renamed
// over the target. A crash or a full disk leaves either the old file or the complete new one.
// Any thread; concurrent writers of the same target leave one of their versions.

#include <string>
#include <string_view>

#include "common/Result.h"

namespace dezimo {

// Replaces (or creates) `path` with `bytes`. The new file gets the default permissions (0666
// less the umask). On failure nothing is left behind but the untouched old file, and the error
// names the path and the reason.
Status WriteFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace dezimo
