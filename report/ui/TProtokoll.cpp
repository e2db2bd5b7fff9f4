/*
 * Main window that shows one measurement record, kept in an owned TDaten copy, in three stacked
 * views: the text report, the value list with its navigation column, and the level graph with its
 * navigation bar. Both ways of loading, from a file or by copying another TDaten, end in
 * prepareValues. prepareValues sets the curve and column toggles from the record's flags, hands
 * the record to the graph, list, overview and position bar, and then relabels. Texts come from a
 * "textId" property on actions, menus and buttons, so Relabel alone applies a language change.
 * Print, direct print, language and close requests leave as signals, and SetMeasuring disables
 * loading, export, printing and the text report.
 */
#include "report/ui/TProtokoll.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <filesystem>
#include <memory>

#include "data/CsvExport.h"
#include "data/DzmFile.h"
#include "report/ReportFormat.h"
#include "report/TextReport.h"
#include "report/ValueList.h"
#include "report/ui/ReportGraphWidget.h"
#include "report/ui/TTimeSelect.h"
#include "report/ui/TcsvExportSettings.h"
#include "report/ui/ValueListWidget.h"
#include "report/ui/ValueOverviewWidget.h"
#include "texts/TextFill.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

QString qtext(int id) {
    return QString::fromStdString(GetText(id));
}

// One dialog unit is a quarter of the average character width.
constexpr int kTabStopDialogUnits = 75;

// The graph's top and range choices, in dB.
constexpr int kGraphTops[] = {160, 140, 120, 100, 80};
constexpr int kGraphRanges[] = {40, 60, 80, 100};

// Graph steps of the navigation bar and its keys, in points of the graph.
constexpr int kGraphStep = 150;
constexpr int kGraphJump = 300;

// A held list navigation button repeats after 500 ms, then every 125 ms, after 15 repetitions
// every 65 ms.
constexpr int kRepeatDelayMs = 500;
constexpr int kRepeatSlowMs = 125;
constexpr int kRepeatFastMs = 65;
constexpr int kSlowRepetitions = 15;

// While the button is held, auto-repeat emits clicked with the button still down, and both lambdas
// share the repetition counter through the shared_ptr. The first repeat comes at 500 ms and the
// 15th at 500 + 14 × 125 = 2250 ms. From there the interval shortens to 65 ms.
QToolButton* repeatingButton(const QString& symbol, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setText(symbol);
    button->setAutoRepeat(true);
    button->setAutoRepeatDelay(kRepeatDelayMs);
    button->setAutoRepeatInterval(kRepeatSlowMs);
    auto repetitions = std::make_shared<int>(0);
    QObject::connect(button, &QToolButton::clicked, button, [button, repetitions] {
        // Only clicks while the button is still held count as repetitions; the final click after
        // release does not.
        if (button->isDown() && ++*repetitions == kSlowRepetitions) {
            button->setAutoRepeatInterval(kRepeatFastMs);
        }
    });
    QObject::connect(button, &QToolButton::released, button, [button, repetitions] {
        // Auto-repeat also emits released while the button stays down; only a real release, with
        // the button up, resets the counter and the interval.
        if (!button->isDown()) {
            *repetitions = 0;
            button->setAutoRepeatInterval(kRepeatSlowMs);
        }
    });
    return button;
}

}  // namespace

TProtokoll::TProtokoll(const Clock& clock, FileDialogPort& dialogs, QWidget* parent)
    : QMainWindow(parent), m_dialogs(dialogs), m_record(std::make_unique<TDaten>(clock)) {
    setObjectName(QStringLiteral("TProtokoll"));
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    // The views are added in the order text, values, graph, and SetMode switches among them by
    // widget.
    m_views = new QStackedWidget;
    m_text = new QPlainTextEdit;
    m_text->setObjectName(QStringLiteral("MemoProt"));
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab stops every 75 dialog units (a quarter of the average character width each).
    m_text->setTabStopDistance(m_text->fontMetrics().averageCharWidth() * kTabStopDialogUnits / 4.0);
    m_views->addWidget(m_text);
    m_valuesPage = buildValuesPage();
    m_views->addWidget(m_valuesPage);
    m_graphPage = buildGraphPage();
    m_views->addWidget(m_graphPage);
    layout->addWidget(m_views, 1);
    m_bottom = new QLabel;
    m_bottom->setObjectName(QStringLiteral("pbBottomInfo"));
    m_bottom->setTextFormat(Qt::PlainText);
    // A minimum width of 1 lets the label shrink, so a long file name cannot force the window
    // wider; refreshBottomLine elides it instead.
    m_bottom->setMinimumWidth(1);
    layout->addWidget(m_bottom);
    setCentralWidget(central);
    resize(900, 700);
    // The menus must exist before enableViews and Relabel, which enable and label their actions.
    buildMenus();
    enableViews();
    Relabel();
}

