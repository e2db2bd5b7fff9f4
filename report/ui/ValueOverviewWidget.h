#pragma once
// Where in the measurement the value list stands: the overview (`pbInfo`) draws, one column per
// pixel, the highest levels of the values falling into it (the forced Leq as an orange area, the
// forced short Leq and peak-type level as green and blue lines), red bars under the columns
// holding exceedances or overloads and the forced limits as dashed red lines; the position bar
// (`pbArrow`) below it marks the list's first shown value with a triangle, and a click or a drag
// on it moves the list there. User-interface thread.

#include <QWidget>
#include <vector>

#include "data/TDaten.h"
#include "report/ValueList.h"

namespace dezimo {

class ValueOverviewWidget final : public QWidget {
    Q_OBJECT
public:
    explicit ValueOverviewWidget(QWidget* parent = nullptr);

    // The record (kept by the caller while shown) and its mark words; rebuilds the columns.
    void setRecord(const TDaten* record, const std::vector<int>& marks);
    int columnCount() const { return static_cast<int>(m_columns.size()); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();

    const TDaten* m_record = nullptr;
    std::vector<int> m_marks;
    std::vector<OverviewColumn> m_columns;
};

class PositionBarWidget final : public QWidget {
    Q_OBJECT
public:
    explicit PositionBarWidget(QWidget* parent = nullptr);

    void setCount(int count);
    void setPosition(int index);
    // Pixels per value (`Adx`): the width over the number of values, 1 without values.
    double pixelsPerValue() const;

signals:
    void positionChosen(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void choose(double x);

    int m_count = 0;
    int m_position = 0;
};

}  // namespace dezimo
