#pragma once
// Text conversions for the measurement files. In memory, texts are UTF-8 (`std::string`); on disk
// they are UTF-16LE (current files) or single-byte Windows-1252 (the short strings of old files).
// Pure functions, any thread.

#include <cstdint>
#include <string>
#include <string_view>

namespace dezimo {

// UTF-8 to UTF-16 code units. Invalid UTF-8 sequences become U+FFFD, so the result is always
// well-formed and nothing is silently dropped.
std::u16string utf8ToUtf16(std::string_view utf8);

// UTF-16 code units to UTF-8. An unpaired surrogate becomes U+FFFD.
std::string utf16ToUtf8(std::u16string_view utf16);

// Number of UTF-16 code units the UTF-8 text takes: the "characters" of the file format (a
// text on disk holds twice this many bytes).
std::size_t utf16Length(std::string_view utf8);

// Little-endian byte image of UTF-16 code units, and back (an odd trailing byte is ignored).
std::string utf16ToLeBytes(std::u16string_view utf16);
std::u16string utf16FromLeBytes(const std::uint8_t* bytes, std::size_t byteCount);

// The text without the characters of codes up to 32 (blanks and control characters) at both
// ends, as texts read from measurement files are kept.
std::string trimBlanks(std::string_view utf8);

// Single-byte Windows-1252 (the ANSI code page of the old files) to UTF-8. The five unassigned
// bytes 0x81, 0x8D, 0x8F, 0x90, 0x9D map to the C1 controls of the same value, as Windows does.
std::string windows1252ToUtf8(std::string_view bytes);

}  // namespace dezimo
