#pragma once
// `TProtokoll`: the report viewer. It shows one measurement record, a stored file (with the
// password prompt and the conversion of older versions of the file reader) or a copy of the
// running measurement, in three views: the text report ("Offizielles Protokoll", mode 3), the
// single values (mode 2, with the navigation column, the overview and the position bar) and the
// level graph (mode 1, with its navigation bar). Its menus load another file, export the values
// as CSV, print (the main window runs the printing with its print state), search a point in time,
// and choose the graph's top and range, its curves and the list's columns. While a measurement
// runs the viewer shows the copy it was last given; loading, exporting, printing and the text
// report wait until the measurement ends. User-interface thread.

#include <QMainWindow>
#include <array>
#include <memory>
#include <string>

#include "common/Clock.h"
#include "data/FileDialogPort.h"
#include "data/TDaten.h"
#include "report/ui/ReportPrinting.h"

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QStackedWidget;
class QWidget;

namespace dezimo {

class PositionBarWidget;
class ReportGraphWidget;
class ValueListWidget;
class ValueOverviewWidget;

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
    // Shows a copy of a record (the running measurement); true when it has values. The list keeps
    // its position, so showing a newer copy adds the new values below the ones in view.
    bool LoadProt(const TDaten& daten);
    // 1 graph, 2 single values, any other value the text report.
    void SetMode(int mode);
    int getMode() const { return m_mode; }

    const TDaten& record() const { return *m_record; }
    const std::string& fileName() const { return m_fileName; }
    ValueListWidget& valueList() { return *m_list; }
    ReportGraphWidget& graph() { return *m_graph; }
    ValueOverviewWidget& overview() { return *m_overview; }
    PositionBarWidget& positionBar() { return *m_positionBar; }
    // The measurement runs: no text report, no loading, exporting or printing.
    void SetMeasuring(bool measuring);
    // Direct printing ("Protokoll mit aktuellen Einstellungen drucken (printer)") is offered.
    void SetDirectPrint(bool possible, const std::string& printer);
    // Texts of the current language.
    void Relabel();

    // The menu commands.
    void exportCsv();
    void findTime();

signals:
    void printRequested(PrintTarget target);
    void directPrintRequested();
    // The file menu opens: the owner tells whether direct printing is possible.
    void fileMenuAboutToShow();
    // Ctrl+D, Ctrl+E: the user asks for German or English.
    void languageRequested(int langId);
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildValuesPage();
    QWidget* buildGraphPage();
    void buildMenus();
    void buildOptionsMenu(QMenu* options);
    void enableViews();
    void refreshMenus();
    void prepareValues(bool keepListStart);
    void refreshPositionBar();
    void refreshReportText();
    void selectFile();
    void refreshCaption();
    void refreshBottomLine();
    void applyCurves();
    void applyColumns();

    FileDialogPort& m_dialogs;
    std::unique_ptr<TDaten> m_record;
    std::string m_fileName;
    std::string m_directPrinter;
    int m_mode = kModeReport;
    bool m_measuring = false;
    QStackedWidget* m_views = nullptr;
    QPlainTextEdit* m_text = nullptr;
    QWidget* m_valuesPage = nullptr;
    QWidget* m_graphPage = nullptr;
    ValueListWidget* m_list = nullptr;
    ValueOverviewWidget* m_overview = nullptr;
    PositionBarWidget* m_positionBar = nullptr;
    ReportGraphWidget* m_graph = nullptr;
    QLabel* m_bottom = nullptr;
    QAction* m_load = nullptr;
    QAction* m_csv = nullptr;
    QAction* m_print = nullptr;
    QAction* m_printDirect = nullptr;
    QAction* m_pdf = nullptr;
    std::array<QAction*, 3> m_viewItems{};  // report, single values, graph
    QMenu* m_top = nullptr;
    QMenu* m_range = nullptr;
    QMenu* m_curves = nullptr;
    QMenu* m_columns = nullptr;
    std::array<QAction*, 3> m_curveItems{};   // Leq, short Leq, peak-type level
    std::array<QAction*, 3> m_columnItems{};  // Leq, short Leq, peak-type level
    QAction* m_findTime = nullptr;
};

}  // namespace dezimo
