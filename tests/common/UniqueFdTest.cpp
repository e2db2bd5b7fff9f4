#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "common/UniqueFd.h"

namespace dezimo {
namespace {

bool isOpen(int fd) {
    return ::fcntl(fd, F_GETFD) != -1;
}

// A descriptor that is open until someone closes it.
int openDescriptor() {
    const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0);
    return fd;
}

TEST(UniqueFd, ClosesWhatItOwnsWhenItGoes) {
    const int fd = openDescriptor();
    {
        const UniqueFd owner(fd);
        EXPECT_TRUE(owner.valid());
        EXPECT_EQ(owner.get(), fd);
        EXPECT_TRUE(isOpen(fd));
    }
    EXPECT_FALSE(isOpen(fd));
}

// Closing twice would close a descriptor that meanwhile got the same number: the kernel hands
// out the lowest free number, so the next open reuses the one just closed.
TEST(UniqueFd, ClosesOnlyOnceAfterAnEarlyClose) {
    int reused = -1;
    {
        UniqueFd owner(openDescriptor());
        const int number = owner.get();
        EXPECT_TRUE(owner.close());
        EXPECT_FALSE(owner.valid());
        reused = openDescriptor();
        ASSERT_EQ(reused, number);
    }
    EXPECT_TRUE(isOpen(reused));
    ::close(reused);
}

TEST(UniqueFd, MovesOwnershipAndClosesTheOneItReplaces) {
    const int first = openDescriptor();
    const int second = openDescriptor();
    UniqueFd a(first);
    UniqueFd b(std::move(a));
    EXPECT_FALSE(a.valid());  // NOLINT(bugprone-use-after-move): the moved-from state is under test
    EXPECT_EQ(b.get(), first);

    UniqueFd c(second);
    c = std::move(b);  // second closed, first moves on
    EXPECT_FALSE(isOpen(second));
    EXPECT_TRUE(isOpen(first));
    EXPECT_EQ(c.get(), first);

    auto& self = c;
    c = std::move(self);
    EXPECT_TRUE(isOpen(first));
    c.reset(first);  // the one it owns already: kept
    EXPECT_TRUE(isOpen(first));
    c.reset();
    EXPECT_FALSE(isOpen(first));
}

TEST(UniqueFd, ReleaseHandsOverWithoutClosing) {
    const int fd = openDescriptor();
    {
        UniqueFd owner(fd);
        EXPECT_EQ(owner.release(), fd);
        EXPECT_FALSE(owner.valid());
        EXPECT_TRUE(owner.close());  // owns none: nothing to report
    }
    EXPECT_TRUE(isOpen(fd));
    ::close(fd);
}

// A number beyond any open descriptor: closing it fails with EBADF.
constexpr int kNotOpen = 1 << 20;

TEST(UniqueFd, ImplicitCloseKeepsErrnoAndEarlyCloseReportsIt) {
    {
        const UniqueFd owner(kNotOpen);
        errno = ENOSPC;  // as a failed write would leave it
    }
    EXPECT_EQ(errno, ENOSPC);

    UniqueFd owner(kNotOpen);
    errno = 0;
    EXPECT_FALSE(owner.close());
    EXPECT_EQ(errno, EBADF);
}

}  // namespace
}  // namespace dezimo
