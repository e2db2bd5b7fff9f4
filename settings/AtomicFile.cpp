#include "settings/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace dezimo {
namespace {

std::string errnoText(const char* what, const std::filesystem::path& path) {
    return std::string(what) + " " + path.string() + ": " + std::strerror(errno);
}

Status writeAll(int fd, std::string_view data, const std::filesystem::path& path) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return Error{errnoText("cannot write", path)};
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

// Flushes the folder entry of the rename to the disk; a failure here does not undo the rename,
// so it is not reported.
void syncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

Status writeFileAtomically(const std::filesystem::path& link, std::string_view bytes) {
    // A symbolic link (settings kept with the user's other dotfiles) keeps pointing at the new
    // content: the file it names is replaced, not the link.
    std::error_code linkError;
    const std::filesystem::path target = std::filesystem::is_symlink(link, linkError)
                                             ? std::filesystem::weakly_canonical(link, linkError)
                                             : link;
    const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        return Error{"cannot create the folder " + folder.string() + ": " + ec.message()};
    }

    std::string tempName = target.string() + ".tmp-XXXXXX";
    const int fd = ::mkostemp(tempName.data(), O_CLOEXEC);
    if (fd < 0) {
        return Error{errnoText("cannot create a temporary file beside", target)};
    }
    const std::filesystem::path tempPath = tempName;
    Status status = writeAll(fd, bytes, tempPath);
    if (status && ::fsync(fd) != 0) {
        status = Error{errnoText("cannot flush", tempPath)};
    }
    if (::close(fd) != 0 && status) {
        status = Error{errnoText("cannot close", tempPath)};
    }
    if (status && ::rename(tempPath.c_str(), target.c_str()) != 0) {
        status = Error{errnoText("cannot replace", target)};
    }
    if (!status) {
        ::unlink(tempPath.c_str());
        return status;
    }
    syncFolder(folder);
    return {};
}

}  // namespace dezimo
