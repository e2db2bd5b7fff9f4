#pragma once
// `TRestoreBackup`: the dialog that rebuilds the measurement file of an interrupted measurement.
// A folder tree (folders only) to choose the backup folder, a framed panel that describes the
// chosen folder or says why it cannot be restored (data/BackupRestore.h), the button that starts
// the restore (shown only for a restorable folder) and the one that cancels. The restore asks for
// the target file, writes it and reports success with message 811; it closes with OK
// afterwards. Modal, stays on top. User-interface thread.

#include <QDialog>
#include <filesystem>
#include <string>

#include "common/Clock.h"
#include "common/UserInterfacePort.h"
#include "data/BackupRestore.h"
#include "data/LocaleDateTimeFormatter.h"

class QFileSystemModel;
class QLabel;
class QPushButton;
class QTreeView;

namespace dezimo {

class TRestoreBackup final : public QDialog {
    Q_OBJECT
public:
    // `treeRoot`: the top of the folder tree (the documents folder, or the file system's root).
    TRestoreBackup(QWidget* parent, const Clock& clock, UserInterfacePort& messages,
                   const LocaleDateTimeFormatter& dates, const std::filesystem::path& treeRoot,
                   const std::filesystem::path& userDir);

    // Selects startDir in the tree when that folder exists; the selection evaluates it.
    void InitDir(const std::filesystem::path& startDir);
    // The file written by the last successful restore; empty before.
    const std::filesystem::path& GetRestoreFile() const { return m_restoreFileName; }

    // For tests: the evaluation of the chosen folder, and the restore into `target` as the start
    // button does after its save dialog.
    const BackupFolderCheck& check() const { return m_check; }
    bool startVisible() const;
    bool restoreTo(const std::filesystem::path& target);

private:
    void ds1Change();
    void Button1Click();

    const Clock& m_clock;
    UserInterfacePort& m_messages;
    const LocaleDateTimeFormatter& m_dates;
    std::filesystem::path m_userDir;
    QFileSystemModel* m_model = nullptr;
    QTreeView* m_fs2 = nullptr;
    QLabel* m_pbInfo = nullptr;
    QPushButton* m_pTOk = nullptr;
    QPushButton* m_pTExit = nullptr;
    BackupFolderCheck m_check;
    std::filesystem::path m_restoreFileName;
};

}  // namespace dezimo
