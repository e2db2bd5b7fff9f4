/*
 * Closes owned descriptors: reset closes silently and restores errno, while close reports
 * close(2)'s result.
 */
#include "common/UniqueFd.h"

#include <unistd.h>

#include <cerrno>

namespace dezimo {

void UniqueFd::reset(int fd) noexcept {
    const int owned = std::exchange(m_fd, fd);
    // Resetting to the descriptor already owned keeps it open instead of closing it.
    if (owned >= 0 && owned != fd) {
        const int savedErrno = errno;
        ::close(owned);
        errno = savedErrno;
    }
}

bool UniqueFd::close() noexcept {
    const int owned = std::exchange(m_fd, -1);
    return owned < 0 || ::close(owned) == 0;
}

}  // namespace dezimo
