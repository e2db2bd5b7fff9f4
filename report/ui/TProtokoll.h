#pragma once
// `TProtokoll`: the report viewer. It shows one measurement record, a stored file (with the
// password prompt and the conversion of older versions of the file reader) or a copy of the
// running measurement, in three views: the text report ("Offizielles Protokoll", mode 3), the
// single values (mode 2) and the level graph (mode 1). From its menu the user loads another file
// and prints or saves the report as PDF (the main window runs the printing with its print state).
// User-interface thread.

#include <QMainWindow>
#include <memory>
#include <string>

#include "common/Clock.h"
#include "data/FileDialogPort.h"
#include "data/TDaten.h"
#include "report/ui/ReportPrinting.h"

class QAction;
class QLabel;
class QPlainTextEdit;
class QStackedWidget;

namespace dezimo {

class ReportGraphWidget;
class ValueListWidget;

class TProtokoll final : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kModeGraph = 1;
    static constexpr int kModeValues = 2;
    static constexpr int kModeReport = 3;

    TProtokoll(const Clock& clock, FileDialogPort& dialogs, QWidget* parent = nullptr);
    ~TProtokoll() override;

    // Loads a stored measurement file; false when it does not exist (a message says so), cannot
    // be loaded or the password entry was given up.
    bool LoadProt(const std::string& fileName);
    // Shows a copy of a record (the running measurement); true when it has values.
    bool LoadProt(const TDaten& daten);
    // 1 graph, 2 single values, any other value the text report.
    void SetMode(int mode);
    int getMode() const { return m_mode; }

    const TDaten& record() const { return *m_record; }
    const std::string& fileName() const { return m_fileName; }
    ValueListWidget& valueList() { return *m_list; }
    ReportGraphWidget& graph() { return *m_graph; }
    // The measurement runs: no text report, no loading, no printing.
    void SetMeasuring(bool measuring);
    // Texts of the current language.
    void Relabel();

signals:
    void printRequested(PrintTarget target);
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void prepareValues();
    void selectFile();
    void refreshCaption();

    FileDialogPort& m_dialogs;
    std::unique_ptr<TDaten> m_record;
    std::string m_fileName;
    int m_mode = kModeReport;
    bool m_measuring = false;
    QStackedWidget* m_views = nullptr;
    QPlainTextEdit* m_text = nullptr;
    ValueListWidget* m_list = nullptr;
    ReportGraphWidget* m_graph = nullptr;
    QLabel* m_bottom = nullptr;
    QAction* m_load = nullptr;
    QAction* m_print = nullptr;
    QAction* m_pdf = nullptr;
    QAction* m_reportView = nullptr;
};

}  // namespace dezimo
