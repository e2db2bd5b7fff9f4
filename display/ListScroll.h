#pragma once
// The scroll position of the main window's short lists (completed intervals, special events):
// the index of the first shown row, newest first, moved by one with the arrows and always
// clamped so that it names an existing row and shows no empty space below the last one. Plain
// value type, any thread.

namespace dezimo {

class ListScroll {
public:
    // The list now has `rows` rows of which `visibleRows` fit; the first shown row is clamped.
    void SetSize(int rows, int visibleRows);

    int First() const { return m_first; }
    int VisibleRows() const { return m_visible; }
    // Rows above the first shown / below the last shown: the arrows appear.
    bool CanScrollUp() const { return m_first > 0; }
    bool CanScrollDown() const { return m_first + m_visible < m_rows; }
    // The arrows: one row up or down, clamped. Return whether the first shown row moved.
    bool ScrollUp();
    bool ScrollDown();

private:
    void clamp();

    int m_rows = 0;
    int m_visible = 0;
    int m_first = 0;
};

}  // namespace dezimo
