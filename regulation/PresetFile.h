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
// (files from systems with either locale) and written with a point. A key that is missing takes
// its default (the built-in slot values, "DIN15905-5", "Deutsche Info", "Information in English
// Language", LastModDate -1, the flags on, endDirect off, 0 decimals, colour mode 1, not a user
// preset).
//
// A file is a preset only when it is sound throughout: no larger than kMaxPresetFileBytes, every
// line INI text, at least one key of the table, every key present a valid value of its type, and
// the values within the ranges of regulation/PresetCheck.h. A damaged, empty or binary file thus
// never becomes a preset with made-up values; the error says what is wrong with it. Pure
// functions of their inputs and files.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/Result.h"
#include "regulation/Preset.h"
#include "settings/IniDocument.h"

namespace dezimo {

class PresetCipher;

// Real presets are about 1 KB; larger files are refused before they are read.
inline constexpr std::uintmax_t kMaxPresetFileBytes = 64 * 1024;

// The INI text in a preset file's plain bytes (a byte order mark selects the encoding, see
// PresetText.h); an error names the first line that is not INI text.
Result<IniDocument> presetIni(std::string_view plainBytes);

// The preset an INI text describes, key by key with the defaults above; `endDirect` only while
// `offCheck` is off. `fn` stays empty and an unknown `lastModDate` negative. An error when no key
// of the table is present, when a key does not hold a valid value of its type, or when a value
// lies outside its range (checkPreset).
Result<TDZPreset> presetFromIni(const IniDocument& ini);

// presetIni and presetFromIni in one: the preset in the bytes of a user preset or the deciphered
// bytes of a standard preset. Also the entry point of the preset reader's fuzz target.
Result<TDZPreset> parsePresetText(std::string_view plainBytes);

// Writes every key of the preset into the INI text (keys of other names stay); line breaks in the
// names become blanks.
void presetToIni(const TDZPreset& preset, IniDocument& ini);

// The bytes of a preset file; a file that is not regular or larger than kMaxPresetFileBytes is
// refused unread.
Result<std::string> readPresetFileBytes(const std::filesystem::path& file);

enum class PresetIntegrity {
    kUnchecked,  // any sound file
    kShipped,    // a file of the standard preset folder: exactly as shipped (ShippedPresets.h)
};

// Reads a preset file. A file that does not exist or has neither extension (compared without
// case) gives the built-in preset. Any other file is read, checked for `integrity`, deciphered
// when it is a standard preset, and parsed (parsePresetText); a standard preset without a cipher
// cannot be read. `fn` becomes the file name; an unknown `lastModDate` becomes the file's
// modification time (local). The error names the file and what is wrong with it.
Result<TDZPreset> loadPresetFile(const std::filesystem::path& file, const PresetCipher* cipher,
                                 PresetIntegrity integrity = PresetIntegrity::kUnchecked);

// Writes the preset as a user preset file: an existing file's keys of other names stay and its
// byte order mark, if any, is kept. A preset whose file would not read back as a sound preset is
// refused with the reason. Atomic (the old file survives a failed write).
Status savePresetFile(const std::filesystem::path& file, const TDZPreset& preset);

// True for ".dzl" and ".dup" in any case.
bool isStandardPresetFile(const std::filesystem::path& file);
bool isUserPresetFile(const std::filesystem::path& file);

}  // namespace dezimo
