#pragma once
// The preset handler: the built-in DIN 15905-5 regulation (id -3), the user preset (-2), the
// current preset (-1, the one last chosen) and the list of presets found in the standard folder
// (*.dzl) and the user folder (0..n-1).
//
// Only sound presets are listed: a file that cannot be read, deciphered or parsed into values
// within their ranges, and a file of the standard folder that is not exactly as shipped, is left
// out with a warning. The current and the user preset from the settings are kept as stored (the
// editor shows and repairs them), but one outside the ranges gives a warning too, and the
// callers that apply a regulation refuse it (checkPreset).
//
// The program has one handler, created by the main window at start-up and freed at exit. It lives
// on the user-interface thread; the measurement code reads the active regulation, a copy the
// shell keeps (see RegulationActions.h), never the handler.

#include <filesystem>
#include <string>
#include <vector>

#include "common/DateTime.h"
#include "common/Result.h"
#include "regulation/Preset.h"
#include "regulation/PresetCipher.h"
#include "settings/SettingsStore.h"

namespace dezimo {

class TDZPresetHandler {
public:
    // Fills the built-in preset, keeps the two folders and scans them (`ScanForData`). The pass
    // phrase deciphers the standard presets (setting "PresetPassPhrase"); an unusable one makes
    // every standard preset read as the file defaults.
    TDZPresetHandler(std::filesystem::path seachDir, std::filesystem::path userFileDir,
                     const std::string& passPhrase);

    // Rebuilds the list: the *.dzl files of the standard folder, then the *.dup and *.dzl files of
    // the user folder, each group sorted by name; files that are no sound preset are skipped with
    // a warning. True when the list is not empty.
    bool ScanForData();
    int GetPresetCount() const;

    // True for -3, -2, -1 and 0..n-1.
    bool IsValidId(int presetId) const;

    // A copy of the preset; the built-in preset for an id that is not valid.
    TDZPreset GetPreset(int presetId) const;
    // Replaces the user preset (-2), the current preset (-1) or a list entry; other ids (-3
    // included) change nothing.
    void SetPreset(int presetId, const TDZPreset& newData);
    // The current preset becomes a copy of a valid preset; other ids change nothing.
    void SetCurrent(int presetId);
    void SetDinPreset(int presetId);

    // `InfoD` for laId 1, `InfoE` for 2; "Invalid Preset Id: <id>" or "Invalid Language Id: <laId>".
    std::string GetPresetText(int presetId, int laId) const;
    // `vor` of a valid preset; "Invalid Preset Id: <id>" otherwise.
    std::string GetVorschrift(int presetId) const;
    // The label of slot entryId (0, 1, 2) in the current language, e.g. "LAeq30min (Raster)",
    // "LAeq10s", "LCpeak"; "Invalid Preset: <entryId>" for another slot number.
    static std::string GetInfo(const TDZPreset& preset, int entryId);
    // GetInfo of a valid preset; "---" for an id that is not valid.
    std::string GetInfoById(int presetId, int entryId) const;

    // Reads a preset file (see PresetFile.h).
    Result<TDZPreset> LoadPreset(const std::filesystem::path& fn) const;
    // When the file exists and is a sound preset, loads it and makes it the user preset; an error
    // (and the user preset unchanged) when it is not.
    Status LoadUserPreset(const std::filesystem::path& fn);
    // Writes a valid preset as a user preset file.
    Status SavePresetToFile(const std::filesystem::path& fn, int presetId) const;

    // Reads the current ("Current" prefix) and user ("User") preset from the settings store; an
    // empty store (first start) gives the built-in preset for both, the user preset named
    // "Benutzerpreset: " / "User preset: ". `now` is the modification time of values without one.
    // A stored preset outside the ranges leaves a warning.
    void GetPresetIntern(const SettingsStore& store, TDateTime now);

    // Why files were left out of the list at the last scan, and stored presets that cannot be
    // used, for the log or the user.
    std::vector<std::string> warnings() const;
    // Writes both into the store (the caller saves the store).
    void SavePresetIntern(SettingsStore& store) const;

    const std::filesystem::path& GetPresetDir() const { return m_dirLaU; }
    const std::filesystem::path& GetStandardDir() const { return m_dirLa; }
    bool IsUserPreset(int presetId) const;

private:
    const TDZPreset* find(int presetId) const;
    TDZPreset* editable(int presetId);  // nullptr for the built-in preset and invalid ids

    std::vector<TDZPreset> m_aPreset;
    std::vector<std::string> m_scanWarnings;    // of the last ScanForData
    std::vector<std::string> m_storedWarnings;  // of the last GetPresetIntern
    std::filesystem::path m_dirLa;
    std::filesystem::path m_dirLaU;
    TDZPreset m_currentPreset;
    TDZPreset m_userPreset;
    const TDZPreset m_dinPreset;
    Result<PresetCipher> m_cipher;
};

}  // namespace dezimo
