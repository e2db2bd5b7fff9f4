#pragma once
// Checked assertions for invariants of the program's own code (never for bad input, which is a
// result: see Result.h).
//
// DEBUG_ASSERT(cond): in a debug build (NDEBUG not defined) a false `cond` prints file, line and
// condition to stderr and aborts. In a release build it compiles to nothing and `cond` is not
// evaluated. Allowed everywhere, real-time code included: it does work only when it fails, and
// then the debug build stops anyway.
//
// VERIFY_OR_DEBUG_ASSERT(cond) { fallback; }: for an invariant whose breach the program can
// survive. Debug build: like DEBUG_ASSERT. Release build: a false `cond` runs the fallback block,
// every time; the first failure at this place is reported to stderr. Write the fallback so that
// the program goes on safely (clamp, resynchronise, return an error result):
//
//     VERIFY_OR_DEBUG_ASSERT(count <= m_available) {
//         count = m_available;
//     }
//
// NOT for real-time code: the release report writes to stderr, which can block. `StoreFrames`,
// audio callbacks and everything they call use DEBUG_ASSERT only.
//
// VERIFY_OR_DEBUG_ASSERT is an `if` statement: give it a braced block and no `else`.
// Thread affinity: none; both may fail on several threads at once.

#include <atomic>

namespace dezimo::detail {

// Prints "file:line: assertion failed: condition" to stderr and aborts.
[[noreturn]] void assertionAbort(const char* condition, const char* file, int line) noexcept;

// Prints the failure to stderr unless `reported` (one flag per assertion) is already set, sets
// it, and returns true so that the fallback runs.
bool assertionReportOnce(const char* condition, const char* file, int line,
                         std::atomic_flag& reported) noexcept;

}  // namespace dezimo::detail

#ifdef NDEBUG

#define DEBUG_ASSERT(cond) static_cast<void>(sizeof(static_cast<bool>(cond)))

// The lambda gives every assertion its own static "reported" flag.
#define VERIFY_OR_DEBUG_ASSERT(cond)                                                                 \
    if (!static_cast<bool>(cond) &&                                                                  \
        ::dezimo::detail::assertionReportOnce(#cond, __FILE__, __LINE__, []() -> std::atomic_flag& { \
            static std::atomic_flag reported;                                                        \
            return reported;                                                                         \
        }())) [[unlikely]]

#else

#define DEBUG_ASSERT(cond)                                               \
    do {                                                                 \
        if (!static_cast<bool>(cond)) [[unlikely]] {                     \
            ::dezimo::detail::assertionAbort(#cond, __FILE__, __LINE__); \
        }                                                                \
    } while (false)

// The fallback is unreachable here but still compiled, so it cannot rot.
#define VERIFY_OR_DEBUG_ASSERT(cond)                                                                     \
    if (!static_cast<bool>(cond) && (::dezimo::detail::assertionAbort(#cond, __FILE__, __LINE__), true)) \
        [[unlikely]]

#endif
