#pragma once
// One writer per measurement file: `dezimo-cli record` holds an exclusive lock for its target
// for the whole run, so a second run with the same target is refused at once instead of both
// measuring and the later save silently replacing the earlier one.
//
// The lock is a flock() on a companion file `TARGET.lock` beside the target, not on the target
// itself: the target is replaced by renaming a new file over it (common/AtomicFile.h), and a
// lock on the replaced file would protect nothing after the first save. The kernel drops a
// flock with its descriptor, so a run that crashed leaves at most a companion that nobody
// holds, which the next run simply takes over; a normal end removes it. The target's name is
// resolved through symbolic links first, so every spelling of one target meets the same
// companion.
//
// Thread affinity: one owner thread.

#include <filesystem>

#include "common/Result.h"
#include "common/UniqueFd.h"

namespace dezimo::cli {

class OutputLock {
public:
    // Takes the lock for the absolute path `target`; an error that says why not (another run
    // holds it, the folder cannot be written).
    static Result<OutputLock> acquire(const std::filesystem::path& target);

    OutputLock(OutputLock&& other) noexcept = default;
    OutputLock& operator=(OutputLock&&) = delete;
    // Removes the companion, then releases the lock (closing the descriptor, a member).
    ~OutputLock();

private:
    OutputLock(std::filesystem::path companion, UniqueFd fd)
        : m_companion(std::move(companion)), m_fd(std::move(fd)) {}

    std::filesystem::path m_companion;
    UniqueFd m_fd;  // holds the flock
};

}  // namespace dezimo::cli
