// TDZProMaster: interrupted measurements. At start-up the backup files of a measurement that
// did not finish are moved into a dated folder of the user folder and offered in the restore
// dialog; the menu item opens the dialog on that folder for the rest of the program run.

#include "app/control/RunMarkers.h"
#include "app/startup/InterruptedMeasurement.h"
#include "app/ui/ProgramMessages.h"
#include "app/ui/TDZProMaster.h"
#include "app/ui/TRestoreBackup.h"
#include "display/ui/ScreenPlacement.h"
#include "settings/SettingsStore.h"

namespace dezimo {

void TDZProMaster::checkInterruptedMeasurement() {
    m_restorePfad = m_folders.userPfad;
    if (!FindInterruptedMeasurement(m_folders.basisPfad, m_settings.run.messung)) {
        return;
    }
    const Result<std::filesystem::path> moved =
        MoveBackupFiles(m_folders.basisPfad, m_folders.userPfad, m_clock.NowCorrected());
    if (!moved) {
        logProblem(moved.error());  // the files stay and are found again at the next start
        return;
    }
    if (const Status marked = RunMarkers(m_settings, *m_store).setMessung(kMarkerFinished); !marked) {
        logProblem(marked.error());
    }
    m_restorePfad = moved.value();
    if (!m_settings.program.autoStart) {
        OpenRestoreDialog(m_restorePfad);
    }
}

void TDZProMaster::OpenRestoreDialog(const std::filesystem::path& startDir) {
    const std::filesystem::path treeRoot =
        m_settings.files.useMyDocuments ? m_folders.userRoot : std::filesystem::path("/");
    TRestoreBackup dialog(this, m_clock, *m_messages, m_dates, treeRoot, m_folders.userPfad);
    QRect placed = dialog.frameGeometry();
    placed.moveCenter(frameGeometry().center());
    dialog.move(MoveFullyOnScreen(placed, WorkAreaOf(this)).topLeft());
    dialog.InitDir(startDir);
    const OtherDialogOpen shown(*this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    std::error_code ec;
    const std::filesystem::path restored = dialog.GetRestoreFile();
    if (!restored.empty() && std::filesystem::exists(restored, ec)) {
        m_settings.run.lastProt = restored.string();
        OpenReportViewer(restored);
    }
}

}  // namespace dezimo
