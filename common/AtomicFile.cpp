#include "common/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <random>
#include <string>

namespace dezimo {
namespace {

Error systemError(const std::string& what, const std::filesystem::path& path, int err) {
    return Error{what + " " + path.string() + ": " + std::strerror(err)};
}

// A name in the target's folder that no other writer uses at the same time.
std::filesystem::path temporaryNameFor(const std::filesystem::path& target) {
    static std::atomic<unsigned> counter{0};
    static thread_local std::mt19937 random{std::random_device{}()};
    const std::string name = "." + target.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                             std::to_string(counter.fetch_add(1)) + "-" + std::to_string(random());
    return target.parent_path() / name;
}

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
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

Status writeFileAtomically(const std::filesystem::path& link, std::string_view bytes,
                           const AtomicWriteOptions& options) {
    if (link.filename().empty()) {
        return Error{"Not a file name: " + link.string()};
    }
    std::error_code ec;
    const std::filesystem::path target =
        std::filesystem::is_symlink(link, ec) ? std::filesystem::weakly_canonical(link, ec) : link;
    if (options.createFolder && !target.parent_path().empty()) {
        std::filesystem::create_directories(target.parent_path(), ec);
        if (ec) {
            return Error{"Cannot create the folder " + target.parent_path().string() + ": " + ec.message()};
        }
    }

    std::filesystem::path tempPath;
    int fd = -1;
    for (int attempt = 0; attempt < 10 && fd < 0; ++attempt) {
        tempPath = temporaryNameFor(target);
        fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                    options.ownerOnly ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST) {
            break;
        }
    }
    if (fd < 0) {
        return systemError("Cannot create a file beside", target, errno);
    }

    if (!writeAll(fd, bytes) || ::fsync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        ::unlink(tempPath.c_str());
        return systemError("Cannot write", target, err);
    }
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(tempPath.c_str());
        return systemError("Cannot write", target, err);
    }
    if (::rename(tempPath.c_str(), target.c_str()) != 0) {
        const int err = errno;
        ::unlink(tempPath.c_str());
        return systemError("Cannot replace", target, err);
    }
    syncFolder(target.parent_path());
    return {};
}

}  // namespace dezimo
