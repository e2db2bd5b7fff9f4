/*
 * Default run steps that work without dialogs: choosing the record file name, the pre-start
 * questions, saving and emergency copies, backups of the running record, and forwarding to the
 * audio recorder. Every save is given the password known before the stop. SaveRunningRecord falls
 * back to EmergencySave when the save under the record's own name fails. Questions go through the
 * user-interface port, whose Right and Centre answers are read as go and calibrate. While no
 * recorder is set, the recorder calls do nothing or return empty or false.
 */
#include "app/control/RunSteps.h"

#include <array>
#include <cstdio>

#include "app/control/PreStartCheck.h"
#include "app/control/RecordFileCheck.h"
#include "app/control/RunTexts.h"
#include "data/BackupFiles.h"
#include "data/DzmCrypto.h"
#include "data/DzmFile.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

constexpr const char* kLineBreak = "\r\n";

std::string stamp(TDateTime now) {
    // The buffer holds the 19 characters of four-digit years; snprintf truncates any wider field,
    // so the buffer is never overrun.
    const DateTimeParts p = decodeDateTime(now);
    char text[32];
    std::snprintf(text, sizeof text, "%d-%02d-%02d_%02d-%02d-%02d", p.year, p.month, p.day, p.hour, p.minute,
                  p.second);
    return text;
}

bool fileExists(const std::filesystem::path& p) {
    // The error_code overload makes an unreadable path count as absent instead of throwing.
    std::error_code ec;
    return std::filesystem::exists(p, ec);
}

}  // namespace

RunSteps::RunSteps(const Clock& clock, UserInterfacePort& ui, const DezimoSettings& settings,
                   RunFolders folders)
    : m_clock(clock), m_ui(ui), m_settings(settings), m_folders(std::move(folders)) {}

std::filesystem::path AutomaticRecordFileName(const std::filesystem::path& folder, TDateTime now) {
    const std::string d = stamp(now);
    std::string name = d;
    // Each clash appends the whole stamp again: with stamp S, if S.dzm exists the next try is
    // SS.dzm, then SSS.dzm.
    while (fileExists(folder / (name + ".dzm"))) {
        name += d;
    }
    return folder / (name + ".dzm");
}

FileNameChoice RunSteps::ChooseRecordFileName(TDaten& current) {
    // Cleared first, so a cancelled choice leaves no name from an earlier measurement.
    current.SetSaveName("");
    const FileSettings& files = m_settings.files;
    if (files.useFixedFileName) {
        const std::string& fixed = files.fixedFileName;
        // Without the overwrite prompt, or while the fixed file does not exist yet, the fixed name
        // is taken without asking.
        if (!files.overWritePrompt || !fileExists(fixed)) {
            current.SetSaveName(fixed);
            return FileNameChoice::Chosen;
        }
        const std::string question = GetText(kTextTheFile) + kLineBreak + fixed + kLineBreak +
                                     GetText(kTextAlreadyExists) + kLineBreak + kLineBreak +
                                     GetText(kTextOverwriteQuestion);
        // Right is the Overwrite button. Cancel falls through to the save dialog below rather than
        // ending the start.
        if (m_ui.ShowMyMessage(question, kTextOverwriteCaption, kTextCancel, kTextOverwrite, 0) ==
            MessageButton::Right) {
            current.SetSaveName(fixed);
            return FileNameChoice::Chosen;
        }
    } else if (std::error_code ec;
               files.autoFileName && std::filesystem::is_directory(files.recordFolder, ec)) {
        current.SetSaveName(AutomaticRecordFileName(files.recordFolder, m_clock.NowCorrected()).string());
        return FileNameChoice::Chosen;
    }
    const std::optional<std::string> chosen = AskRecordFileName();
    // With the default AskRecordFileName, which returns nothing, getting here always cancels the
    // start.
    if (!chosen) {
        return FileNameChoice::Cancelled;
    }
    current.SetSaveName(*chosen);
    return FileNameChoice::Chosen;
}

