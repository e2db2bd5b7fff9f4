#pragma once
// `pbMInfo`: the completed intervals of the measurement below the limits panel, shown only when
// the measurement has completed blocks and the regulation uses intervals. A header with the
// labels of the active slots, then one row per block, newest first: its end time and the Leq,
// short Leq and highest peak of the block (a monitored value over its limit in the layout's
// red, monitored columns bold). Scroll arrows move the first shown block; a click elsewhere
// asks for the notes of the measurement. User-interface thread.

#include <QString>
#include <array>
#include <functional>
#include <vector>

#include "display/ListScroll.h"
#include "display/ui/PanelWidget.h"
#include "display/ui/ScrollArrows.h"

namespace dezimo {

struct IntervalColumn {
    bool active = false;  // the slot is not off
    bool monitored = false;
    QString label;
};

struct IntervalRow {
    QString endTime;
    std::array<QString, 3> values;  // Leq, short Leq, peak
    std::array<bool, 3> overLimit{};
    bool operator==(const IntervalRow&) const = default;
};

class IntervalListPanel final : public PanelWidget {
public:
    explicit IntervalListPanel(QWidget* parent = nullptr);

    // The header columns (slots Leq, short Leq, peak) and the rows, newest first. An empty list
    // hides the panel's content.
    void SetColumns(const std::array<IntervalColumn, 3>& columns);
    void SetRows(const std::vector<IntervalRow>& newestFirst);
    const ListScroll& Scroll() const { return m_scroll; }
    const ScrollArrows& Arrows() const { return m_arrows; }

    std::function<void()> onShowNotes;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void Relayout() override;

private:
    QRect listRect() const;
    // Left edge and width of the value column of slot 0..2 (the time column is at 0).
    std::pair<int, int> columnSpan(int slot, int listWidth) const;
    // The header's font size: the column's text, smaller where a label would not fit its column.
    int headerPx(int listWidth) const;
    void setHover(ArrowPart part, bool overList);

    std::array<IntervalColumn, 3> m_columns{};
    std::vector<IntervalRow> m_rows;
    ListScroll m_scroll;
    ScrollArrows m_arrows;
    ArrowPart m_hovered = ArrowPart::None;
    bool m_listHovered = false;
};

}  // namespace dezimo
