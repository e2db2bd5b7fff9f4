/*
 * Keeps the first shown row within 0..max(0, rows - visible) by clamping again after every size
 * change and scroll step. The arrows report a move by comparing with the earlier position.
 */
#include "display/ListScroll.h"

#include <algorithm>

namespace dezimo {

void ListScroll::SetSize(int rows, int visibleRows) {
    m_rows = std::max(0, rows);
    m_visible = std::max(0, visibleRows);
    clamp();
}

bool ListScroll::ScrollUp() {
    const int before = m_first;
    --m_first;
    clamp();
    return m_first != before;
}

bool ListScroll::ScrollDown() {
    const int before = m_first;
    ++m_first;
    clamp();
    return m_first != before;
}

void ListScroll::clamp() {
    m_first = std::clamp(m_first, 0, std::max(0, m_rows - m_visible));
}

}  // namespace dezimo