TProtokoll::~TProtokoll() = default;

QWidget* TProtokoll::buildValuesPage() {
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    m_list = new ValueListWidget;
    m_list->setObjectName(QStringLiteral("pbList"));
    layout->addWidget(m_list, 1);

    auto* navigation = new QWidget;
    navigation->setObjectName(QStringLiteral("pListNavi"));
    navigation->setFixedWidth(220);
    auto* column = new QVBoxLayout(navigation);
    column->setContentsMargins(0, 0, 0, 0);
    // The "textId" property is what Relabel uses later to set the button's text in the current
    // language.
    const auto navButton = [&](const char* name, int textId, void (ValueListWidget::*step)()) {
        auto* button = new QPushButton(qtext(textId));
        button->setObjectName(QString::fromLatin1(name));
        button->setProperty("textId", textId);
        connect(button, &QPushButton::clicked, m_list, step);
        column->addWidget(button);
    };
    navButton("pbN1", kTextPreviousExceedance, &ValueListWidget::previousExceedance);
    navButton("pbNav2", kTextNextExceedance, &ValueListWidget::nextExceedance);
    navButton("pbNav3", kTextPreviousHour, &ValueListWidget::previousHour);
    navButton("pbNav4", kTextNextHour, &ValueListWidget::nextHour);
    navButton("pbNav5", kTextHourEarlier, &ValueListWidget::hourEarlier);
    navButton("pbNav6", kTextHourLater, &ValueListWidget::hourLater);

    auto* steps = new QHBoxLayout;
    const auto stepButton = [&](const char* name, const QString& symbol, bool repeats,
                                void (ValueListWidget::*step)()) {
        // Start and end do not repeat; the four step buttons repeat while held.
        QToolButton* button = repeats ? repeatingButton(symbol, navigation) : new QToolButton(navigation);
        button->setText(symbol);
        button->setObjectName(QString::fromLatin1(name));
        connect(button, &QToolButton::clicked, m_list, step);
        steps->addWidget(button);
    };
    stepButton("pBGoStart", QStringLiteral("|\u25C0"), false, &ValueListWidget::goStart);
    stepButton("pbJumpLeft", QStringLiteral("\u25C0\u25C0"), true, &ValueListWidget::jumpBack);
    stepButton("pbGoLeft", QStringLiteral("\u25C0"), true, &ValueListWidget::stepBack);
    stepButton("pbGoRight", QStringLiteral("\u25B6"), true, &ValueListWidget::stepForward);
    stepButton("pbJumpRight", QStringLiteral("\u25B6\u25B6"), true, &ValueListWidget::jumpForward);
    stepButton("pbGoEnd", QStringLiteral("\u25B6|"), false, &ValueListWidget::goEnd);
    column->addLayout(steps);

    m_overview = new ValueOverviewWidget;
    m_overview->setObjectName(QStringLiteral("pbInfo"));
    column->addWidget(m_overview);
    m_positionBar = new PositionBarWidget;
    m_positionBar->setObjectName(QStringLiteral("pbArrow"));
    column->addWidget(m_positionBar);
    column->addStretch(1);
    layout->addWidget(navigation);

    // The position bar and the list follow each other both ways: choosing a position moves the
    // list, and a changed list start or list size moves or hides the bar.
    connect(m_positionBar, &PositionBarWidget::positionChosen, m_list, &ValueListWidget::setListStart);
    connect(m_list, &ValueListWidget::listStartChanged, this, &TProtokoll::refreshPositionBar);
    connect(m_list, &ValueListWidget::resized, this, &TProtokoll::refreshPositionBar);
    return page;
}

