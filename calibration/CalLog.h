#pragma once
// `TCalLog`: the calibration log. Every calibration and function test leaves an entry, so that
// the history of the measuring chain can be shown: when it was calibrated, with which calibrator
// and device, how far the calibration value moved and how far the function tests deviated.
//
// File "CalLog.DZL" (little-endian): Integer version 1, Integer count, then per entry the 28-byte
// header (Zeit: days since 1899-12-30, RefVal: dB, cMode: Integer kind, RefVol: input volume in
// tenths of a dB, 65551 unknown, -1 converted) and the texts calibrator, Remark and Device, each
// an Integer byte count L and L bytes of UTF-16LE, read only when 2 <= L <= 2500 (otherwise an
// empty text and no bytes). Files of the old format (first Integer not 1) hold 28-byte records
// (Zeit, RefVal, cMode, calibrator byte count, remark byte count) each followed by the remark
// and the calibrator text; they are read and converted (device "---", volume -1), and every
// write stores the current format.
//
// A damaged file gives the entries before the damage; the next write replaces the file. Writes
// are atomic (common/AtomicFile.h).
//
// Thread affinity: the user-interface thread (or the CLI's main thread); `csDam` guards the
// entries in every operation.

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "common/DateTime.h"
#include "common/Result.h"

namespace dezimo {

// Entry kinds, as stored in the file. 2 also counts as a calibration (not written here).
inline constexpr std::int32_t kCalLogCalibration = 1;
inline constexpr std::int32_t kCalLogCheckBefore = 8;
inline constexpr std::int32_t kCalLogCheckAfter = 16;
// Kind filters: calibrations, function tests, all.
inline constexpr std::int32_t kCalLogFilterCalibrations = 3;
inline constexpr std::int32_t kCalLogFilterChecks = 24;
inline constexpr std::int32_t kCalLogFilterAll = 27;
// Input volume of an entry made without a known volume, and of a converted old entry.
inline constexpr double kCalLogVolumeUnknown = 65551.0;
inline constexpr double kCalLogVolumeConverted = -1.0;
// What an invalid index gives.
inline constexpr const char* kCalLogNoText = "---";
inline constexpr double kCalLogNoDelta = -1000.0;
// The file's name in the program's data folder.
inline constexpr const char* kCalLogFileName = "CalLog.DZL";

struct TCalLogData {
    TDateTime Zeit = 0.0;
    double RefVal = 0.0;  // calibration: the value found; function test: its deviation
    std::int32_t cMode = kCalLogCalibration;
    double RefVol = kCalLogVolumeUnknown;
    std::string calibrator;
    std::string Remark;
    std::string Device = kCalLogNoText;
};

// Kind groups of an entry's cMode.
inline bool isCalibrationKind(std::int32_t cMode) {
    return (cMode & kCalLogFilterCalibrations) != 0;
}
inline bool isCheckKind(std::int32_t cMode) {
    return (cMode & kCalLogFilterChecks) != 0;
}

// What reading a log file found.
struct CalLogRead {
    bool exists = false;
    bool oldFormat = false;
    // Empty when the whole file was sound; otherwise what was damaged (the entries before the
    // damage were kept).
    std::string damage;
};

class TCalLog {
public:
    // Replaces the entries with those of `fn`. A missing file gives an empty log.
    CalLogRead LoadData(const std::filesystem::path& fn);
    // Writes the whole log in the current format, replacing the file atomically (its folder is
    // created when missing).
    Status SaveData(const std::filesystem::path& fn) const;
    // The file image SaveData writes.
    std::string fileImage() const;

    int NumEntries() const;
    // Entries with (cMode & theFilter) != 0.
    int NumEntriesF(std::int32_t theFilter) const;
    bool IsIdValid(int eId) const;

    // Appends a calibration of value `rw` made at `daLa`; returns its difference from the newest
    // calibration before it (0 when there is none).
    double AddKal(double rw, const std::string& cName, const std::string& rString, const std::string& device,
                  std::int32_t cModeL, double refVolume, TDateTime daLa);
    // Appends a function test of deviation `rw`; returns its index.
    int AddOff(double rw, const std::string& cName, const std::string& rString, const std::string& device,
               std::int32_t cModeL, double refVolume, TDateTime daLa);

    // Index of the newest calibration (any calibration kind for cModeL 3, else exactly cModeL),
    // -1 when there is none.
    int GetLastCalId(std::int32_t cModeL) const;
    int GetLastOffId() const;
    // vWert minus the value of GetLastCalId(modL); 0 when there is none.
    double GetDifference(std::int32_t modL, double vWert) const;
    TDateTime GetLastCalDate(std::int32_t modL) const;

    // A copy of an entry; nothing for an invalid index.
    std::optional<TCalLogData> entry(int eId) const;
    TDateTime GetEntryDateTime(int eId) const;
    double GetEntryVal(int eId) const;
    std::string GetEntryCalStr(int eId) const;
    std::string GetEntryRemark(int eId) const;
    std::string GetDevice(int eId) const;
    bool GetEntryIsPre(int eId) const;  // cMode 1 or 8: made before a measurement
    bool GetEntryIsOff(int eId) const;  // a function test
    std::int32_t GetEntryMode(int eId) const;

    // RefVal minus that of the nearest older entry of the same group; kCalLogNoDelta when there
    // is none or the index is invalid.
    double GetDelta(int eId) const;
    // Mean of RefVal over all entries (0 for an empty log) and its population standard
    // deviation (0 with fewer than two entries).
    double GetAverage() const;
    double GetSD() const;

    bool RemoveEntry(int eId);
    void ClearAll();
    // Stores the remark without blanks and control characters at its ends.
    void SetEntryRemark(int eId, const std::string& remark);

    // The distinct device texts in the order of their first entry.
    std::vector<std::string> GetDevicesList() const;
    // Indexes of the entries with (cMode & filter) != 0 and, when `device` is given and the log
    // knows more than one device, made with that device (compared without case); oldest first.
    std::vector<int> Filter(std::int32_t filter, const std::optional<std::string>& device) const;

private:
    int lastCalIdLocked(std::int32_t cModeL) const;

    mutable std::mutex csDam;
    std::vector<TCalLogData> aCalLogs;  // oldest first
};

// The remark rules: 1 always, 2 when |delta| > 0.5 dB, 3 when |delta| > 1.0 dB, other never.
bool ShowEdit(double delta, int mode);

// The pre-filled remark of a new entry (settings value "clModePreset"): empty unless bit 12 is
// set; then the event name (bit 0), the location (bit 1) and the signer (bit 2), the non-empty
// ones joined with " • ".
std::string CalLogRemarkPreset(int preset, const std::string& eventName, const std::string& location,
                               const std::string& signer);

}  // namespace dezimo
