#include "report/ui/TProtokoll.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <filesystem>

#include "data/DzmFile.h"
#include "report/ReportFormat.h"
#include "report/TextReport.h"
#include "report/ValueList.h"
#include "report/ui/ReportGraphWidget.h"
#include "report/ui/ValueListWidget.h"
#include "texts/LevelNames.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

QString qtext(int id) {
    return QString::fromStdString(GetText(id));
}

constexpr int kTabStopDialogUnits = 75;

}  // namespace

TProtokoll::TProtokoll(const Clock& clock, FileDialogPort& dialogs, QWidget* parent)
    : QMainWindow(parent), m_dialogs(dialogs), m_record(std::make_unique<TDaten>(clock)) {
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    m_views = new QStackedWidget;
    m_text = new QPlainTextEdit;
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab stops every 75 dialog units (a quarter of the average character width each).
    m_text->setTabStopDistance(m_text->fontMetrics().averageCharWidth() * kTabStopDialogUnits / 4.0);
    m_views->addWidget(m_text);

    auto* listPage = new QWidget;
    auto* listLayout = new QHBoxLayout(listPage);
    m_list = new ValueListWidget;
    listLayout->addWidget(m_list, 1);
    auto* navigation = new QVBoxLayout;
    const auto navButton = [&](int textId, void (ValueListWidget::*step)()) {
        auto* button = new QPushButton(qtext(textId));
        button->setProperty("textId", textId);
        button->setAutoRepeat(true);
        connect(button, &QPushButton::clicked, m_list, step);
        navigation->addWidget(button);
    };
    navButton(kTextPreviousExceedance, &ValueListWidget::previousExceedance);
    navButton(kTextNextExceedance, &ValueListWidget::nextExceedance);
    navButton(kTextPreviousHour, &ValueListWidget::previousHour);
    navButton(kTextNextHour, &ValueListWidget::nextHour);
    navButton(kTextHourEarlier, &ValueListWidget::hourEarlier);
    navButton(kTextHourLater, &ValueListWidget::hourLater);
    navigation->addStretch();
    listLayout->addLayout(navigation);
    m_views->addWidget(listPage);

    m_graph = new ReportGraphWidget;
    m_views->addWidget(m_graph);
    layout->addWidget(m_views, 1);
    m_bottom = new QLabel;
    m_bottom->setTextFormat(Qt::PlainText);
    layout->addWidget(m_bottom);
    setCentralWidget(central);
    resize(900, 700);
    buildMenus();
    Relabel();
}

TProtokoll::~TProtokoll() = default;

void TProtokoll::buildMenus() {
    QMenu* file = menuBar()->addMenu(QString());
    file->setObjectName(QStringLiteral("Datei1"));
    m_load = file->addAction(QString(), this, &TProtokoll::selectFile);
    m_print = file->addAction(QString(), this, [this] { emit printRequested(PrintTarget::Printer); });
    m_print->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    m_pdf = file->addAction(QString(), this, [this] { emit printRequested(PrintTarget::PdfFile); });
    file->addSeparator();
    QAction* close = file->addAction(QString(), this, &QWidget::close);
    close->setProperty("textId", kTextCloseWindow);
    m_load->setProperty("textId", kTextLoadReport);
    m_print->setProperty("textId", kTextPrintReport);
    m_pdf->setProperty("textId", kTextSaveReportPdf);
    file->setProperty("textId", kTextReport);

    QMenu* view = menuBar()->addMenu(QString());
    view->setProperty("textId", kTextDisplayMenu);
    m_reportView = view->addAction(QString(), this, [this] { SetMode(kModeReport); });
    m_reportView->setProperty("textId", kTextOfficialReport);
    QAction* values = view->addAction(QString(), this, [this] { SetMode(kModeValues); });
    values->setProperty("textId", kTextSingleValues);
    QAction* graph = view->addAction(QString(), this, [this] { SetMode(kModeGraph); });
    graph->setProperty("textId", kTextGraph);
    // Ctrl+A: the graph shows the whole measurement again.
    auto* all = new QAction(this);
    all->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    connect(all, &QAction::triggered, m_graph, &ReportGraphWidget::showAll);
    addAction(all);
}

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
    for (QAction* action : menuBar()->actions()) {
        relabel(action->menu());
        for (QAction* item : action->menu()->actions()) {
            relabel(item);
        }
    }
    if (m_mode == kModeReport && m_record->Loaded() && !m_measuring) {
        m_text->setPlainText(
            QString::fromStdString(TextReportString(BuildTextReport(*m_record, CurrentLang()))));
    }
    refreshCaption();
    update();
}