QWidget* TProtokoll::buildGraphPage() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    m_graph = new ReportGraphWidget;
    m_graph->setObjectName(QStringLiteral("pbMain"));
    layout->addWidget(m_graph, 1);

    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("pUnten"));
    auto* buttons = new QHBoxLayout(bar);
    buttons->setContentsMargins(4, 2, 4, 2);
    // The step lambda is connected with m_graph as the context object, so the connection ends with
    // the graph widget.
    const auto barButton = [&](const char* name, const QString& symbol, auto&& step) {
        auto* button = new QToolButton;
        button->setObjectName(QString::fromLatin1(name));
        button->setText(symbol);
        button->setMinimumWidth(40);
        connect(button, &QToolButton::clicked, m_graph, step);
        buttons->addWidget(button);
    };
    buttons->addStretch(1);
    barButton("pbAll", QStringLiteral("\u25C0\u25B6"), [this] { m_graph->showAll(); });
    barButton("pbGrStart", QStringLiteral("|\u25C0"), [this] { m_graph->goStart(); });
    barButton("pbGrJLeft", QStringLiteral("\u25C0\u25C0"), [this] { m_graph->move(-kGraphJump); });
    barButton("pbGrLeft", QStringLiteral("\u25C0"), [this] { m_graph->move(-kGraphStep); });
    barButton("pbGrRight", QStringLiteral("\u25B6"), [this] { m_graph->move(kGraphStep); });
    barButton("pbGrJRight", QStringLiteral("\u25B6\u25B6"), [this] { m_graph->move(kGraphJump); });
    barButton("pbGrEnd", QStringLiteral("\u25B6|"), [this] { m_graph->goEnd(); });
    buttons->addStretch(1);
    layout->addWidget(bar);
    return page;
}

void TProtokoll::buildMenus() {
    // The menus are created without titles; Relabel fills them in from their "textId".
    QMenu* file = menuBar()->addMenu(QString());
    file->setObjectName(QStringLiteral("Datei1"));
    file->setProperty("textId", kTextReport);
    const auto item = [this](QMenu* menu, const char* name, int textId, auto&& handler) {
        QAction* action = menu->addAction(QString(), this, handler);
        action->setObjectName(QString::fromLatin1(name));
        action->setProperty("textId", textId);
        return action;
    };
    m_load = item(file, "DIN159055Laden1", kTextLoadReport, [this] { selectFile(); });
    m_csv = item(file, "AlsCSVDateispeichern1", kTextExport, [this] { exportCsv(); });
    m_print =
        item(file, "printProt", kTextPrintReport, [this] { emit printRequested(PrintTarget::Printer); });
    m_print->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    // The direct-print item has no "textId" and stays hidden. SetDirectPrint gives it its text
    // with the printer name and shows it when direct printing is possible.
    m_printDirect = file->addAction(QString(), this, [this] { emit directPrintRequested(); });
    m_printDirect->setObjectName(QStringLiteral("pmPPrintDirekt"));
    m_printDirect->setVisible(false);
    m_pdf =
        item(file, "miReportPdf", kTextSaveReportPdf, [this] { emit printRequested(PrintTarget::PdfFile); });
    file->addSeparator();
    item(file, "Fensterschlieen1", kTextCloseWindow, [this] { close(); });
    // The owner is told first, so it can call SetDirectPrint, and then the items' visibility and
    // enabling are refreshed.
    connect(file, &QMenu::aboutToShow, this, [this] {
        emit fileMenuAboutToShow();
        refreshMenus();
    });

    QMenu* view = menuBar()->addMenu(QString());
    view->setObjectName(QStringLiteral("Anzeige1"));
    view->setProperty("textId", kTextDisplayMenu);
    // The action group makes the three view items exclusive, so one is checked at a time.
    auto* views = new QActionGroup(this);
    const std::pair<const char*, int> viewItems[] = {
        {"Informationen1", kTextOfficialReport}, {"Protokoll1", kTextSingleValues}, {"Grafik1", kTextGraph}};
    const int viewModes[] = {kModeReport, kModeValues, kModeGraph};
    // Entry i of the names, the text ids and viewModes belong together, and index 0, 1, 2 is
    // report, values, graph.
    for (std::size_t i = 0; i < m_viewItems.size(); ++i) {
        const int mode = viewModes[i];
        m_viewItems[i] = item(view, viewItems[i].first, viewItems[i].second, [this, mode] { SetMode(mode); });
        m_viewItems[i]->setCheckable(true);
        views->addAction(m_viewItems[i]);
    }
    connect(view, &QMenu::aboutToShow, this, &TProtokoll::refreshMenus);

    QMenu* options = menuBar()->addMenu(QString());
    options->setObjectName(QStringLiteral("Optionen1"));
    options->setProperty("textId", kTextViewerOptionsMenu);
    buildOptionsMenu(options);

    m_findTime = menuBar()->addAction(QString(), this, [this] { findTime(); });
    m_findTime->setObjectName(QStringLiteral("mbZeitSuchen"));
    m_findTime->setProperty("textId", kTextFindTime);

    // Ctrl+A: the graph shows the whole measurement again; Ctrl+D, Ctrl+E: the language.
    const auto shortcut = [this](QKeyCombination keys, auto&& handler) {
        // These are window actions, so the shortcuts work whichever view has the focus.
        auto* action = new QAction(this);
        action->setShortcut(QKeySequence(keys));
        connect(action, &QAction::triggered, this, handler);
        addAction(action);
    };
    shortcut(Qt::CTRL | Qt::Key_A, [this] { m_graph->showAll(); });
    shortcut(Qt::CTRL | Qt::Key_D, [this] { emit languageRequested(kLangGerman); });
    shortcut(Qt::CTRL | Qt::Key_E, [this] { emit languageRequested(kLangEnglish); });
}

