/*
 * These functions back the assertion macros. One prints and aborts. The other prints only once per
 * assertion site and always returns true, so the macro's fallback block runs.
 */
#include "common/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace dezimo::detail {

void assertionAbort(const char* condition, const char* file, int line) noexcept {
    std::fprintf(stderr, "%s:%d: assertion failed: %s\n", file, line, condition);
    std::abort();
}

bool assertionReportOnce(const char* condition, const char* file, int line,
                         std::atomic_flag& reported) noexcept {
    // test_and_set returns the previous state, so only the first failing caller sees false and
    // prints.
    if (!reported.test_and_set(std::memory_order_relaxed)) {
        std::fprintf(stderr, "%s:%d: assertion failed, the program goes on with a fallback: %s\n", file, line,
                     condition);
    }
    return true;
}

}  // namespace dezimo::detail
