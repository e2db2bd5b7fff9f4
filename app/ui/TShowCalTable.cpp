/*
 * Shows the calibration log in a read-only table, newest first, and keeps three pieces of state in
 * step: the kind filter, the optional device filter and m_shown, the log indexes behind the rows.
 * DoFilter asks the log for matching indexes, reverses them and refills the table. fill then calls
 * showSelection, which writes the summary and device lines for the selected entry or, without a
 * selection, the log's mean and standard deviation. Removing, editing and clearing change the log,
 * then refilter or refill and emit logChanged. Printing only emits printRequested.
 */
#include "app/ui/TShowCalTable.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/control/RunTexts.h"
#include "app/ui/TCalLogEdit.h"
#include "calibration/CalLog.h"
#include "common/FixedNumber.h"
#include "common/UserInterfacePort.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

QString text(int id) {
    return QString::fromStdString(GetText(id));
}

// FormatFixed gives an optional; an empty result is shown as "---".
QString fixed(double value, int decimals) {
    return QString::fromStdString(FormatFixed(value, decimals).value_or("---"));
}

// Columns: kind letter, date, time, reference, deviation, calibrator, remark.
constexpr int kColumns = 7;
// Text ids of the column headers; the zero leaves the kind column's header empty because the
// header loop only looks up ids above zero.
constexpr int kHeaderIds[kColumns] = {0, 774, 681, 1006, 1098, 1019, 765};

}  // namespace

TShowCalTable::TShowCalTable(QWidget* owner, TCalLog& log, UserInterfacePort& ui)
    : QDialog(owner), m_log(log), m_ui(ui), m_filter(kCalLogFilterAll) {
    setObjectName(QStringLiteral("TShowCalTable"));
    setWindowTitle(text(1009));
    auto* menus = new QMenuBar(this);
    m_filterMenu = menus->addMenu(text(1096));
    auto* kinds = new QActionGroup(this);
    // The three kind actions sit in one exclusive action group. The initial check mark matches
    // m_filter, which the initializer list sets to all kinds.
    for (const auto& [id, filter] :
         {std::pair{430, kCalLogFilterCalibrations}, std::pair{1087, kCalLogFilterChecks},
          std::pair{1097, kCalLogFilterAll}}) {
        QAction* action = m_filterMenu->addAction(text(id));
        action->setCheckable(true);
        action->setChecked(filter == m_filter);
        kinds->addAction(action);
        // m_device is read when the action fires, so changing the kind keeps any device filter in
        // force.
        connect(action, &QAction::triggered, this, [this, filter = filter] { DoFilter(filter, m_device); });
    }
    m_deviceMenu = m_filterMenu->addMenu(text(1161));
    // Rebuilt on every opening so the device list follows the log as entries are removed or
    // edited.
    connect(m_filterMenu, &QMenu::aboutToShow, this, &TShowCalTable::rebuildDeviceMenu);
    QMenu* list = menus->addMenu(text(1016));
    // Printing is left to the owner, which receives the target through the signal.
    list->addAction(text(kTextPrint), this, [this] { emit printRequested(PrintTarget::Printer); });
    list->addAction(text(kTextSaveAsPdf), this, [this] { emit printRequested(PrintTarget::PdfFile); });
    list->addAction(text(1017), this, &TShowCalTable::clearLog);
    list->addAction(text(19), this, &QDialog::close);

    m_table = new QTableWidget(this);
    m_table->setColumnCount(kColumns);
    QStringList headers;
    for (const int id : kHeaderIds) {
        headers << (id > 0 ? text(id) : QString());
    }
    m_table->setHorizontalHeaderLabels(headers);
    m_table->verticalHeader()->hide();
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->horizontalHeader()->setStretchLastSection(true);
    // Every selection change rewrites the summary and device lines.
    connect(m_table, &QTableWidget::itemSelectionChanged, this, &TShowCalTable::showSelection);

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("summary"));
    m_summary->setWordWrap(true);
    m_deviceLine = new QLabel(this);
    auto* close = new QPushButton(text(19), this);
    auto* remove = new QPushButton(text(1012), this);
    auto* edit = new QPushButton(text(1013), this);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    connect(remove, &QPushButton::clicked, this, &TShowCalTable::removeSelected);
    connect(edit, &QPushButton::clicked, this, &TShowCalTable::editSelected);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(close);
    buttons->addStretch(1);
    buttons->addWidget(remove);
    buttons->addWidget(edit);

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menus);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_summary);
    layout->addWidget(m_deviceLine);
    layout->addLayout(buttons);
    resize(860, 420);
    DoFilter(kCalLogFilterAll);
    // With an empty list the row is -1, so selectRow clears the selection and the summary falls
    // back to the log figures.
    selectRow(static_cast<int>(m_shown.size()) - 1);  // the oldest entry
}

