#pragma once
// `TiKal`: the pre-start check. Before a measurement is started by hand it summarises the event,
// the regulation with the limits and warning levels of its monitored slots, the file the record
// will be written to and the calibration state (PreStartSummary), and lets the user start,
// cancel, calibrate, or change the regulation or the event data: a click on the error lines
// calibrates, on the event block opens the event data, on the regulation block (when the
// program can edit regulations) the user regulation. Modal, centred over the main window. User-interface
// thread.

#include <QDialog>

#include "app/control/PreStartCheck.h"

class QLabel;

namespace dezimo {

class TiKal final : public QDialog {
    Q_OBJECT
public:
    // The modal results; closing the window cancels.
    enum Result { Cancel = 1, Start = 2, Calibrate = 3, EditRegulation = 4, EditEventData = 5 };

    TiKal(const PreStartSummary& summary, bool regulationEditable, QWidget* owner);

    // The choice of the start for a modal result.
    static PreStartChoice Choice(int result);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QLabel* m_eventBlock = nullptr;
    QLabel* m_regulationBlock = nullptr;
    QLabel* m_errorBlock = nullptr;
};

}  // namespace dezimo
