#pragma once
// `TTimeSelect`: the time search of the report viewer ("Zeitpunkt suchen"). It shows the start and
// the end of the measurement, the day (a list of the days from the start's to the stop's, or the
// one date when both lie on the same day) and a time of day; every change makes the moment on
// that day at that time, kept within the measurement, the one searched (`timeLatch`).
// User-interface thread.

#include <QDialog>

#include "common/DateTime.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTimeEdit;

namespace dezimo {

class TTimeSelect final : public QDialog {
    Q_OBJECT
public:
    explicit TTimeSelect(QWidget* parent = nullptr);

    void SetTimeLatch(TDateTime moment);
    // The measurement's stop and start.
    void setZeiten(TDateTime endZeit, TDateTime startZeit);
    TDateTime timeLatch() const { return m_timeLatch; }

    // The controls, for the dialog's tests.
    QComboBox& dayList() { return *m_days; }
    QTimeEdit& timeOfDay() { return *m_time; }
    QPushButton& searchButton() { return *m_ok; }

private:
    void takeChoice();

    TDateTime m_start = 0.0;
    TDateTime m_stop = 0.0;
    TDateTime m_timeLatch = 0.0;
    QLabel* m_sameDay = nullptr;  // `Label1`
    QLabel* m_startLine = nullptr;
    QLabel* m_stopLine = nullptr;
    QComboBox* m_days = nullptr;  // `cbDate`
    QTimeEdit* m_time = nullptr;  // `timeSel`
    QPushButton* m_ok = nullptr;
};

}  // namespace dezimo