bool TProtokoll::LoadProt(const std::string& fileName) {
    std::error_code ec;
    if (!std::filesystem::exists(fileName, ec)) {
        m_dialogs.ShowMyMessage(GetText(kTextFileNotFound) + "\r\n" + fileName, kTextReport, kTextOk, 0, 0);
        return false;
    }
    m_fileName = fileName;
    m_bottom->setText(QString::fromStdString(fileName));
    std::string why;
    const LoadResult result = LoadFromFile(*m_record, fileName, LoadMode::Full, m_dialogs, &why);
    if (result == LoadResult::Failed) {
        m_dialogs.ShowMyMessage(GetText(kTextCannotOpenFile) + fileName + (why.empty() ? "" : "\r\n" + why),
                                kTextReport, kTextUnderstood, 0, 0);
    }
    if (result != LoadResult::Succeeded || !m_record->Loaded()) {
        return false;
    }
    prepareValues();
    return true;
}

bool TProtokoll::LoadProt(const TDaten& daten) {
    m_record->ClearWerte();
    m_record->ClearBlock();
    daten.CopyTo(*m_record);
    m_fileName = daten.GetSaveName();
    m_bottom->setText(QString::fromStdString(m_fileName));
    const bool hasValues = m_record->GetWerteAnzahl() > 0;
    if (hasValues) {
        prepareValues();
    }
    return hasValues;
}

void TProtokoll::prepareValues() {
    bool leq = false, leqK = false, peak = false;
    m_record->GetFlags(leq, leqK, peak);
    m_graph->setRecord(m_record.get());
    m_graph->setCurves(leq, leqK, peak);
    m_graph->showAll();
    m_list->setRecord(m_record.get(), ValueMarks(*m_record));
    m_list->setColumns(leq || m_record->ForceProt(0), leqK || m_record->ForceProt(1),
                       peak || m_record->ForceProt(2));
    refreshCaption();
    SetMode(m_mode);
}

void TProtokoll::refreshCaption() {
    std::string title = m_record->GetVeranstaltung();
    if (title.empty()) {
        title = m_record->GetORT();
    }
    if (title.empty() ||
        QString::fromStdString(title).compare(QStringLiteral("---"), Qt::CaseInsensitive) == 0) {
        title = m_record->GetSaveName();
    }
    const ReportFormat format(CurrentLang(), 0);
    setWindowTitle(m_record->Loaded()
                       ? QString::fromStdString(format.Date(m_record->GetStartTime()) + " " + title)
                       : qtext(kTextReport));
}

void TProtokoll::SetMode(int mode) {
    m_mode = mode == kModeGraph || mode == kModeValues ? mode : kModeReport;
    if (m_mode == kModeReport && m_measuring) {
        m_mode = kModeGraph;
    }
    switch (m_mode) {
        case kModeGraph:
            m_views->setCurrentWidget(m_graph);
            m_graph->setFocus();
            break;
        case kModeValues:
            m_views->setCurrentIndex(1);
            m_list->setListStart(0);
            m_list->setFocus();
            break;
        default:
            m_text->setPlainText(
                QString::fromStdString(TextReportString(BuildTextReport(*m_record, CurrentLang()))));
            m_views->setCurrentWidget(m_text);
            break;
    }
}

void TProtokoll::SetMeasuring(bool measuring) {
    m_measuring = measuring;
    m_load->setEnabled(!measuring);
    m_print->setEnabled(!measuring);
    m_pdf->setEnabled(!measuring);
    m_reportView->setEnabled(!measuring);
    if (measuring && m_mode == kModeReport) {
        SetMode(kModeGraph);
    }
}

void TProtokoll::selectFile() {
    const QString file = QFileDialog::getOpenFileName(
        this, qtext(kTextSelectReport), QString(),
        qtext(kTextDzmFileFilter).replace(QLatin1Char('|'), QStringLiteral(" (")) + QStringLiteral(")"));
    if (!file.isEmpty()) {
        LoadProt(file.toStdString());
    }
}

void TProtokoll::closeEvent(QCloseEvent* event) {
    emit closed();
    QMainWindow::closeEvent(event);
}

}  // namespace dezimo
