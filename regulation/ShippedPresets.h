#pragma once
// The standard presets shipped with this build, byte for byte: the build records the SHA-256 of
// every presets/*.dzl (regulation/ShippedPresetDigests.cmake writes the list into the build
// folder). A file of the standard preset folder is used only when its digest is the one recorded
// for its name, so that a damaged or altered file cannot change a regulation's limits unnoticed
// (a flipped bit in an enciphered file garbles a whole line, whose keys would take defaults).
// Any thread.

#include <span>
#include <string_view>

#include "common/Result.h"

namespace dezimo {

struct ShippedPresetDigest {
    std::string_view fileName;   // e.g. "WHO_2022.dzl"
    std::string_view sha256Hex;  // 64 lower-case hexadecimal digits
};

// The list the build recorded, sorted by file name.
std::span<const ShippedPresetDigest> shippedPresetDigests();

// OK when `bytes` are exactly the shipped content of the standard preset file `fileName`; the
// error says whether this build shipped no such file or the content differs.
Status checkShippedPreset(std::string_view fileName, std::string_view bytes);

}  // namespace dezimo
