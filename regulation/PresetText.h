#pragma once
// The text inside a preset file. A leading byte order mark selects UTF-8, UTF-16LE or UTF-16BE;
// without one the text is UTF-8 when it is valid UTF-8 and Windows-1252 otherwise (files written
// by Windows systems with a Western code page). Everything is handed on as UTF-8. Pure functions.

#include <string>
#include <string_view>

namespace dezimo {

enum class PresetTextEncoding { Utf8, Utf8WithBom, Utf16LeWithBom, Utf16BeWithBom, Windows1252 };

struct PresetText {
    std::string utf8;
    PresetTextEncoding encoding = PresetTextEncoding::Utf8;
};

PresetText decodePresetText(std::string_view bytes);

// Encodes UTF-8 text for a file. A file read with a byte order mark keeps its encoding; any other
// file is written as UTF-8 without a mark.
std::string encodePresetText(std::string_view utf8, PresetTextEncoding encoding);

// UTF-16LE bytes of UTF-8 text (invalid sequences become U+FFFD).
std::string utf16LeFromUtf8(std::string_view utf8);

}  // namespace dezimo
