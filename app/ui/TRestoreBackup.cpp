/*
 * Builds a modal, always-on-top dialog whose tree lists only the folders below treeRoot. Each
 * change of the current folder runs CheckBackupFolder on it. The result goes into m_check, its
 * info text goes into the framed label, and the start button is shown only when the check is
 * restorable. The start button asks for a target file and hands it to restoreTo. restoreTo
 * restores from the stored check, reports through the message port and records the written path. A
 * success closes the dialog with accept after a short delay.
 */
#include "app/ui/TRestoreBackup.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include "texts/TextFill.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

// Pause between the success message and the closing of the dialog.
constexpr int kCloseDelayMs = 100;

// Looks the id up in the text table and converts the std::string, which fromStdString reads as
// UTF-8.
QString qtext(int id) {
    return QString::fromStdString(GetText(id));
}

// Passes the path's string() form through fromStdString, so it is read as UTF-8.
QString qpath(const std::filesystem::path& p) {
    return QString::fromStdString(p.string());
}

}  // namespace

TRestoreBackup::TRestoreBackup(QWidget* parent, const Clock& clock, UserInterfacePort& messages,
                               const LocaleDateTimeFormatter& dates, const std::filesystem::path& treeRoot,
                               const std::filesystem::path& userDir)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint),
      m_clock(clock),
      m_messages(messages),
      m_dates(dates),
      m_userDir(userDir) {
    setObjectName(QStringLiteral("TRestoreBackup"));
    setWindowTitle(qtext(kTextRestoreCaption));
    setModal(true);

    // The filter keeps directories and drops "." and "..", so the tree never offers files.
    // setRootPath makes the model load and watch that part of the file system.
    m_model = new QFileSystemModel(this);
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_model->setRootPath(qpath(treeRoot));
    m_fs2 = new QTreeView(this);
    m_fs2->setObjectName(QStringLiteral("fs2"));
    m_fs2->setModel(m_model);
    // The root index limits the visible tree to treeRoot.
    m_fs2->setRootIndex(m_model->index(qpath(treeRoot)));
    // Only column 0, the name, stays visible; the size, type and date columns are hidden.
    for (int column = 1; column < m_model->columnCount(); ++column) {
        m_fs2->hideColumn(column);
    }
    m_fs2->header()->hide();
    // Connected after setModel because setModel gives the view a new selection model; an earlier
    // connection would miss later changes.
    connect(m_fs2->selectionModel(), &QItemSelectionModel::currentChanged, this, &TRestoreBackup::ds1Change);

    m_pbInfo = new QLabel(this);
    m_pbInfo->setObjectName(QStringLiteral("pbInfo"));
    m_pbInfo->setFrameShape(QFrame::Box);
    m_pbInfo->setWordWrap(true);
    m_pbInfo->setMargin(5);
    m_pbInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_pbInfo->setMinimumHeight(120);

    m_pTOk = new QPushButton(qtext(kTextStartRestore), this);
    m_pTOk->setObjectName(QStringLiteral("pTOk"));
    // Hidden until ds1Change finds a restorable folder.
    m_pTOk->setVisible(false);
    connect(m_pTOk, &QPushButton::clicked, this, &TRestoreBackup::Button1Click);
    m_pTExit = new QPushButton(qtext(kTextCancelRestore), this);
    m_pTExit->setObjectName(QStringLiteral("pTExit"));
    connect(m_pTExit, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_pTOk);
    buttons->addStretch();
    buttons->addWidget(m_pTExit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_fs2, 1);
    layout->addWidget(m_pbInfo);
    layout->addLayout(buttons);
    resize(520, 560);
    // Runs last because ds1Change writes to m_pbInfo and m_pTOk, which must exist by then.
    InitDir(userDir);
}

void TRestoreBackup::InitDir(const std::filesystem::path& startDir) {
    std::error_code ec;
    // The error_code overload does not throw; a missing folder or an access error just leaves the
    // dialog with nothing selected.
    if (!std::filesystem::is_directory(startDir, ec)) {
        return;
    }
    const QModelIndex index = m_model->index(qpath(startDir));
    // With no model index for the path there is nothing to select, and the previous state stays.
    if (!index.isValid()) {
        return;
    }
    m_fs2->setCurrentIndex(index);
    m_fs2->scrollTo(index);
    // If setCurrentIndex changed the index, its signal has already run ds1Change. This check skips
    // a second evaluation when the stored check already names startDir as its folder.
    if (m_check.restoreDir != startDir) {
        ds1Change();  // the same index again gives no change signal
    }
}

void TRestoreBackup::ds1Change() {
    const std::filesystem::path dir = m_model->filePath(m_fs2->currentIndex()).toStdString();
    // The check is stored, and restoreTo later uses this copy rather than reading the tree again.
    m_check = CheckBackupFolder(dir, m_dates);
    m_pbInfo->setText(QString::fromStdString(m_check.infoText));
    m_pTOk->setVisible(m_check.restorable());
}

bool TRestoreBackup::startVisible() const {
    // isHidden rather than isVisible, so the answer is right even while the dialog itself is not
    // shown.
    return !m_pTOk->isHidden();
}

bool TRestoreBackup::restoreTo(const std::filesystem::path& target) {
    // On failure the error text is shown and m_restoreFileName keeps its earlier value.
    const Result<RestoredMeasurement> restored = RestoreToFile(m_check, target, m_clock);
    if (!restored) {
        m_messages.ShowMyMessage(restored.error(), kTextRestoreMessageCaption, kTextUnderstood, 0, 0);
        return false;
    }
    m_restoreFileName = target;
    m_messages.ShowMyMessage(FillText(GetText(kTextRestoreSucceeded), target.string()),
                             kTextRestoreMessageCaption, kTextOk, 0, 0);
    return true;
}

void TRestoreBackup::Button1Click() {
    // Starts in the user folder and lists files ending in DZM in either letter case.
    QFileDialog dialog(this, QStringLiteral("Speicherort für die Wiederherstellung wählen"), qpath(m_userDir),
                       QStringLiteral("Dezimo Protokoll (*.DZM *.dzm)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension gets ".dzm" appended.
    dialog.setDefaultSuffix(QStringLiteral("dzm"));
    dialog.setFileMode(QFileDialog::AnyFile);
    // Cancelling, or accepting without a file, leaves the dialog open and unchanged.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return;
    }
    if (restoreTo(dialog.selectedFiles().first().toStdString())) {
        // The single shot uses this dialog as context, so it is dropped if the dialog is destroyed
        // before the delay ends.
        QTimer::singleShot(kCloseDelayMs, this, &QDialog::accept);
    }
}

}  // namespace dezimo
