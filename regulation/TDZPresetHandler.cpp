/*
 * Keeps the built-in, user and current presets and the scanned list, and maps preset ids onto
 * them. find resolves -3, -2, -1 and list indexes for reading; editable does the same but has no
 * case for the built-in preset, and the getters and setters go through these two. ScanForData
 * rebuilds the list from both folders and collects why files were skipped. GetPresetIntern and
 * SavePresetIntern move the current and user preset between the settings store and the handler.
 * List ids are positions in the rebuilt list, so an id kept across a rescan may name another
 * preset.
 */
#include "regulation/TDZPresetHandler.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "regulation/PresetCheck.h"
#include "regulation/PresetFile.h"
#include "regulation/PresetStorage.h"
#include "texts/LevelNames.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

// Only A..Z are folded, so names with non-ASCII letters compare by their bytes.
std::string lowerAscii(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return s;
}

// The preset files of one folder whose extension passes the filter, sorted by name without
// regard to case (directory listings have no useful order of their own).
std::vector<std::filesystem::path> presetFilesIn(const std::filesystem::path& folder,
                                                 bool (*accept)(const std::filesystem::path&)) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // An error opening or stepping through the folder ends the loop with the files found so far,
    // so a missing folder gives none.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        // An entry whose type cannot be read counts as not a regular file and is left out.
        if (accept(it->path()) && it->is_regular_file(typeError)) {
            files.push_back(it->path());
        }
    }
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
        const std::string la = lowerAscii(a.filename().string());
        const std::string lb = lowerAscii(b.filename().string());
        // Names equal but for case fall back to the exact path comparison, so the order stays
        // total and the same from scan to scan.
        return la != lb ? la < lb : a.filename() < b.filename();
    });
    return files;
}

bool isAnyPresetFile(const std::filesystem::path& file) {
    return isUserPresetFile(file) || isStandardPresetFile(file);
}

std::string invalidPresetId(int presetId) {
    return "Invalid Preset Id: " + std::to_string(presetId);
}

}  // namespace

TDZPresetHandler::TDZPresetHandler(std::filesystem::path seachDir, std::filesystem::path userFileDir,
                                   const std::string& passPhrase)
    : m_dirLa(std::move(seachDir)),
      m_dirLaU(std::move(userFileDir)),
      m_currentPreset(dinPreset()),
      m_userPreset(dinPreset()),
      m_dinPreset(dinPreset()),
      m_cipher(PresetCipher::create(passPhrase)) {
    ScanForData();
}

bool TDZPresetHandler::ScanForData() {
    m_aPreset.clear();
    m_scanWarnings.clear();
    const PresetCipher* cipher = m_cipher.ok() ? &m_cipher.value() : nullptr;
    const auto add = [&](const std::filesystem::path& file, PresetIntegrity integrity) {
        Result<TDZPreset> preset = loadPresetFile(file, cipher, integrity);
        if (preset) {
            m_aPreset.push_back(std::move(preset).value());
        } else {
            m_scanWarnings.push_back("preset skipped: " + preset.error());
        }
    };
    // The standard folder holds the presets shipped with the program, exactly as shipped; the user
    // folder also lists imported standard presets, which the import copies there.
    for (const auto& file : presetFilesIn(m_dirLa, &isStandardPresetFile)) {
        // Standard folder files come first and are checked against the shipped digests, so ids
        // 0..k-1 are the standard presets in name order; user folder files follow unchecked.
        add(file, PresetIntegrity::kShipped);
    }
    for (const auto& file : presetFilesIn(m_dirLaU, &isAnyPresetFile)) {
        add(file, PresetIntegrity::kUnchecked);
    }
    // False when neither folder gave a sound preset; the three fixed ids still resolve either way.
    return !m_aPreset.empty();
}

int TDZPresetHandler::GetPresetCount() const {
    return static_cast<int>(m_aPreset.size());
}

bool TDZPresetHandler::IsValidId(int presetId) const {
    return find(presetId) != nullptr;
}

const TDZPreset* TDZPresetHandler::find(int presetId) const {
    switch (presetId) {
        case kPresetDin:
            return &m_dinPreset;
        case kPresetUser:
            return &m_userPreset;
        case kPresetCurrent:
            return &m_currentPreset;
        default:
            // Any other negative id, or one at or past the count, gives nullptr; with 5 listed
            // presets, ids 5 and -4 are invalid.
            return presetId >= 0 && presetId < GetPresetCount()
                       ? &m_aPreset[static_cast<std::size_t>(presetId)]
                       : nullptr;
    }
}

TDZPreset TDZPresetHandler::GetPreset(int presetId) const {
    const TDZPreset* p = find(presetId);
    // Invalid ids fall back to the built-in preset, so callers cannot tell that fallback from id
    // -3 without IsValidId.
    return p != nullptr ? *p : m_dinPreset;
}

TDZPreset* TDZPresetHandler::editable(int presetId) {
    switch (presetId) {
        case kPresetUser:
            return &m_userPreset;
        case kPresetCurrent:
            return &m_currentPreset;
        default:
            return presetId >= 0 && presetId < GetPresetCount()
                       ? &m_aPreset[static_cast<std::size_t>(presetId)]
                       : nullptr;
    }
}

void TDZPresetHandler::SetPreset(int presetId, const TDZPreset& newData) {
    if (TDZPreset* p = editable(presetId)) {
        *p = newData;
    }
}

