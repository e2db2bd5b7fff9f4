#pragma once
// Preset files: standard presets (.dzl, enciphered, see PresetCipher.h) and user presets (.dup,
// plain), both holding the same INI text:
//
//   [Messung 1..3]  ART, Filter, Dauer, Gelb, Rot, Status   (slot values)
//   [Info]          Vorschrift, InfoD, InfoE, LastModDate (days since 1899-12-30)
//   [Kalibrierung]  Nach (offCheck), Ab (kalAb)      [Ende] EndDirect
//   [Nachkomma]     Stellen                          [Headroom] Check
//   [LeqK]          Link                             [Leq] ColorMode
//   [User]          Preset (1 in files written here)
//
// Booleans are "1"/"0". Numbers with a fraction are read with a decimal point or a decimal comma
// (files from systems with either locale) and written with a point. A key that is missing or not a
// valid number for its type takes its default (the built-in slot values, "DIN15905-5",
// "Deutsche Info", "Information in English Language", LastModDate -1, the flags on, endDirect
// off, 0 decimals, colour mode 1, not a user preset). Pure functions of their inputs and files.

#include <filesystem>
#include <string>

#include "common/Result.h"
#include "regulation/Preset.h"
#include "settings/IniDocument.h"

namespace dezimo {

class PresetCipher;

// The preset described by INI text, key by key with the defaults above; `endDirect` only while
// `offCheck` is off. `fn` stays empty.
TDZPreset presetFromIni(const IniDocument& ini);

// Writes every key of the preset into the INI text (keys of other names stay).
void presetToIni(const TDZPreset& preset, IniDocument& ini);

// Reads a preset file. A file that does not exist or has neither extension (compared without
// case) gives the built-in preset; a file that cannot be read or deciphered into INI text gives
// the defaults of every key, as does a standard preset without a cipher. `fn` becomes the file
// name; an unknown `lastModDate` becomes the file's modification time (local).
TDZPreset loadPresetFile(const std::filesystem::path& file, const PresetCipher* cipher);

// Writes the preset as a user preset file: an existing file's keys of other names stay and its
// byte order mark, if any, is kept. Atomic (the old file survives a failed write).
Status savePresetFile(const std::filesystem::path& file, const TDZPreset& preset);

// True for ".dzl" and ".dup" in any case.
bool isStandardPresetFile(const std::filesystem::path& file);
bool isUserPresetFile(const std::filesystem::path& file);

}  // namespace dezimo
