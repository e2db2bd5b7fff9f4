/*
 * Saves a file by resolving a symlink target and optionally creating its folders. It then opens a
 * fresh temporary file beside the target with O_EXCL, writes and fsyncs it, closes it and renames
 * it over the target. Last, it syncs the folder. Every failure after the temporary file exists
 * unlinks it and returns an error naming the path and the errno text.
 */
#include "common/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <random>
#include <string>

#include "common/UniqueFd.h"

namespace dezimo {
namespace {

Error systemError(const std::string& what, const std::filesystem::path& path, int err) {
    return Error{what + " " + path.string() + ": " + std::strerror(err)};
}

// A name in the target's folder that no other writer uses at the same time.
std::filesystem::path temporaryNameFor(const std::filesystem::path& target) {
    // The process id, a shared counter and a per-thread random number together keep concurrent
    // writers, in this or other processes, from picking the same name.
    static std::atomic<unsigned> counter{0};
    static thread_local std::mt19937 random{std::random_device{}()};
    const std::string name = "." + target.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                             std::to_string(counter.fetch_add(1)) + "-" + std::to_string(random());
    return target.parent_path() / name;
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // write may store fewer bytes than asked, so the loop drops what was written and retries
        // the rest. An interrupted call is repeated.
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
    // An empty parent path means the current folder.
    const UniqueFd fd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.valid()) {
        ::fsync(fd.get());
    }
}

}  // namespace

Status writeFileAtomically(const std::filesystem::path& link, std::string_view bytes,
                           const AtomicWriteOptions& options) {
    // A path such as "dir/" has no file name to replace.
    if (link.filename().empty()) {
        return Error{"Not a file name: " + link.string()};
    }
    std::error_code ec;
    // Resolving the link makes the rename replace the file it names rather than the link itself.
    const std::filesystem::path target =
        std::filesystem::is_symlink(link, ec) ? std::filesystem::weakly_canonical(link, ec) : link;
    if (options.createFolder && !target.parent_path().empty()) {
        std::filesystem::create_directories(target.parent_path(), ec);
        if (ec) {
            return Error{"Cannot create the folder " + target.parent_path().string() + ": " + ec.message()};
        }
    }

    std::filesystem::path tempPath;
    UniqueFd fd;
    // Up to 10 fresh names are tried while the name already exists; any other open error stops at
    // once.
    for (int attempt = 0; attempt < 10 && !fd.valid(); ++attempt) {
        tempPath = temporaryNameFor(target);
        fd.reset(::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                        options.ownerOnly ? 0600 : 0666));
        if (!fd.valid() && errno != EEXIST) {
            break;
        }
    }
    if (!fd.valid()) {
        return systemError("Cannot create a file beside", target, errno);
    }

    if (!writeAll(fd.get(), bytes) || ::fsync(fd.get()) != 0) {
        // errno is saved first because closing and unlinking can change it.
        const int err = errno;
        fd.reset();
        ::unlink(tempPath.c_str());
        return systemError("Cannot write", target, err);
    }
    // A failing close counts as a failed write, so the target is not replaced.
    if (!fd.close()) {
        const int err = errno;
        ::unlink(tempPath.c_str());
        return systemError("Cannot write", target, err);
    }
    // The temporary file is in the target's folder, so the rename stays on one file system and
    // swaps the name in one step.
    if (::rename(tempPath.c_str(), target.c_str()) != 0) {
        const int err = errno;
        ::unlink(tempPath.c_str());
        return systemError("Cannot replace", target, err);
    }
    syncFolder(target.parent_path());
    return {};
}

}  // namespace dezimo
