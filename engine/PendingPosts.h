#pragma once
// `PendingPosts`: the notifications of one calculator pass, collected while `csWerte` is held
// and posted in the order they were added once it is released.
//
// Capacity: a pass posts each of its notifications at most once: NewMaxPeak,
// LeqOverLimitInBlock, the three level states, TimedStop, BlockClosed, ValueRecords, NewMaxLeq
// and NewLevels, ten in all (a reset posts one). A post beyond the capacity is dropped and
// counted in the counter given to the constructor, so that a miscount shows instead of going
// unnoticed.
//
// Thread affinity: one thread (the calculator's); the drop counter may be read by any thread.
// No allocation.

#include <array>
#include <atomic>
#include <cstdint>

#include "engine/EngineNotifications.h"

namespace dezimo {

class PendingPosts {
public:
    static constexpr int kCapacity = 10;

    explicit PendingPosts(std::atomic<std::uint64_t>& droppedPosts) : m_dropped(droppedPosts) {}

    void add(EngineNotification code, std::int64_t arg);

    // fn(code, arg) for every post, oldest first.
    template <typename Fn>
    void forEach(Fn fn) const {
        for (int i = 0; i < m_count; ++i) {
            fn(m_posts[i].code, m_posts[i].arg);
        }
    }

private:
    struct Post {
        EngineNotification code;
        std::int64_t arg;
    };
    std::array<Post, kCapacity> m_posts{};
    int m_count = 0;
    std::atomic<std::uint64_t>& m_dropped;  // the owner's count of posts that did not fit
};

}  // namespace dezimo
