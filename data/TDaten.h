#pragma once
// `TDaten`: the in-memory measurement record. One header (`TsaveItHeader13`: settings, limits,
// calibration and correction data, maxima and the documentation texts) and three lists that grow
// while a measurement runs: the values (`TSaveIT6`), the blocks (`TBlockDaten7`) and the timed
// messages (`TSMS`).
//
// Threads: only the user-interface thread changes a record; other threads (web interface,
// auto-save) read it. Every header field and list is guarded by the reader-writer lock
// `DataSync`: getters take it shared, setters and list operations exclusively. The lock is never
// held while calling out of this class, so no caller can deadlock on it.
//
// Times are TDateTime in local time; "now" is the corrected clock (`Clock::NowCorrected`), so the
// clock handed to the constructor must outlive the record.
//
// Saving, loading, backup and CSV export live beside this class (they use `GetContent` and
// `SetContent` to move a whole record in one consistent step).

#include <array>
#include <cstdint>
#include <filesystem>
#include <shared_mutex>
#include <string>
#include <vector>

#include "common/Clock.h"
#include "common/DateTime.h"
#include "common/Result.h"
#include "records/DzmRecords.h"

namespace dezimo {

// Version id of the running program as stored in `DZVERSION`: four 16-bit parts
// (major, minor, patch, build), most significant first.
std::int64_t ProgramVersionId();

// A whole record at once: header, values, blocks, messages.
struct TDatenContent {
    TsaveItHeader13 header;
    std::vector<TSaveIT6> werte;
    std::vector<TBlockDaten7> blocks;
    std::vector<TSMS> sms;
};

// Book-keeping of the alternating backup files of a running measurement.
struct TBackupState {
    std::string BUP;  // folder of the backup files; empty when none
    int blockSaveID = 1;
    int werteSaveID = 1;
    int datenSaveId = 1;
    int firstWertToSave[2] = {0, 0};  // values already written to value backup file 1 and 2
    int lastSavedBlock = -1;
};

// The record's share of a regulation. `SetRegulationFields` writes them in one step, so that no
// reader sees part of one regulation and part of another. Levels in whole dB.
struct RegulationFields {
    int decimals = 0;  // of shown levels (SetNKS)
    int warnPeak = 0, maxPeak = 0;
    int warnLeq = 0, maxLeq = 0;
    int warnLeqK = 0, maxLeqK = 0;
    int leqDauer = 0;              // s (SetLEQDauer)
    int leqKurzDauer = 0;          // s (SetLEQKurzDauer)
    int peakWerte = 0;             // time weighting of the peak-type level, samples (SetPeakWerte)
    std::array<int, 3> filters{};  // by messId: 0 Leq, 1 short Leq, 2 peak-type level (SetFilter)
};

// How much of a record is there. The values cross no boundary (the status is not stored).
enum class RecordStatus {
    Empty,     // nothing loaded (or the file did not exist)
    Header,    // header present (created from a header, or header-only load)
    Complete,  // fully loaded or filled by CopyTo
};

class TDaten {
public:
    explicit TDaten(const Clock& clock);
    TDaten(const Clock& clock, const TsaveItHeader13& header);
    TDaten(const TDaten&) = delete;
    TDaten& operator=(const TDaten&) = delete;

    // --- Life cycle ---
    void InitValues();  // every field to its default, ClearCal, lists emptied
    void ClearCal();    // calibration, both checks and the reference microphone: not done
    void ClearWerte();
    void ClearBlock();
    void ClearSms();
    // Repairs header values outside their ranges (run after every load and by SetDaten).
    void CheckValues();
    // Sets all three show flags when none is set (run after every load).
    void EnsureShowFlags();

    RecordStatus GetStatus() const;
    void SetStatus(RecordStatus newStatus);
    bool Loaded() const { return GetStatus() == RecordStatus::Complete; }
    bool GetNoData() const;
    void SetNoData(bool headerOnly);
    bool GetSaveDaten() const;  // header changed since the last header backup
    void SetSaveDaten(bool changed);
    TBackupState GetBackupState() const;
    void SetBackupState(const TBackupState& state);

