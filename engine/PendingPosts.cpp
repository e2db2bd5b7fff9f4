/*
 * Appends a post in order, or only counts it as dropped once all ten slots are full.
 */
#include "engine/PendingPosts.h"

namespace dezimo {

void PendingPosts::add(EngineNotification code, std::int64_t arg) {
    if (m_count == kCapacity) {
        m_dropped.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    m_posts[m_count++] = {code, arg};
}

}  // namespace dezimo