void TDZPresetHandler::SetCurrent(int presetId) {
    // This uses find, not editable, so kPresetDin can become the current preset here.
    if (const TDZPreset* p = find(presetId)) {
        m_currentPreset = *p;
    }
}

void TDZPresetHandler::SetDinPreset(int presetId) {
    // Goes through SetPreset, so -3 and invalid ids are ignored.
    SetPreset(presetId, m_dinPreset);
}

std::string TDZPresetHandler::GetPresetText(int presetId, int laId) const {
    const TDZPreset* p = find(presetId);
    if (p == nullptr) {
        return invalidPresetId(presetId);
    }
    switch (laId) {
        case kLangGerman:
            return p->InfoD;
        case kLangEnglish:
            return p->InfoE;
        default:
            return "Invalid Language Id: " + std::to_string(laId);
    }
}

std::string TDZPresetHandler::GetVorschrift(int presetId) const {
    const TDZPreset* p = find(presetId);
    return p != nullptr ? p->vor : invalidPresetId(presetId);
}

std::string TDZPresetHandler::GetInfo(const TDZPreset& preset, int entryId) {
    if (entryId < 0 || entryId > 2) {
        return "Invalid Preset: " + std::to_string(entryId);
    }
    const TPresetMessung& m = preset.messungen[static_cast<std::size_t>(entryId)];
    switch (entryId) {
        case kSlotLeq:
            if (m.Dauer == kDauerWholeMeasurement) {
                return GetLeqName(m.Filter) + " " + GetText(kTextWholeMeasurement);
            }
            // Dauer counts seconds and the division truncates toward zero before abs, so 1800 and
            // -1800 both show 30min and 90 shows 1min; the sign picks fixed grid or moving window.
            return GetLeqName(m.Filter) + std::to_string(std::abs(m.Dauer / 60)) + "min " +
                   GetText(m.Dauer > 0 ? kTextFixedGrid : kTextMovingWindow);
        case kSlotLeqK:
            // llabs widens to long long before negating, so the most negative int still gives a
            // positive count.
            return GetLeqName(m.Filter) + std::to_string(std::llabs(m.Dauer)) + "s";
        default:
            return GetLevelName(m.Filter, m.Dauer);
    }
}

std::string TDZPresetHandler::GetInfoById(int presetId, int entryId) const {
    const TDZPreset* p = find(presetId);
    return p != nullptr ? GetInfo(*p, entryId) : "---";
}

Result<TDZPreset> TDZPresetHandler::LoadPreset(const std::filesystem::path& fn) const {
    return loadPresetFile(fn, m_cipher.ok() ? &m_cipher.value() : nullptr);
}

Status TDZPresetHandler::LoadUserPreset(const std::filesystem::path& fn) {
    std::error_code ec;
    // A missing file, or one whose existence cannot be checked, is no error and leaves the user
    // preset unchanged.
    if (!std::filesystem::exists(fn, ec)) {
        return {};
    }
    Result<TDZPreset> preset = LoadPreset(fn);
    if (!preset) {
        return Error{preset.error()};
    }
    m_userPreset = std::move(preset).value();
    return {};
}

Status TDZPresetHandler::SavePresetToFile(const std::filesystem::path& fn, int presetId) const {
    const TDZPreset* p = find(presetId);
    if (p == nullptr) {
        return Error{invalidPresetId(presetId)};
    }
    return savePresetFile(fn, *p);
}

void TDZPresetHandler::GetPresetIntern(const SettingsStore& store, TDateTime now) {
    m_storedWarnings.clear();
    // A non-empty store wins: both presets are taken even when out of range, and each one that
    // fails checkPreset adds one warning naming which preset and why.
    if (!store.isEmpty()) {
        m_currentPreset = readStoredPreset(store, kCurrentPresetPrefix, now);
        m_userPreset = readStoredPreset(store, kUserPresetPrefix, now);
        for (const auto& [preset, what] : {std::pair{&m_currentPreset, "the current preset"},
                                           std::pair{&m_userPreset, "the user preset"}}) {
            if (Status valid = checkPreset(*preset); !valid) {
                m_storedWarnings.push_back(std::string(what) +
                                           " of the settings cannot be used: " + valid.error());
            }
        }
        return;
    }
    // On first start the user copy of the built-in preset is renamed with the user preset text in
    // both languages.
    m_currentPreset = m_dinPreset;
    m_userPreset = m_dinPreset;
    m_userPreset.InfoD = GetTextLang(kTextUserPreset, kLangGerman);
    m_userPreset.InfoE = GetTextLang(kTextUserPreset, kLangEnglish);
}

void TDZPresetHandler::SavePresetIntern(SettingsStore& store) const {
    writeStoredPreset(store, kCurrentPresetPrefix, m_currentPreset);
    writeStoredPreset(store, kUserPresetPrefix, m_userPreset);
}

std::vector<std::string> TDZPresetHandler::warnings() const {
    // Scan warnings come first, then stored-preset warnings; each list is replaced only by its own
    // step, so rerunning one step keeps the other's warnings.
    std::vector<std::string> all = m_scanWarnings;
    all.insert(all.end(), m_storedWarnings.begin(), m_storedWarnings.end());
    return all;
}

bool TDZPresetHandler::IsUserPreset(int presetId) const {
    const TDZPreset* p = find(presetId);
    // Decided by the preset's own isUser flag, not by its id; false for invalid ids.
    return p != nullptr && p->isUser;
}

}  // namespace dezimo