    // --- Backup of the running measurement (data/TDatenBackup.cpp, files in data/BackupFiles.h) ---
    // Empties the lists, deletes the value and block files in `backupFolder` (created when
    // missing) and writes both header files and the texts file anew. An error names the file
    // that could not be written; the backup state is set up either way, so SecSave tries again.
    Status StartMessung(const std::filesystem::path& backupFolder);
    // Appends what is new since the last call: with saveBlock the values (and blocks) to the
    // file of each kind whose turn it is, then the header when it changed. Each file is brought
    // up to date from its own length in whole records (a record cut off by an interruption is cut
    // away first) and synced to the disk before the kind switches to its twin. True when values
    // or the header were written; an error ends the call where it happened, with what was
    // written and switched before kept. Without a started backup: nothing, false.
    Result<bool> SecSave(bool saveBlock);
    // Saves the record under its own name (`GetSaveName`) with `pw` (encrypted from two
    // characters on) and with lockFile makes that file read-only. The backup files stay.
    Status EndMessung(const std::string& pw, bool lockFile);

    // --- Lists ---
    // Appends a value and returns its index, or -1 (nothing appended) when Wert.id < 0. With
    // value continuation set, levels below 2 dB are taken from the previous value.
    int AddWert(const TSaveIT6& Wert);
    int GetWerteAnzahl() const;
    // A copy of value id; outside the list the invalid value (id -1, TimeStamp -1.0).
    TSaveIT6 GetWert(int id) const;
    // Appends a block and returns its index, or -1 (nothing appended) when Daten.id < 0.
    int AddBlock(const TBlockDaten7& Daten);
    int GetNumBlocks() const;
    // Copies block id into `block`; leaves it untouched and returns false outside the list.
    bool GetBlock(int id, TBlockDaten7& block) const;
    // Appends a message stamped with the corrected current time, unless the last message has the
    // same text (ignoring case) and is less than 2 whole seconds old.
    void AddSms(const std::string& newText);
    int GetSmsCount() const;
    // A copy of message id; outside the list "Invalid Id: <id>" stamped now.
    TSMS GetSms(int id) const;

    // --- Whole record ---
    TsaveItHeader13 GetHeader() const;
    // Replaces the header with a copy of Daten's and repairs it; the lists stay as they are.
    void SetDaten(const TDaten& Daten);
    // Copies header, values and blocks into Target (status complete). Target's messages stay.
    void CopyTo(TDaten& Target) const;
    // A consistent snapshot of everything, for saving, backup and export.
    TDatenContent GetContent() const;
    // Replaces everything at once; NumWerte, NumBlock and NumSMS are set from the lists.
    void SetContent(TDatenContent content, RecordStatus newStatus);

    // --- Texts (UTF-8) ---
    void SetSoundCard(const std::string& s);
    std::string GetSoundCard() const;
    void SetORT(const std::string& s);
    std::string GetORT() const;
    void SetPLZ(const std::string& s);
    std::string GetPLZ() const;
    void SetLocationText(const std::string& s);
    std::string GetLocationText() const;
    void SetAdresse(const std::string& s);
    std::string GetAdresse() const;
    void SetVeranstaltung(const std::string& s);
    std::string GetVeranstaltung() const;
    void SetVeranstalter(const std::string& s);
    std::string GetVeranstalter() const;
    void SetMessFirma(const std::string& s);
    std::string GetMessFirma() const;
    void SetZeitraum(const std::string& s);
    std::string GetZeitraum() const;
    void SetVorschrift(const std::string& s);
    std::string GetVorschrift() const;
    void SetCalText(const std::string& s);
    std::string GetCalText() const;
    void SetOffDeviceText(const std::string& s);
    std::string GetOffDeviceText() const;
    // id 1, 2, 4: location of the A, C, Z correction; 8: substitute position. Other ids: no-op / "".
    void SetKorrText(int id, const std::string& s);
    std::string GetKorrText(int id) const;
    void SetKorrCalcText(const std::string& s);
    std::string GetKorrCalcText() const;
    void SetLimitText(const std::string& s);
    std::string GetLimitText() const;
    void SetPATeam(const std::string& s);
    std::string GetPATeam() const;
    void SetUnterzeichner(const std::string& s);
    std::string GetUnterzeichner() const;
    void SetPAKontakt(const std::string& s);
    std::string GetPAKontakt() const;
    void SetHinweisText(const std::string& s);
    std::string GetHinweisText() const;
    void SetPAText(const std::string& s);
    std::string GetPAText() const;
    void SetSaveName(const std::string& s);
    std::string GetSaveName() const;
    std::string GetCopyKalFrom() const;
    void SetCopyKorFrom(const std::string& s);
    std::string GetCopyKorFrom() const;