void TShowCalTable::DoFilter(int filter, std::optional<std::string> device) {
    m_filter = filter;
    m_device = std::move(device);
    // Reversing the log-order result puts the last log entries in the top rows.
    m_shown = m_log.Filter(filter, m_device);
    std::reverse(m_shown.begin(), m_shown.end());
    fill();
}

void TShowCalTable::fill() {
    // clearContents deletes the items but keeps the row count, so setRowCount then sizes the table
    // to the new list.
    m_table->clearContents();
    m_table->setRowCount(static_cast<int>(m_shown.size()));
    for (int row = 0; row < static_cast<int>(m_shown.size()); ++row) {
        // The entry optional is dereferenced directly, so every index in m_shown must still exist
        // in the log. This is why removal reruns DoFilter.
        const TCalLogData e = *m_log.entry(m_shown[static_cast<std::size_t>(row)]);
        const bool check = isCheckKind(e.cMode);
        const std::string when = FormatDateAndTime(e.Zeit);
        // The text before the last blank goes to the date column and the rest to the time column.
        const std::size_t blank = when.rfind(' ');
        // The same RefVal goes to one of two columns. A calibration of 93.8 shows "93.80 dB" under
        // the reference; a function test of 0.4 shows "0.4 dB" under the deviation. The other
        // column stays empty.
        const QString cells[kColumns] = {text(check ? 1011 : 1010),
                                         QString::fromStdString(when.substr(0, blank)),
                                         QString::fromStdString(when.substr(blank + 1)),
                                         check ? QString() : fixed(e.RefVal, 2) + QStringLiteral(" dB"),
                                         check ? fixed(e.RefVal, 1) + QStringLiteral(" dB") : QString(),
                                         QString::fromStdString(e.calibrator),
                                         QString::fromStdString(e.Remark)};
        for (int column = 0; column < kColumns; ++column) {
            m_table->setItem(row, column, new QTableWidgetItem(cells[column]));
        }
    }
    // showSelection runs after the refill so the lines below the table match whatever selection
    // remains.
    m_table->resizeColumnsToContents();
    showSelection();
}

void TShowCalTable::selectRow(int row) {
    // Any row outside the table, including -1, clears the selection instead.
    if (row >= 0 && row < m_table->rowCount()) {
        m_table->selectRow(row);
    } else {
        m_table->clearSelection();
    }
    showSelection();
}

int TShowCalTable::selectedEntry() const {
    // Rows are selected whole and only one at a time, so the first selected item's row is the
    // position in m_shown. Without a selection the result is -1.
    const QList<QTableWidgetItem*> items = m_table->selectedItems();
    if (items.isEmpty()) {
        return -1;
    }
    return m_shown[static_cast<std::size_t>(items.front()->row())];
}

QString TShowCalTable::summaryText() const {
    return m_summary->text();
}

