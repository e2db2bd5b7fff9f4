#pragma once
// `TShowCalTable`: the table of the calibration log ("Liste der Kalibrierungen und
// Funktionsprüfungen"), newest first: kind letter, date, time, the calibration value (column
// "Referenz") or a function test's deviation (column "Abweichung"), calibrator and remark. The
// menu "Filter" chooses calibrations, function tests or all and, when the log knows two or more
// devices, one device; "Liste" prints the list shown (to the printer, or as a PDF file) and empties
// the log after asking. Below the table: the selected
// entry's kind, remark, calibrator and device, or, with none selected, the mean and standard
// deviation of the log. "Löschen" removes the selected entry after asking, "Bearbeiten" opens the
// remark editor. Questions go through the program's message windows. User-interface thread.

#include <QDialog>
#include <optional>
#include <string>
#include <vector>

#include "report/ui/ReportPrinting.h"

class QLabel;
class QMenu;
class QTableWidget;

namespace dezimo {

class TCalLog;
class UserInterfacePort;

class TShowCalTable final : public QDialog {
    Q_OBJECT

public:
    TShowCalTable(QWidget* owner, TCalLog& log, UserInterfacePort& ui);

    // Kind filter (kCalLogFilter...) and device filter (none: all devices).
    void DoFilter(int filter, std::optional<std::string> device = std::nullopt);
    // The log indexes shown, newest first.
    const std::vector<int>& shownEntries() const { return m_shown; }
    int filter() const { return m_filter; }
    void selectRow(int row);
    QTableWidget& table() { return *m_table; }
    QString summaryText() const;
    // The buttons' actions.
    void removeSelected();
    void editSelected();
    void clearLog();

signals:
    // The log changed (an entry removed or edited, the log emptied): the owner saves it.
    void logChanged();
    // "Drucken" or "Als PDF speichern": the owner prints the entries shown.
    void printRequested(PrintTarget target);

private:
    void fill();
    void showSelection();
    void rebuildDeviceMenu();
    int selectedEntry() const;

    TCalLog& m_log;
    UserInterfacePort& m_ui;
    int m_filter;
    std::optional<std::string> m_device;
    std::vector<int> m_shown;
    QTableWidget* m_table = nullptr;
    QLabel* m_summary = nullptr;
    QLabel* m_deviceLine = nullptr;
    QMenu* m_filterMenu = nullptr;
    QMenu* m_deviceMenu = nullptr;
};

}  // namespace dezimo