    // --- Regulation: all of its fields under one lock ---
    void SetRegulationFields(const RegulationFields& fields);

    // --- Limits and warning levels (integer dB) ---
    void SetWarnPeak(int newWarn);
    int GetWarnPeak() const;
    void SetWarnLEQ(int newWarn);
    int GetWarnLEQ() const;
    void SetWarnLeqK(int newWarn);
    int GetWarnLeqK() const;
    void SetMaxPeak(int newMax);
    int GetMaxPeak() const;
    void SetMaxLEQ(int newMax);
    int GetMaxLEQ() const;
    void SetMaxLeqK(int newMax);
    int GetMaxLeqK() const;  // rounded to the nearest integer

    // --- Graph ---
    void SetGraGap(int newTop);  // GTOP
    int GetGraGap() const;
    void SetGraRange(int newRange);  // low byte of GRANGE; the show flags are kept
    int GetGraRange() const;
    void SetShowLeq(bool showIt);
    void SetShowLeqK(bool showIt);
    void SetShowPeak(bool showIt);
    // The three show flags; all true when none is set.
    void GetFlags(bool& leq, bool& LeqK, bool& Peak) const;

    // --- Averaging, time weighting, intervals ---
    void SetLEQDauer(int seconds);
    int GetLEQDauer() const;
    void SetLEQKurzDauer(int seconds);
    int GetLEQKurzDauer() const;
    void SetPeakWerte(int samples);
    int GetPeakWerte() const;
    void SetDrawInterval(int seconds);
    int GetDrawInterval() const;
    void SetMessDauerFree(int minutes);
    int GetMessDauerFree() const;
    // messId 0 Leq, 1 short Leq, 2 peak-type level; only the low four bits of newFilter count.
    void SetFilter(int messId, int newFilter);
    int GetFilter(int messId) const;  // another messId gives 4

    // --- Times of the measurement ---
    void SetStartTime(TDateTime t);
    void SetStopTime(TDateTime t);
    TDateTime GetStartTime() const;  // `start` when > 0, else now
    TDateTime GetStopTime() const;   // `STOP` when >= 0.1, else the last value's time, else `STOP`

    // --- Calibration and checks ---
    void SetCalTime(TDateTime t);
    TDateTime GetCalTime() const;
    void SetCalVal(double dB);
    double GetCalVal() const;
    void SetCalArt(int kind);
    int GetCalArt() const;
    void SetRechMax(double dB);  // MAXVAL
    double GetRechMax() const;
    void SetOffTimeVor(TDateTime t);
    TDateTime GetOffTimeVor() const;
    void SetOffTimeNach(TDateTime t);
    TDateTime GetOffTimeNach() const;
    void SetOffValVor(double dB);
    double GetOffValVor() const;
    void SetOffValNach(double dB);
    double GetOffValNach() const;
    // id 1 calibration, 3 check before, 4 check after; GetSplRef(5) follows GetLastCalKind.
    void SetSplRef(int id, double newSplRef);
    double GetSplRef(int id) const;     // another id gives -1.0
    void SetVMicCal(double newCalVal);  // stores the value and now
    void SetVMicCalTime(TDateTime t);
    TDateTime GetVMicCalDate() const;
    double GetVMicCalVal() const;  // 130.0 when the reference microphone was never calibrated

    // --- Correction factors (id 1 A, 2 C, 4 Z; times also 8 = substitute position) ---
    void SetKorrVal(int id, double newKorr);
    double GetKorr(int id) const;  // another id, or a NaN or infinite factor, gives -333.0
    void SetKorrTime(int id, TDateTime newTime);
    TDateTime GetKorrTime(int id) const;  // another id gives 0
    void SetKorrArt(int kind);
    int GetKorrArt() const;
    bool SetMinKorrSpl(int newSpl);  // true when the value changed
    int GetMinKorrSpl() const;       // -60 when the stored value lies outside -100..-40
    void SetMusicKorr(bool useMusik);
    bool GetMusicKorr() const;

    // --- Maxima and whole-measurement levels ---
    void SetLEQmax(double Value, TDateTime time);
    void SetPeakMax(double Value, TDateTime time);
    void SetLEQKmax(double Value, TDateTime time);
    TMaxInfo GetMaxData() const;
    void SetLEQ120(double Value);
    double GetLEQ120() const;
    void SetLeqFull(double Value);
    double GetLeqFull() const;