void TShowCalTable::showSelection() {
    const int id = selectedEntry();
    // Remark and calibrator are HTML-escaped because the summary is rich text built with <b> and
    // <br>.
    const std::optional<TCalLogData> e = m_log.entry(id);
    if (e) {
        m_summary->setText(QStringLiteral("<b>%1</b><br>%2<br>%3")
                               .arg(text(isCheckKind(e->cMode) ? 1087 : 736),
                                    QString::fromStdString(e->Remark).toHtmlEscaped(),
                                    QString::fromStdString(e->calibrator).toHtmlEscaped()));
    } else if (m_shown.size() > 1) {
        m_summary->setText(QStringLiteral("\u00D8 %1dB    \u03C3 %2dB")
                               .arg(fixed(m_log.GetAverage(), 2), fixed(m_log.GetSD(), 2)));
    } else {
        m_summary->clear();
    }
    // An active device filter is announced in bold red, naming the device or using the no-device
    // text. Without a filter, the line shows the selected entry's device in normal style, and
    // nothing when no entry is selected.
    if (m_device) {
        m_deviceLine->setStyleSheet(QStringLiteral("color: #d02020; font-weight: bold;"));
        m_deviceLine->setText(
            *m_device == kCalLogNoText
                ? text(1166)
                : text(1164).replace(QStringLiteral("%s"), QString::fromStdString(*m_device)));
    } else {
        m_deviceLine->setStyleSheet(QString());
        m_deviceLine->setText(
            !e ? QString()
            : e->Device == kCalLogNoText
                ? text(1162)
                : text(1163).replace(QStringLiteral("%s"), QString::fromStdString(e->Device)));
    }
}

void TShowCalTable::rebuildDeviceMenu() {
    m_deviceMenu->clear();
    const std::vector<std::string> devices = m_log.GetDevicesList();
    // Cleared first so entries don't pile up over openings. With fewer than two devices the
    // submenu stays empty and disabled.
    m_deviceMenu->setEnabled(devices.size() >= 2);
    if (devices.size() < 2) {
        return;
    }
    // This first entry drops the device filter and keeps the current kind filter.
    m_deviceMenu->addAction(text(1165), this, [this] { DoFilter(m_filter); });
    m_deviceMenu->addSeparator();
    for (const std::string& device : devices) {
        QAction* action = m_deviceMenu->addAction(QString::fromStdString(device), this,
                                                  [this, device] { DoFilter(m_filter, device); });
        action->setCheckable(true);
        action->setChecked(m_device == device);
    }
}

void TShowCalTable::removeSelected() {
    // Without a selection nothing is asked or removed.
    const int id = selectedEntry();
    if (id < 0) {
        return;
    }
    const std::string question =
        FillPlaceholder(GetText(1014), FormatDateAndTime(m_log.GetEntryDateTime(id)));
    // Removal happens only when the left button answers the question; the && means RemoveEntry is
    // not called otherwise. The list is then rebuilt from the log.
    if (m_ui.ShowMyMessage(question, 1009, 1012, 403, 0) == MessageButton::Left && m_log.RemoveEntry(id)) {
        DoFilter(m_filter, m_device);
        emit logChanged();
    }
}

void TShowCalTable::editSelected() {
    const int id = selectedEntry();
    // The editor is only opened when InitLog accepts the index.
    TCalLogEdit editor(this, m_log);
    if (editor.InitLog(id) && editor.exec() == QDialog::Accepted) {
        fill();
        // Rows follow m_shown, so the edited entry's position is its row. If the id is not found,
        // the position equals the size, which is out of range, and the selection is cleared.
        selectRow(static_cast<int>(std::find(m_shown.begin(), m_shown.end(), id) - m_shown.begin()));
        emit logChanged();
    }
}

void TShowCalTable::clearLog() {
    // After emptying the log the dialog closes rather than showing an empty table.
    if (m_ui.ShowMyMessage(GetText(1017), 1009, 1012, 403, 0) == MessageButton::Left) {
        m_log.ClearAll();
        emit logChanged();
        close();
    }
}

}  // namespace dezimo
