#pragma once
// `UniqueFd`: the owner of one POSIX file descriptor, closed exactly once: when the owner goes
// (destruction, `reset`, a move-assignment over it) or earlier through `close` where the result
// of close(2) matters (a file just written: some file systems report write errors only there).
// Move-only; -1 means that it owns none. `release` hands the descriptor over without closing it.
//
// The implicit closes keep errno as it was, so an owner going out of scope never changes the
// error a failed call has just left there. Not for signal handlers (use a copy of `get`).
// Any thread; one owner is used by one thread at a time.

#include <utility>

namespace dezimo {

class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) noexcept : m_fd(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : m_fd(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        reset(other.release());
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { reset(); }

    int get() const noexcept { return m_fd; }
    bool valid() const noexcept { return m_fd >= 0; }

    // The descriptor, no longer owned: the caller closes it.
    [[nodiscard]] int release() noexcept { return std::exchange(m_fd, -1); }
    // Closes the owned descriptor (errors ignored) and owns fd instead.
    void reset(int fd = -1) noexcept;
    // Closes the owned descriptor now. False, with errno set, when close(2) reported an error;
    // the descriptor is gone either way (Linux never leaves it open, so no retry).
    bool close() noexcept;

private:
    int m_fd = -1;
};

}  // namespace dezimo