    // --- Miscellaneous settings ---
    bool SetNKS(int NKS);  // decimals of shown levels; true when the value changed
    int GetNKS() const;    // clamped to 0..3
    void SetPrecision(int accuracyClass);
    int GetPrecision() const;
    void SetCopyMode(int mode);
    int GetCopyMode() const;
    void SetDZVersion(std::int64_t versionID);
    std::int64_t GetDZVersion() const;
    void SetKalGain(int gain);
    int GetKalGain() const;
    bool GetIsValCont() const;  // value continuation (statusInfo bit 1)
    void SetIsValCont(bool on);
    // Report flags per quantity: 2 = evaluated against the limit, 1 = information only, else neither.
    void SetProtStatus(int status_LEQ, int status_LEQ_K, int status_PEAK);
    bool ForceProt(int id) const;  // id 0 Leq, 1 short Leq, 2 peak-type level
    bool ProtInfo(int id) const;
    bool InsProtokoll(int id) const;

    // --- Derived values ---
    bool IsCurrentVersion() const;
    int GetDauerInMinuten() const;  // whole minutes from start to STOP, -1 when STOP is not later
    bool GetIsInterval() const;     // fixed averaging periods (DAUERLEQ > 0)
    bool IsLeqFull() const;         // Leq of the whole measurement (DAUERLEQ = -2)
    int GetMessDauer() const;       // minutes of a moving or whole-measurement average; 0 for fixed periods
    double GetLimitTolerance() const;  // 0.5, 0.05 or 0.005 dB for 0, 1, 2 decimals
    double GetRealLeqLimit() const;
    double GetRealLeqKLimit() const;
    double GetRealPeakLimit() const;
    double GetRealLeqWarn() const;
    double GetRealLeqKWarn() const;
    double GetRealPeakWarn() const;
    TDateTime GetLastOffTime() const;  // time of the later check
    double GetLastOffValue() const;    // deviation found by the later check
    int GetLastCalKind() const;        // 1 calibration, 3 check before, 4 check after: the latest
    double GetPreviousValue() const;   // the value of GetLastCalKind
    double GetOffDif() const;          // offValVor - offValNach, -200.0 unless both checks exist
    bool IsValidCal() const;           // calibrated fewer than 360 whole days ago
    TFilterStatus GetFilterStatus() const;

    // --- Level labels (langId 1 German, 2 English) ---
    std::string GetLEQLabel(int langId) const;   // e.g. "LAeq30min (Raster)"
    std::string GetLEQKLabel(int langId) const;  // e.g. "LAeq10s"
    std::string GetPeakLabel() const;            // e.g. "LCpeak", "LAimpuls" (current language)

private:
    using ReadLock = std::shared_lock<std::shared_mutex>;
    using WriteLock = std::unique_lock<std::shared_mutex>;

    // Whole units of unitMs between two times (absolute, truncated, from millisecond-rounded
    // times); INT64_MAX when a time is not a plausible date (NaN, infinite, beyond year 9999).
    static std::int64_t wholeUnitsBetween(TDateTime a, TDateTime b, std::int64_t unitMs);
    void initValuesLocked(const std::string& notDoneText);
    void clearCalLocked();
    int filterLocked(int messId) const;
    int nksLocked() const;
    double toleranceLocked() const;
    TDateTime lastOffTimeLocked() const;
    int lastCalKindLocked() const;
    void setText(std::string TsaveItHeader13::*field, const std::string& s);
    std::string getText(std::string TsaveItHeader13::*field) const;
    // Runs f on the header numbers under the read lock and returns its result.
    template <typename F>
    auto readData(F&& f) const {
        ReadLock lock(DataSync);
        return f(static_cast<const TSaveData13&>(DatenLatch.theData));
    }
    // Runs f on the header numbers under the write lock and marks the header for the next backup.
    template <typename F>
    void modifyData(F&& f) {
        WriteLock lock(DataSync);
        f(DatenLatch.theData);
        saveDaten = true;
    }

    const Clock& m_clock;
    mutable std::shared_mutex DataSync;
    TsaveItHeader13 DatenLatch;
    RecordStatus status = RecordStatus::Empty;
    std::vector<TSaveIT6> aW6;
    std::vector<TBlockDaten7> aB7;
    std::vector<TSMS> aSms;
    TBackupState m_backup;
    bool saveDaten = false;
    bool noData = false;
};

}  // namespace dezimo
