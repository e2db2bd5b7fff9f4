/*
 * Replaces a file in one step using POSIX calls. The bytes go into a newly created temporary file
 * beside the target; the file is written completely, fsynced, closed and renamed over the target,
 * and then the folder is fsynced. Any failing step removes the temporary file and returns an error
 * built from the saved errno.
 */
#include "data/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

namespace dezimo {
namespace {

Error systemError(const std::string& what, const std::string& path, int err) {
    return Error{what + " " + path + ": " + std::strerror(err)};
}

// A name in the target's folder that no other writer uses at the same time.
std::string temporaryNameFor(const std::filesystem::path& target) {
    // The process id, a shared counter and a per-thread random number together keep names apart
    // across processes, threads and repeated calls.
    static std::atomic<unsigned> counter{0};
    static thread_local std::mt19937 random{std::random_device{}()};
    const auto name = "." + target.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                      std::to_string(counter.fetch_add(1)) + "-" + std::to_string(random());
    return (target.parent_path() / name).string();
}

// write may accept fewer bytes than offered, so the rest is sent again. An interrupted call is
// retried; other failures return false with errno set.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Makes the rename itself durable. A folder that cannot be synced (some network file systems)
// does not make the save fail: the file content is on the disk already.
void syncFolder(const std::filesystem::path& folder) {
    // An empty parent path means the target is in the current folder.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

Status WriteFileAtomically(const std::string& path, std::string_view bytes) {
    const std::filesystem::path target(path);
    // A path ending in a separator has no file name.
    if (target.filename().empty()) {
        return Error{"Not a file name: " + path};
    }

    std::string tempPath;
    int fd = -1;
    // O_EXCL fails with EEXIST when a name is already taken, so up to ten names are tried. Any
    // other error stops at once.
    for (int attempt = 0; attempt < 10 && fd < 0; ++attempt) {
        tempPath = temporaryNameFor(target);
        fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            break;
        }
    }
    if (fd < 0) {
        return systemError("Cannot create a file beside", path, errno);
    }

    if (!writeAll(fd, bytes) || ::fsync(fd) != 0) {
        // errno is saved before close and unlink can overwrite it.
        const int err = errno;
        ::close(fd);
        ::unlink(tempPath.c_str());
        return systemError("Cannot write", path, err);
    }
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(tempPath.c_str());
        return systemError("Cannot write", path, err);
    }
    // rename replaces the target in a single step because the temporary file lies on the same file
    // system, in the same folder.
    if (::rename(tempPath.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(tempPath.c_str());
        return systemError("Cannot replace", path, err);
    }
    syncFolder(target.parent_path());
    return {};
}

}  // namespace dezimo
