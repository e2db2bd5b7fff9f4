#pragma once
// The report viewer's list of single values: one row per value (number, time, the chosen levels,
// the overload duration) with a row of the date wherever it changes, values above a limit the
// report evaluates in bold red with a red bar at the left edge. Navigation moves the first shown
// value (`listStart`), clamped to the list. User-interface thread.

#include <QWidget>
#include <vector>

#include "data/TDaten.h"

namespace dezimo {

class ValueListWidget final : public QWidget {
    Q_OBJECT
public:
    explicit ValueListWidget(QWidget* parent = nullptr);

    // The record whose values are listed (kept by the caller while shown) and its mark words.
    void setRecord(const TDaten* record, std::vector<int> marks);
    // The level columns: Leq, short Leq, peak-type level.
    void setColumns(bool leq, bool leqK, bool peak);

    int listStart() const { return m_start; }
    int listSize() const;  // value rows that fit
    void setListStart(int index);

    void previousExceedance();
    void nextExceedance();
    void previousHour();
    void nextHour();
    void hourEarlier();
    void hourLater();
    void goStart() { setListStart(0); }
    void goEnd();

signals:
    void listStartChanged(int start);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    int count() const { return static_cast<int>(m_marks.size()); }
    int interval() const;
    TDateTime firstShownTime() const;

    const TDaten* m_record = nullptr;
    std::vector<int> m_marks;
    bool m_leq = true, m_leqK = true, m_peak = true;
    int m_start = 0;
};

}  // namespace dezimo
