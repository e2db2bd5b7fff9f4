#pragma once
// The current and the user preset in the settings store: value names are the prefix ("Current"
// or "User") followed by the slot number and "ART", "Filter", "Dauer", "Ge", "Ro", "S", or by
// "Vor", "infoD", "infoE", "KalNach", "KalAb", "NaKoS", "CheckH", "EndDirect", "LastModDate",
// "LeqK", "LeqColorMode". `isUser` and `fn` are not stored; a preset read back is a user preset.
// User-interface thread (the store is not thread-safe).

#include <string_view>

#include "common/DateTime.h"
#include "regulation/Preset.h"
#include "settings/SettingsStore.h"

namespace dezimo {

inline constexpr std::string_view kCurrentPresetPrefix = "Current";
inline constexpr std::string_view kUserPresetPrefix = "User";

// Reads one preset; a missing value takes the slot default or: "Vor" text 826 in the current
// language, "infoD"/"infoE" text 826 in German/English, flags on, endDirect off, 0 decimals, colour
// mode 1, "LastModDate" = now. `endDirect` only while `offCheck` is off. A stored number that
// cannot be read gives a value that checkPreset refuses, never the default.
TDZPreset readStoredPreset(const SettingsStore& store, std::string_view prefix, TDateTime now);
void writeStoredPreset(SettingsStore& store, std::string_view prefix, const TDZPreset& preset);

}  // namespace dezimo
