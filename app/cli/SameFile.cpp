/*
 * Compares the device and inode numbers that stat reports for both names; if either stat call
 * fails, for example because the output does not exist yet, the check passes.
 */
#include "app/cli/SameFile.h"

#include <sys/stat.h>

namespace dezimo::cli {

Status checkOutputIsNotInput(const std::string& output, const std::string& input) {
    struct stat out {};
    struct stat in {};
    if (::stat(output.c_str(), &out) != 0 || ::stat(input.c_str(), &in) != 0) {
        return {};
    }
    if (out.st_dev == in.st_dev && out.st_ino == in.st_ino) {
        return Error{"'" + output + "' is the same file as the input '" + input +
                     "'; the output must be another file, the input stays as it is"};
    }
    return {};
}

}  // namespace dezimo::cli
