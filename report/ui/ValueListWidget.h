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
    bool showsLeq() const { return m_leq; }
    bool showsLeqK() const { return m_leqK; }
    bool showsPeak() const { return m_peak; }
    int valueCount() const { return count(); }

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
    // One value back (only above the first) or on; one page back or on.
    void stepBack();
    void stepForward() { setListStart(m_start + 1); }
    void jumpBack() { setListStart(m_start - listSize() + 1); }
    void jumpForward() { setListStart(m_start + listSize() - 1); }

signals:
    void listStartChanged(int start);
    // The widget's size changed, and with it the number of rows that fit.
    void resized();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    // Dragging with the left button moves the list by the rows the mouse moved, the other way.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int count() const { return static_cast<int>(m_marks.size()); }
    // Seconds per value; 0 or less when the record gives none (the hour steps do nothing then).
    int interval() const;
    int rowHeight() const;
    TDateTime firstShownTime() const;

    const TDaten* m_record = nullptr;
    std::vector<int> m_marks;
    bool m_leq = true, m_leqK = true, m_peak = true;
    int m_start = 0;
    int m_dragRow = -1;  // the row under the mouse when a drag began; -1 none
};

}  // namespace dezimo
