#pragma once
// `pbPeakDisplay`: the peak display beside the input meter. Three rounded fields stacked in the
// panel, each with its caption (display kinds 16, 17, 18) above the value: the current peak,
// the highest peak of the current interval and of the measurement (PeakDisplayModel). Layout
// "Sunny" fills a field with its state colour and draws black digits, "Dark" keeps the field
// dark and draws the digits in the state colour. A click on row 2 or 3 while measuring asks
// for the explanation window of that row. User-interface thread.

#include <array>
#include <functional>

#include "display/PeakDisplayRows.h"
#include "display/ui/PanelWidget.h"

namespace dezimo {

class PeakPanel final : public PanelWidget {
public:
    explicit PeakPanel(QWidget* parent = nullptr);

    // The rows to show and the decimals they are fitted for; repaints when anything changed.
    void SetRows(const std::array<PeakRow, kPeakRows>& rows, int decimals, char decimalSeparator);
    const std::array<PeakRow, kPeakRows>& Rows() const { return m_rows; }
    // The "bold values" option of the layout menu.
    void SetBoldValues(bool bold);
    // The field of row 0..2 in the panel.
    QRect RowRect(int row) const;

    // Row 1 (interval) or 2 (measurement) clicked at a global position.
    std::function<void(int row, const QPoint& globalPos)> onRowClicked;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void Relayout() override;

private:
    std::array<PeakRow, kPeakRows> m_rows{};
    int m_decimals = 1;
    char m_separator = '.';
    bool m_bold = false;
    int m_valuePx = 10;
    int m_captionPx = 5;
};

}  // namespace dezimo
