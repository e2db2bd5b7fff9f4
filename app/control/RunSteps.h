#pragma once
// The steps of a measurement run that belong to other parts of the program: the report
// template, the correction-factor dialog, the choice of the file name, the pre-start check, the
// backups, the audio recorder, network time, the end-of-measurement dialog, keeping the system
// awake, the audio back-end. The run controller calls them at their place in the start, the run
// and the stop; the desktop program and dezimo-cli override what they provide.
//
// The defaults do what a program without the dialog or service in question does: they never
// pretend that a required step happened. Without a correction dialog the correction type stays
// as it is (the start then stops when the record has none); without a save dialog a name that
// cannot be chosen automatically cancels the start; the records are always saved with the
// measurement file code. Each default is described at its declaration.
//
// Thread affinity: the user-interface thread.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/control/ExceedanceRecorder.h"
#include "app/control/PreStartCheck.h"
#include "app/control/Readiness.h"
#include "common/Clock.h"
#include "common/Result.h"
#include "common/UserInterfacePort.h"
#include "data/TDaten.h"
#include "regulation/Preset.h"
#include "settings/DezimoSettings.h"

namespace dezimo {

// The folders of the program: `basisPfad`, the program's own data folder (event data record,
// backups, emergency copies: kept apart from the measurement file, so that a disk that fills up
// under the measurement file does not take them too), and `userPfad` (measurement files).
struct RunFolders {
    std::filesystem::path basisPfad;
    std::filesystem::path userPfad;
};

// The result of ChooseRecordFileName. The values cross no boundary.
enum class FileNameChoice { Chosen, Cancelled };

class RunSteps {
public:
    RunSteps(const Clock& clock, UserInterfacePort& ui, const DezimoSettings& settings, RunFolders folders);
    virtual ~RunSteps() = default;

    // --- Measurement report ---
    // Prepares the report template before a start. Default: nothing (no report template).
    virtual void PrepareReportTemplate() {}
    // Enters the limit exceedances of a closed block into the record's report protocol.
    // Default: nothing (the block itself is stored by the controller).
    virtual void EnterBlockExceedances(TDaten& /*running*/, const TBlockDaten7& /*block*/) {}

    // --- Correction factors ---
    // Ends the loudest-place search and its test signal before a measurement starts. Default:
    // nothing (no search).
    virtual void EndLoudestPlaceSearch() {}
    // Runs the correction-factor dialog on the event data record, which sets the correction
    // type when the user completes it. Default: no dialog; the type stays as it is.
    virtual void RunCorrectionDialog(TDaten& /*current*/) {}
    // Clears the store of correction locations. Default: nothing (no store).
    virtual void ClearCorrectionLocations() {}

    // --- File name and documentation ---
    // Chooses the file name of a new measurement into the event data record (SetSaveName): the
    // fixed file name (asking before overwriting when so configured; declining goes on to the save
    // dialog), else the automatic name "YYYY-MM-DD_HH-MM-SS.dzm" in the configured folder when it
    // exists, else the name AskRecordFileName gives.
    virtual FileNameChoice ChooseRecordFileName(TDaten& current);
    // The save dialog for the file of a new measurement; nothing when it is cancelled.
    // Default: no dialog, nothing.
    virtual std::optional<std::string> AskRecordFileName() { return std::nullopt; }
    // Closes the notes editor, asking about unsaved notes. Default: nothing (no editor).
    virtual void CloseNotesEditor() {}
    // Opens the end-of-measurement dialog after a stop. Returns the file password when the run
    // is to be finished at once, nothing when the dialog stays open and calls
    // RunController::FinishMeasurement itself later. Default, without a dialog: finish at once
    // with FilePasswordBeforeStop. A measurement is never left stopped without a way to finish it.
    virtual std::optional<std::string> ShowEndDialog(bool /*functionCheckRequired*/) {
        return FilePasswordBeforeStop();
    }
    // The function check after a measurement (from the end-of-measurement dialog): leaves its time
    // and deviation in the event data record (GetOffTimeNach, GetOffValNach) and returns whether a
    // check was made. Default: no check dialog; tells the user so (text 1218).
    virtual bool RunFunctionCheckAfter(TDaten& current);

