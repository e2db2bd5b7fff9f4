#include "app/cli/OutputLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace dezimo::cli {
namespace {

// Attempts when the companion is removed between opening and locking it.
constexpr int kLockAttempts = 10;

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

Result<OutputLock> OutputLock::acquire(const std::filesystem::path& target) {
    std::error_code ec;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(target, ec);
    if (ec) {
        resolved = target;
    }
    const std::filesystem::path companion = resolved.string() + ".lock";
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
        UniqueFd fd(::open(companion.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666));
        if (!fd.valid()) {
            return Error{"cannot create the lock file " + companion.string() + ": " + std::strerror(errno)};
        }
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
            const int err = errno;
            if (err == EWOULDBLOCK) {
                return Error{resolved.string() + " is being recorded by another run (it holds " +
                             companion.string() + "); give another --out or wait for that run to end"};
            }
            return Error{"cannot lock " + companion.string() + ": " + std::strerror(err)};
        }
        // A run that ended between our open and our lock has removed the file we now hold; its
        // name may lead to a newer companion (or none). Only the lock on the named file counts.
        struct stat held {};
        struct stat named {};
        if (::fstat(fd.get(), &held) == 0 && ::stat(companion.c_str(), &named) == 0 &&
            sameFile(held, named)) {
            return OutputLock(companion, std::move(fd));
        }
    }
    return Error{"cannot lock " + companion.string() + ": it keeps being replaced"};
}

OutputLock::~OutputLock() {
    if (m_fd.valid()) {
        ::unlink(m_companion.c_str());
    }
}

}  // namespace dezimo::cli