bool RunSteps::RunFunctionCheckAfter(TDaten&) {
    m_ui.ShowMyMessage(GetText(kTextFunctionCheckUnavailable), kTextEndDialogCaption, kTextUnderstood, 0, 0);
    return false;
}

PreStartChoice RunSteps::PreStartCheck(PreStartInfo& info) {
    const CalibrationAge age = calibrationAge(info.calibrationTime, info.now, info.regulation);
    // The calibration is offered wherever it would help; the start only where it may go on.
    const int calibrate = age == CalibrationAge::Fresh ? 0 : kTextStartCalibration;
    // A failing file check allows no start: the message offers only Cancel and, with a stale
    // calibration, Calibrate.
    if (info.fileCheck != FileCheck::Ok) {
        std::string text = info.fileCheck == FileCheck::LowSpace
                               ? GetText(kTextNotEnoughSpace)
                               : FillPlaceholder(GetText(kTextCannotWrite), info.fileName);
        if (age != CalibrationAge::Fresh) {
            text += std::string(kLineBreak) + kLineBreak + calibrationAgeText(age, info.calibrationTime);
        }
        return m_ui.ShowMyMessage(text, kTextCurrentSettings, kTextCancelMeasurement, 0, calibrate) ==
                       MessageButton::Centre
                   ? PreStartChoice::Calibrate
                   : PreStartChoice::Cancel;
    }
    if (age != CalibrationAge::Fresh) {
        // Only an expired calibration offers measuring anyway. A missing one shows no start
        // button, so its question can only cancel or calibrate.
        const int start = age == CalibrationAge::Expired ? kTextMeasureAnyway : 0;
        const MessageButton answer =
            m_ui.ShowMyMessage(calibrationAgeText(age, info.calibrationTime), kTextCurrentSettings,
                               kTextCancelMeasurement, start, calibrate);
        if (answer == MessageButton::Centre) {
            return PreStartChoice::Calibrate;
        }
        // The start goes on only when Right was pressed and a start button was shown.
        if (answer != MessageButton::Right || start == 0) {
            return PreStartChoice::Cancel;
        }
    }
    // The headroom question always offers both measuring anyway and calibration; any other answer
    // cancels.
    if (headroom(info.regulation, info.maxLevelDb, info.realPeakLimitDb) == Headroom::TooLittle) {
        const std::string text =
            headroomHeader(info.maxLevelDb) + kLineBreak + kLineBreak + headroomText(info.maxLevelDb);
        switch (m_ui.ShowMyMessage(text, kTextHeadroomCaption, kTextCancelMeasurement, kTextMeasureAnyway,
                                   kTextStartCalibration)) {
            case MessageButton::Right:
                break;
            case MessageButton::Centre:
                return PreStartChoice::Calibrate;
            default:
                return PreStartChoice::Cancel;
        }
    }
    return PreStartChoice::Go;
}

Status RunSteps::SaveRunningRecord(TDaten& running) {
    const std::string name = running.GetSaveName();
    const std::string password = FilePasswordBeforeStop();
    Status saved = SaveToFile(running, name, password);
    if (saved) {
        return saved;
    }
    // alsoOwnName is false because the save under the own name has just failed.
    const Result<std::filesystem::path> copy = EmergencySave(running, false, password);
    std::string text = FillPlaceholder(GetText(kTextCannotWrite), name);
    if (copy) {
        text += std::string(kLineBreak) + kLineBreak +
                FillPlaceholder(GetText(kTextEmergencyCopySaved), copy.value().string());
    }
    m_ui.ShowMyMessage(text, kTextSaveProblem, kTextUnderstood, 0, 0);
    // The error joins the failed save's reason with the path of the emergency copy or the reason
    // that copy failed too.
    return Error{"the measurement could not be saved to '" + name + "': " + saved.error() +
                 (copy ? "; an emergency copy was saved as '" + copy.value().string() + "'"
                       : "; the emergency copy failed too: " + copy.error())};
}

