/*
 * Allocates the ring once; reset starts the remove index `length` slots behind the add index.
 */
#include "engine/PeakWindow.h"

namespace dezimo {

PeakWindow::PeakWindow() : m_history(kPeakHistory) {}

void PeakWindow::reset(std::int32_t length) {
    std::fill(m_history.begin(), m_history.end(), 0.0);
    m_add = 0;
    m_remove = kPeakHistory - length;
    m_sum = 0.0;
    m_passMax = 0.0;
}

}  // namespace dezimo