void TProtokoll::buildOptionsMenu(QMenu* options) {
    // The graph's top and range change only the viewer's copy of the record; they are not saved.
    const auto levelChoices = [this, options](const char* name, int textId, const auto& levels,
                                              void (TDaten::*set)(int), int (TDaten::*get)() const) {
        QMenu* menu = options->addMenu(QString());
        menu->setObjectName(QString::fromLatin1(name));
        menu->setProperty("textId", textId);
        auto* group = new QActionGroup(menu);
        for (const int level : levels) {
            QAction* choice = menu->addAction(QStringLiteral("%1 dB").arg(level), this, [this, set, level] {
                (m_record.get()->*set)(level);
                m_graph->update();
            });
            choice->setCheckable(true);
            choice->setData(level);
            group->addAction(choice);
        }
        connect(menu, &QMenu::aboutToShow, this, [this, menu, get] {
            for (QAction* choice : menu->actions()) {
                choice->setChecked(choice->data().toInt() == (m_record.get()->*get)());
            }
        });
        return menu;
    };
    m_top = levelChoices("Obergrenze1", kTextGraphTop, kGraphTops, &TDaten::SetGraGap, &TDaten::GetGraGap);
    m_range = levelChoices("Anzeigebereich1", kTextGraphRange, kGraphRanges, &TDaten::SetGraRange,
                           &TDaten::GetGraRange);

    // Builds three checkable entries, all checked at first, each calling `apply`, which reads all
    // three at once. They get object names but no "textId", because Relabel gives them the
    // record's curve labels.
    const auto toggles = [this, options](const char* name, int textId,
                                         const std::array<const char*, 3>& names,
                                         std::array<QAction*, 3>& items, void (TProtokoll::*apply)()) {
        QMenu* menu = options->addMenu(QString());
        menu->setObjectName(QString::fromLatin1(name));
        menu->setProperty("textId", textId);
        for (std::size_t i = 0; i < items.size(); ++i) {
            items[i] = menu->addAction(QString(), this, apply);
            items[i]->setObjectName(QString::fromLatin1(names[i]));
            items[i]->setCheckable(true);
            items[i]->setChecked(true);
        }
        return menu;
    };
    m_curves =
        toggles("Kurven1", kTextTraces, {"kLeq", "kLeqK", "kPeak"}, m_curveItems, &TProtokoll::applyCurves);
    m_columns = toggles("Werte1", kTextValuesStatus, {"wLeq", "wLeqK", "wPeak"}, m_columnItems,
                        &TProtokoll::applyColumns);
}