Status RunSteps::StartBackup(TDaten& running, const std::filesystem::path& folder) {
    if (passwordEncrypts(FilePasswordBeforeStop())) {
        // The backup files are plain: a protected measurement is not backed up at all, and the
        // files of an earlier measurement go, so that they are never offered as this one's.
        running.SetBackupState(TBackupState{});
        // The deletion result is ignored; the error is returned whether or not the old files could
        // be removed.
        const std::array<std::string, 7> names = allBackupFileNames();
        (void)removeBackupFiles(folder, names);
        return Error{"a measurement protected by a password is not backed up while it runs"};
    }
    return running.StartMessung(folder);
}

Status RunSteps::SecSave(TDaten& running, bool fullBackup) {
    // The boolean value of TDaten::SecSave is dropped; only its error is passed on.
    const Result<bool> saved = running.SecSave(fullBackup);
    if (!saved) {
        return Error{saved.error()};
    }
    return {};
}

Result<std::filesystem::path> RunSteps::EmergencySave(TDaten& running, bool alsoOwnName,
                                                      const std::string& password) {
    std::error_code ec;
    // A failure to create the folder is ignored here; the save below then fails and its error is
    // returned.
    std::filesystem::create_directories(m_folders.basisPfad, ec);
    std::filesystem::path copy;
    // Probes Notstop0.dzm, Notstop1.dzm and so on up to the first missing name. If the first two
    // exist, the copy becomes Notstop2.dzm.
    for (int n = 0;; ++n) {
        copy = m_folders.basisPfad / ("Notstop" + std::to_string(n) + ".dzm");
        if (!fileExists(copy)) {
            break;
        }
    }
    const Status saved = SaveToFile(running, copy.string(), password);
    if (alsoOwnName) {
        (void)SaveToFile(running, running.GetSaveName(), password);  // the finish saves it once more
    }
    // The result reflects the emergency copy only.
    if (!saved) {
        return Error{saved.error()};
    }
    return copy;
}

Status RunSteps::EndMessung(TDaten& running, const std::string& password, bool lockFile) {
    // A thin forward, so that a subclass can replace how the record is ended.
    return running.EndMessung(password, lockFile);
}

InputIdentity RunSteps::CurrentInputIdentity() const {
    // Reports the input described by the audio settings with its volume marked unknown.
    return ConfiguredInputIdentity(m_settings.audio, kVolumeUnknown);
}

void RunSteps::ClearRecorderCounter() {
    // Each recorder step checks for a recorder first, so it works before UseRecorder is called or
    // without a recorder.
    if (m_recorder != nullptr) {
        m_recorder->ClearRecorderCounter();
    }
}

void RunSteps::SetRecorderTitle(const std::string& title) {
    if (m_recorder != nullptr) {
        m_recorder->SetRecorderTitle(title);
    }
}

std::vector<RecorderEvent> RunSteps::StartRecording(const std::string& recordFileName) {
    return m_recorder != nullptr ? m_recorder->StartRecording(recordFileName) : std::vector<RecorderEvent>{};
}

bool RunSteps::RecorderRunning() const {
    return m_recorder != nullptr && m_recorder->RecorderRunning();
}

void RunSteps::ExtendRecording() {
    if (m_recorder != nullptr) {
        m_recorder->ExtendRecording();
    }
}

void RunSteps::StopRecorder() {
    if (m_recorder != nullptr) {
        m_recorder->StopRecorder();
    }
}

std::vector<std::string> RunSteps::RecorderProblems() {
    // Takes the pending problems from the recorder, so each one is reported once.
    return m_recorder != nullptr ? m_recorder->TakeProblems() : std::vector<std::string>{};
}

}  // namespace dezimo
