#include "app/control/RunSteps.h"

#include <array>
#include <cmath>
#include <cstdio>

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

// Below this maximum level the Leq cannot be monitored either.
constexpr double kLeqMonitorableDb = 110.0;

std::string stamp(TDateTime now) {
    const DateTimeParts p = decodeDateTime(now);
    char text[32];
    std::snprintf(text, sizeof text, "%d-%02d-%02d_%02d-%02d-%02d", p.year, p.month, p.day, p.hour, p.minute,
                  p.second);
    return text;
}

bool fileExists(const std::filesystem::path& p) {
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
    while (fileExists(folder / (name + ".dzm"))) {
        name += d;
    }
    return folder / (name + ".dzm");
}

FileNameChoice RunSteps::ChooseRecordFileName(TDaten& current) {
    current.SetSaveName("");
    const FileSettings& files = m_settings.files;
    if (files.useFixedFileName) {
        const std::string& fixed = files.fixedFileName;
        if (!files.overWritePrompt || !fileExists(fixed)) {
            current.SetSaveName(fixed);
            return FileNameChoice::Chosen;
        }
        const std::string question = GetText(kTextTheFile) + kLineBreak + fixed + kLineBreak +
                                     GetText(kTextAlreadyExists) + kLineBreak + kLineBreak +
                                     GetText(kTextOverwriteQuestion);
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

PreStartChoice RunSteps::PreStartCheck(const PreStartInfo& info) {
    if (info.fileCheck != FileCheck::Ok) {
        const std::string text = info.fileCheck == FileCheck::LowSpace
                                     ? GetText(kTextNotEnoughSpace)
                                     : FillPlaceholder(GetText(kTextCannotWrite), info.fileName);
        m_ui.ShowMyMessage(text, kTextCurrentSettings, kTextUnderstood, 0, 0);
        return PreStartChoice::Cancel;
    }
    if (info.calibrationTime <= 0.0) {
        m_ui.ShowMyMessage(GetText(kTextNoValidCalibration) + kLineBreak + GetText(kTextPleaseCalibrate),
                           kTextCurrentSettings, kTextUnderstood, 0, 0);
        return PreStartChoice::Cancel;
    }
    if (info.regulation.kalAb && info.now - info.calibrationTime >= 1.0) {
        const std::string when = FormatDateAndTime(info.calibrationTime);
        const std::size_t blank = when.rfind(' ');
        const std::string text = GetText(kTextLastCalibrationOn) + when.substr(0, blank) + GetText(kTextAt) +
                                 when.substr(blank + 1) + kLineBreak + GetText(kTextCalibrateAgain);
        if (m_ui.ShowMyMessage(text, kTextCurrentSettings, kTextCancelMeasurement, kTextMeasureAnyway, 0) !=
            MessageButton::Right) {
            return PreStartChoice::Cancel;
        }
    }
    const TPresetMessung& peak = info.regulation.messungen[kSlotPeak];
    if (info.regulation.checkH && peak.Status == kStatusMonitored && info.realPeakLimitDb > info.maxLevelDb) {
        const std::string text = GetText(kTextMaxLevelIs) +
                                 std::to_string(static_cast<long long>(std::lround(info.maxLevelDb))) +
                                 "dB." + kLineBreak +
                                 GetText(info.maxLevelDb < kLeqMonitorableDb ? kTextCannotMonitorLeqAndPeak
                                                                             : kTextCannotMonitorPeak);
        if (m_ui.ShowMyMessage(text, kTextHeadroomCaption, kTextCancelMeasurement, kTextMeasureAnyway, 0) !=
            MessageButton::Right) {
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
    const Result<std::filesystem::path> copy = EmergencySave(running, false, password);
    std::string text = FillPlaceholder(GetText(kTextCannotWrite), name);
    if (copy) {
        text += std::string(kLineBreak) + kLineBreak +
                FillPlaceholder(GetText(kTextEmergencyCopySaved), copy.value().string());
    }
    m_ui.ShowMyMessage(text, kTextSaveProblem, kTextUnderstood, 0, 0);
    return Error{"the measurement could not be saved to '" + name + "': " + saved.error() +
                 (copy ? "; an emergency copy was saved as '" + copy.value().string() + "'"
                       : "; the emergency copy failed too: " + copy.error())};
}

Status RunSteps::StartBackup(TDaten& running, const std::filesystem::path& folder) {
    if (passwordEncrypts(FilePasswordBeforeStop())) {
        // The backup files are plain: a protected measurement is not backed up at all, and the
        // files of an earlier measurement go, so that they are never offered as this one's.
        running.SetBackupState(TBackupState{});
        const std::array<std::string, 7> names = allBackupFileNames();
        (void)removeBackupFiles(folder, names);
        return Error{"a measurement protected by a password is not backed up while it runs"};
    }
    return running.StartMessung(folder);
}

Status RunSteps::SecSave(TDaten& running, bool fullBackup) {
    const Result<bool> saved = running.SecSave(fullBackup);
    if (!saved) {
        return Error{saved.error()};
    }
    return {};
}

Result<std::filesystem::path> RunSteps::EmergencySave(TDaten& running, bool alsoOwnName,
                                                      const std::string& password) {
    std::error_code ec;
    std::filesystem::create_directories(m_folders.basisPfad, ec);
    std::filesystem::path copy;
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
    if (!saved) {
        return Error{saved.error()};
    }
    return copy;
}

Status RunSteps::EndMessung(TDaten& running, const std::string& password, bool lockFile) {
    return running.EndMessung(password, lockFile);
}

InputIdentity RunSteps::CurrentInputIdentity() const {
    return ConfiguredInputIdentity(m_settings.audio);
}

}  // namespace dezimo