void TProtokoll::applyCurves() {
    m_graph->setCurves(m_curveItems[0]->isChecked(), m_curveItems[1]->isChecked(),
                       m_curveItems[2]->isChecked());
}

void TProtokoll::applyColumns() {
    m_list->setColumns(m_columnItems[0]->isChecked(), m_columnItems[1]->isChecked(),
                       m_columnItems[2]->isChecked());
}

// Relabels every child carrying a "textId". It then sets the curve and column entries to the
// record's labels, which depend on the language, and rebuilds the report text only while that view
// is shown.
void TProtokoll::Relabel() {
    const auto relabel = [](QObject* object) {
        const QVariant id = object->property("textId");
        if (!id.isValid()) {
            return;
        }
        if (auto* action = qobject_cast<QAction*>(object)) {
            action->setText(qtext(id.toInt()));
        } else if (auto* menu = qobject_cast<QMenu*>(object)) {
            menu->setTitle(qtext(id.toInt()));
        } else if (auto* button = qobject_cast<QPushButton*>(object)) {
            button->setText(qtext(id.toInt()));
        }
    };
    for (QObject* object : findChildren<QObject*>()) {
        relabel(object);
    }
    const int lang = CurrentLang();
    const std::string labels[] = {m_record->GetLEQLabel(lang), m_record->GetLEQKLabel(lang),
                                  m_record->GetPeakLabel()};
    for (std::size_t i = 0; i < m_curveItems.size(); ++i) {
        m_curveItems[i]->setText(QString::fromStdString(labels[i]));
        m_columnItems[i]->setText(QString::fromStdString(labels[i]));
    }
    m_printDirect->setText(qtext(kTextPrintDirect) + QStringLiteral(" (") +
                           QString::fromStdString(m_directPrinter) + QStringLiteral(")"));
    if (m_mode == kModeReport) {
        refreshReportText();
    }
    refreshCaption();
    update();
    m_views->currentWidget()->update();
}

bool TProtokoll::LoadProt(const std::string& fileName) {
    std::error_code ec;
    // For a missing file the window title falls back to the plain report caption and the user is
    // told.
    if (!std::filesystem::exists(fileName, ec)) {
        setWindowTitle(qtext(kTextReport));
        m_dialogs.ShowMyMessage(GetText(kTextFileNotFound) + "\r\n" + fileName, kTextReport, kTextOk, 0, 0);
        return false;
    }
    // The file name is taken before loading, so the bottom line shows it even when loading fails.
    m_fileName = fileName;
    refreshBottomLine();
    std::string why;
    const LoadResult result = LoadFromFile(*m_record, fileName, LoadMode::Full, m_dialogs, &why);
    // A failed load is reported with its reason if one was given; other results that are not a
    // success return false without a message here.
    if (result == LoadResult::Failed) {
        m_dialogs.ShowMyMessage(GetText(kTextCannotOpenFile) + fileName + (why.empty() ? "" : "\r\n" + why),
                                kTextReport, kTextUnderstood, 0, 0);
    }
    if (result != LoadResult::Succeeded || !m_record->Loaded()) {
        return false;
    }
    prepareValues(false);
    return true;
}

bool TProtokoll::LoadProt(const TDaten& daten) {
    // Values and block are cleared before the copy, so nothing of the previous record remains.
    m_record->ClearWerte();
    m_record->ClearBlock();
    daten.CopyTo(*m_record);
    m_fileName = daten.GetSaveName();
    refreshBottomLine();
    const bool hasValues = m_record->GetWerteAnzahl() > 0;
    // Without values the views are left as they were, and false is returned.
    if (hasValues) {
        prepareValues(true);
    }
    return hasValues;
}

