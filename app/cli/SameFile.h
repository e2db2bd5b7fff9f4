#pragma once
// The guard of every dezimo-cli command that reads one file and writes another: the output must
// never be the input. Two names are the same file when they lead to the same device and inode,
// so different spellings, symbolic links (of the file or of a folder) and hard links are all
// caught, which comparing the names would miss.

#include <string>

#include "common/Result.h"

namespace dezimo::cli {

// An error naming both files when `output` is the file `input`; fine when either does not
// exist (an output that does not exist yet cannot be the input).
Status checkOutputIsNotInput(const std::string& output, const std::string& input);

}  // namespace dezimo::cli