    // --- Pre-start check ---
    // Decides whether a (not automatic) start goes on. Default, without the check dialog, asks
    // only when something is wrong (PreStartCheck.h): a file check other than Ok and a missing
    // calibration allow no start; an expired calibration (regulation flag kalAb, a day or older)
    // and a peak limit above the measurable maximum (regulation flag checkH, peak slot monitored)
    // ask "Trotzdem messen". Each question offers "Kalibrierung starten" (Calibrate) where the
    // calibration is missing or expired, and the headroom question always.
    // A dialog may edit info.limitText, the record's limit statement, which the start then stores.
    virtual PreStartChoice PreStartCheck(PreStartInfo& info);
    // The actions the pre-start check may lead to instead of the start. Default: nothing.
    virtual void RunCalibration() {}
    virtual void EditUserRegulation() {}
    virtual void EditEventData() {}
    // Checks the power supply before a start (informs only). Default: nothing.
    virtual void CheckPowerSupply() {}

    // --- Backups and saving ---
    // Starts the backup of the running record in `folder` (TDaten::StartMessung). With a
    // password known before the stop there is no backup (its files would be plain): the backup
    // files of `folder` are deleted and an error says why.
    virtual Status StartBackup(TDaten& running, const std::filesystem::path& folder);
    // Writes what is new to the backup files, the values and blocks only with fullBackup
    // (TDaten::SecSave). An error names the file that could not be written.
    virtual Status SecSave(TDaten& running, bool fullBackup);
    // The password of the measurement file when it is known before the stop (dezimo-cli takes it
    // from its command line). Every save of the running record then encrypts it in memory before
    // the first byte reaches the disk: no unencrypted copy of a protected measurement is ever
    // written, also not at the stop or as an emergency copy. Default: none, the end dialog asks
    // for the password after the stop.
    virtual std::string FilePasswordBeforeStop() const { return {}; }
    // Saves the running record under its own name with FilePasswordBeforeStop; when that fails,
    // writes an emergency copy and tells the user, naming the copy (text 917, then text 924;
    // caption 918).
    virtual Status SaveRunningRecord(TDaten& running);
    // Saves the running record as "Notstop<n>.dzm" (the first free n) in `basisPfad`, created when
    // missing, and with alsoOwnName under its own name too, both with `password` (encrypted when
    // it has at least two characters). Returns the copy's path, an error when the copy failed; the
    // save under the own name, which the finish repeats and reports, does not change the result.
    virtual Result<std::filesystem::path> EmergencySave(TDaten& running, bool alsoOwnName,
                                                        const std::string& password);
    // Ends the record (TDaten::EndMessung): saves it under its own name with the password
    // (encrypted when the password has at least two characters) and with lockFile makes the file
    // read-only.
    virtual Status EndMessung(TDaten& running, const std::string& password, bool lockFile);

    // --- Audio recorder of loud moments (app/control/ExceedanceRecorder.h) ---
    // The recorder the steps below use; without one (the default) they do nothing.
    void UseRecorder(ExceedanceRecorder& recorder) { m_recorder = &recorder; }
    virtual void ClearRecorderCounter();
    virtual void SetRecorderTitle(const std::string& title);
    // A limit exceedance of the measurement saved as `recordFileName`; the special events to add.
    virtual std::vector<RecorderEvent> StartRecording(const std::string& recordFileName);
    virtual bool RecorderRunning() const;
    virtual void ExtendRecording();
    virtual void StopRecorder();
    // Why recordings that ended could not be written, each once.
    virtual std::vector<std::string> RecorderProblems();

    // --- Network time ---
    // Queries the network time (start or end of a measurement). Default: nothing (the clock's
    // network offset stays as it is).
    virtual void QueryNetworkTime() {}

    // --- System ---
    // Keeps the system and the display awake (from the start to the finish). Default: nothing.
    virtual void KeepAwake(bool /*on*/) {}
    // Blocks the system shutdown with the reason text id (from the start to the stop).
    // Default: nothing.
    virtual void BlockShutdown(bool /*on*/, int /*reasonTextId*/) {}

    // --- Audio input ---
    // Restarts the audio input after the channel mode changed. Default: nothing (the engine
    // reads the new mode at its next reset).
    virtual void RestartAudioInput(int /*inputAssign*/) {}
    // The input in use, for the comparison with the input of the calibration. Default: the
    // input the settings describe, its volume unknown.
    virtual InputIdentity CurrentInputIdentity() const;

protected:
    const Clock& m_clock;
    UserInterfacePort& m_ui;
    const DezimoSettings& m_settings;
    RunFolders m_folders;
    ExceedanceRecorder* m_recorder = nullptr;
};

// The automatic file name of a measurement started at `now` in `folder`: "YYYY-MM-DD_HH-MM-SS.dzm",
// the stamp repeated once more for every existing file of the candidate name.
std::filesystem::path AutomaticRecordFileName(const std::filesystem::path& folder, TDateTime now);

}  // namespace dezimo