void TProtokoll::prepareValues(bool keepListStart) {
    bool leq = false, leqK = false, peak = false;
    m_record->GetFlags(leq, leqK, peak);
    const std::array<bool, 3> curves{leq, leqK, peak};
    // A column is shown when its curve flag is set or when ForceProt requires it for that index.
    const std::array<bool, 3> columns{leq || m_record->ForceProt(0), leqK || m_record->ForceProt(1),
                                      peak || m_record->ForceProt(2)};
    for (std::size_t i = 0; i < curves.size(); ++i) {
        m_curveItems[i]->setChecked(curves[i]);
        m_columnItems[i]->setChecked(columns[i]);
    }
    const std::vector<int> marks = ValueMarks(*m_record);
    m_graph->setRecord(m_record.get());
    applyCurves();
    // The list start is read before setRecord, so it can be restored when keepListStart is set.
    const int listStart = m_list->listStart();
    m_list->setRecord(m_record.get(), marks);
    if (keepListStart) {
        m_list->setListStart(listStart);
    }
    applyColumns();
    m_overview->setRecord(m_record.get(), marks);
    m_positionBar->setCount(static_cast<int>(marks.size()));
    refreshPositionBar();
    enableViews();
    Relabel();
}

void TProtokoll::refreshPositionBar() {
    m_positionBar->setPosition(m_list->listStart());
    // The bar shows only when the list has fewer rows than the record has values, for example 40
    // rows of 1000 values.
    m_positionBar->setVisible(m_list->listSize() < m_record->GetWerteAnzahl());
}

void TProtokoll::refreshReportText() {
    // While measuring, the text report stays empty.
    if (m_record->Loaded() && !m_measuring) {
        m_text->setPlainText(
            QString::fromStdString(TextReportString(BuildTextReport(*m_record, CurrentLang()))));
    } else {
        m_text->clear();
    }
}

void TProtokoll::refreshCaption() {
    // The caption falls back from the event to the place, and then to the save name when the place
    // is empty or "---" in any case. It is prefixed by the start date once the record has values
    // or is loaded.
    std::string title = m_record->GetVeranstaltung();
    if (title.empty()) {
        title = m_record->GetORT();
    }
    if (title.empty() ||
        QString::fromStdString(title).compare(QStringLiteral("---"), Qt::CaseInsensitive) == 0) {
        title = m_record->GetSaveName();
    }
    const ReportFormat format(CurrentLang(), 0);
    setWindowTitle(m_record->GetWerteAnzahl() > 0 || m_record->Loaded()
                       ? QString::fromStdString(format.Date(m_record->GetStartTime()) + " " + title)
                       : qtext(kTextReport));
}

void TProtokoll::SetMode(int mode) {
    // An unknown mode means the report, and the report asked for while measuring becomes the
    // graph.
    m_mode = mode == kModeGraph || mode == kModeValues ? mode : kModeReport;
    if (m_mode == kModeReport && m_measuring) {
        m_mode = kModeGraph;
    }
    switch (m_mode) {
        case kModeGraph:
            m_views->setCurrentWidget(m_graphPage);
            m_graph->setFocus();
            break;
        case kModeValues:
            m_views->setCurrentWidget(m_valuesPage);
            // The value list starts from its first value each time this view is chosen.
            m_list->setListStart(0);
            m_list->setFocus();
            break;
        default:
            refreshReportText();
            m_views->setCurrentWidget(m_text);
            break;
    }
    refreshMenus();
}

void TProtokoll::SetMeasuring(bool measuring) {
    m_measuring = measuring;
    // Measuring turns the text report off, so that view is left for the graph.
    if (measuring && m_mode == kModeReport) {
        SetMode(kModeGraph);
    }
    enableViews();
}

void TProtokoll::SetDirectPrint(bool possible, const std::string& printer) {
    m_directPrinter = printer;
    m_printDirect->setText(qtext(kTextPrintDirect) + QStringLiteral(" (") + QString::fromStdString(printer) +
                           QStringLiteral(")"));
    m_printDirect->setVisible(possible);
}

