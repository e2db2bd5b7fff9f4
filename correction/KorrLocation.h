#pragma once
// `TKorrLocation`: the candidate loudest places measured for a correction, with the set-up of the
// series they belong to, kept in the file "locInfo.lld" in the program's data folder so that a
// series survives a restart and can be continued or repeated with the same settings.
//
// For each weighting it chooses the place that gives the factor: in a two-microphone series the
// place with the largest factor, otherwise the loudest place; of equal keys the earliest wins.
//
// File (little-endian; written only with at least one place, an empty store deletes it):
//   i32 places - 1, f64 time of writing, i32 test-signal flag, i32 duration s, i32 output volume,
//   i32 generator level dB, i32 input volume, i32 mode (1 one, 2 two microphones), f64 M's and
//   f64 R's calibration dB; then per place seven f64 (factor A, C, Z, time, RMS A, C, Z) and its
//   description as a stored text (data/StoredText.h). A file that cannot be read completely gives
//   an empty store with the default set-up; it is rewritten only after the next change.
//
// Volumes are tenths of a decibel of the sound system's mixer; kUnknownVolume where the system
// offers none (always, so far, on Linux).
//
// Thread affinity: the user-interface thread.

#include <filesystem>
#include <string>
#include <vector>

#include "common/Clock.h"
#include "common/DateTime.h"
#include "common/Result.h"
#include "correction/CorrectionFactors.h"

namespace dezimo {

inline constexpr const char* kLocationsFileName = "locInfo.lld";
inline constexpr int kUnknownVolume = 65551;
inline constexpr int kSeriesOneMicrophone = 1;
inline constexpr int kSeriesTwoMicrophones = 2;
// Returned for an invalid place or without places.
inline constexpr double kNoReference = -1000.0;
inline constexpr TDateTime kNoPlaceTime = -1.0;

struct TLocInfo {
    std::string locText;
    double kFA = 0.0, kFC = 0.0, kFZ = 0.0;  // two microphones: factors dB; one: = spl
    TDateTime kTime = 0.0;
    double splA = 0.0, splC = 0.0, splZ = 0.0;  // M's RMS, relative to full scale
};

class TKorrLocation {
public:
    // An empty store on `folder`/locInfo.lld (LoadValues reads it). `testSignalAvailable`: the
    // generator flag after Clear. The owner writes the file when idle and at exit.
    TKorrLocation(const Clock& clock, const std::filesystem::path& folder, bool testSignalAvailable);

    const std::filesystem::path& savePath() const { return m_savePath; }
    TDateTime lastSave() const { return m_lastSave; }
    bool needSave() const { return m_needSave; }

    // Reads the file; a missing file leaves the store empty, a damaged one empties it and the
    // error says why.
    Status LoadValues();
    // Writes (or deletes) the file when something changed since.
    Status CheckAndSave();
    // Writes (or deletes) the file now.
    Status SaveNow();

    void SetTestSignalAvailable(bool available) { m_testSignalAvailable = available; }
    void Clear();
    int Add(double refA, double refC, double refZ, TDateTime wann, double spA, double spC, double spZ,
            const std::string& info);
    int RemoveEntry(int entryId);
    int GetLocCount() const { return static_cast<int>(m_locs.size()); }
    bool IsDualKorr() const { return !m_locs.empty() && m_mode == kSeriesTwoMicrophones; }

    int GetIdKFA() const;
    int GetIdKFC() const;
    int GetIdKFZ() const;
    double GetARef() const;
    double GetCRef() const;
    double GetZRef() const;
    int GetNumDifLoc() const;

    // The description; "---" for an invalid index.
    std::string GetLocText(int id) const;
    TDateTime GetDateTime(int id) const;
    // "Spl A: 94.0 dB, ..." with M's calibration; two microphones: the factors on a line before.
    std::string GetValueInfoString(int id) const;

    void SetKorrConfig(double mCal, double rCal, int mode);
    bool DoesCalFit(double calM, double calR) const;

    void SetInVal(int v) { m_inVol = v, m_needSave = true; }
    void SetOutVal(int v) { m_outVol = v, m_needSave = true; }
    void SetUseTg(bool v) { m_useTg = v, m_needSave = true; }
    void SetSeTgVol(int v) { m_seVol = v, m_needSave = true; }
    void SetDauer(int seconds) { m_dauer = seconds, m_needSave = true; }
    void InVolInvalid() { SetInVal(kUnknownVolume); }
    int GetInVol() const { return m_inVol; }
    int GetOutVol() const { return m_outVol; }
    bool GetUseTg() const { return m_useTg; }
    int GetSeV() const { return m_seVol; }
    int GetDauer() const { return m_dauer; }

private:
    int chosen(double TLocInfo::*twoMics, double TLocInfo::*oneMic) const;
    double reference(int id, double TLocInfo::*twoMics, double TLocInfo::*oneMic) const;
    void clearSetup();

    const Clock& m_clock;
    std::filesystem::path m_savePath;
    bool m_testSignalAvailable;
    std::vector<TLocInfo> m_locs;
    TDateTime m_lastSave = 0.0;
    bool m_useTg = false;
    int m_dauer = 15;
    int m_seVol = -60;
    int m_inVol = kUnknownVolume;
    int m_outVol = kUnknownVolume;
    int m_mode = kSeriesOneMicrophone;
    double m_calM = 0.0;
    double m_calR = 0.0;
    bool m_needSave = true;
};

}  // namespace dezimo