void TProtokoll::enableViews() {
    const bool hasRecord = m_record->Loaded() || m_record->GetWerteAnzahl() > 0;
    // Loading, export and printing are locked while measuring; the list and graph views need a
    // record.
    m_load->setEnabled(!m_measuring);
    m_csv->setEnabled(hasRecord && !m_measuring);
    m_print->setEnabled(hasRecord && !m_measuring);
    m_printDirect->setEnabled(hasRecord && !m_measuring);
    m_pdf->setEnabled(hasRecord && !m_measuring);
    m_viewItems[1]->setEnabled(hasRecord);
    m_viewItems[2]->setEnabled(hasRecord);
    refreshMenus();
}

void TProtokoll::refreshMenus() {
    const bool hasRecord = m_record->Loaded() || m_record->GetWerteAnzahl() > 0;
    // Printing needs a measurement whose stop lies after its start.
    m_print->setVisible(m_record->GetStopTime() > m_record->GetStartTime());
    m_viewItems[0]->setChecked(m_mode == kModeReport);
    m_viewItems[1]->setChecked(m_mode == kModeValues);
    m_viewItems[2]->setChecked(m_mode == kModeGraph);
    // The report view is disabled while measuring, matching SetMode.
    m_viewItems[0]->setEnabled(hasRecord && !m_measuring);
    const bool graph = m_mode == kModeGraph;
    // The column choices belong to the list and the text, while the curve, top and range choices
    // belong to the graph view.
    m_columns->setEnabled(hasRecord && !graph);
    m_curves->setEnabled(hasRecord && graph);
    m_top->setEnabled(hasRecord && graph);
    m_range->setEnabled(hasRecord && graph);
    m_findTime->setVisible(hasRecord && m_mode == kModeValues && !m_measuring);
}

void TProtokoll::exportCsv() {
    bool leq = false, leqK = false, peak = false;
    m_record->GetFlags(leq, leqK, peak);
    const int lang = CurrentLang();
    TcsvExportSettings dialog(this);
    dialog.PresetEntries(leq, leqK, peak);
    dialog.LabelEntries(m_record->GetLEQLabel(lang), m_record->GetLEQKLabel(lang), m_record->GetPeakLabel());
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    const CsvExportOptions options = dialog.options();
    // A successful export shows no message here; a failure names the file and the reason.
    const Result<CsvExportReport> written = SaveAsCSV(*m_record, options, m_dialogs);
    if (!written) {
        m_dialogs.ShowMyMessage(
            FillText(GetText(kTextCannotWriteFile), options.Datei) + "\r\n" + written.error(), kTextExport,
            kTextUnderstood, 0, 0);
    }
}

void TProtokoll::findTime() {
    const TDateTime start = m_record->GetStartTime();
    TTimeSelect dialog(this);
    dialog.SetTimeLatch(start);
    dialog.setZeiten(m_record->GetStopTime(), start);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    // The index is derived from the chosen time, the start time and the draw interval; a negative
    // index leaves the list where it was.
    const int index = TimeSearchIndex(dialog.timeLatch(), start, m_record->GetDrawInterval());
    if (index >= 0) {
        m_list->setListStart(index);
    }
}

void TProtokoll::refreshBottomLine() {
    // The file name on one line, shortened in the middle when it is too long.
    const QString name = QString::fromStdString(m_fileName);
    // The text is elided to the label's current width, which is why resizeEvent calls this again.
    m_bottom->setText(m_bottom->fontMetrics().elidedText(name, Qt::ElideMiddle, m_bottom->width()));
    m_bottom->setToolTip(name);
}

void TProtokoll::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    refreshBottomLine();
}

void TProtokoll::selectFile() {
    const QString file =
        QFileDialog::getOpenFileName(this, qtext(kTextSelectReport), QString(), DzmFileFilter());
    if (!file.isEmpty()) {
        // LoadProt reports its own failures, so its result is not needed here.
        LoadProt(file.toStdString());
    }
}

void TProtokoll::closeEvent(QCloseEvent* event) {
    // The owner is told before the base class handles the close.
    emit closed();
    QMainWindow::closeEvent(event);
}

}  // namespace dezimo
