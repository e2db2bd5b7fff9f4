/*
 * Converts preset file bytes to UTF-8 and back. decodePresetText picks the encoding from a byte
 * order mark or from UTF-8 validity and records it. encodePresetText uses that recorded encoding,
 * so a file with a mark is written back in its own encoding. The helpers decode one code point at
 * a time from UTF-8 or UTF-16 and append UTF-8 or UTF-16 output. Every invalid sequence and
 * unpaired surrogate becomes U+FFFD, so decoding never fails.
 */
#include "regulation/PresetText.h"

#include <array>
#include <cstdint>

#include "settings/IniDocument.h"

namespace dezimo {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Windows-1252 code points of the bytes 0x80..0x9F; the five undefined ones map to U+FFFD.
constexpr std::array<char32_t, 32> kWindows1252High = {
    0x20AC, kReplacement, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, kReplacement, 0x017D, kReplacement, kReplacement, 0x2018, 0x2019, 0x201C, 0x201D,
    0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, kReplacement, 0x017E, 0x0178};

// Writes 1 to 4 bytes according to the range of the code point; for example, 0xE9 lies below 0x800
// and becomes 0xC3 0xA9.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes one code point at pos and advances pos; U+FFFD for an invalid sequence.
char32_t nextCodePoint(std::string_view s, std::size_t& pos) {
    const auto c = static_cast<unsigned char>(s[pos++]);
    if (c < 0x80) {
        return c;
    }
    // The class of the leading byte gives the number of continuation bytes. A stray continuation
    // byte, or a byte from 0xF8 up, has no class and yields U+FFFD with `pos` just past that one
    // byte.
    const int follow = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (follow < 0 || pos + static_cast<std::size_t>(follow) > s.size()) {
        return kReplacement;
    }
    // `0x3F >> follow` keeps the payload bits of the leading byte: 5 for two-byte, 4 for
    // three-byte and 3 for four-byte sequences.
    char32_t code = c & (0x3F >> follow);
    for (int k = 0; k < follow; ++k) {
        const auto f = static_cast<unsigned char>(s[pos]);
        if ((f & 0xC0) != 0x80) {
            // `pos` stops at the bad byte, so that byte is decoded afresh as the start of the next
            // code point.
            return kReplacement;
        }
        code = (code << 6) | (f & 0x3F);
        ++pos;
    }
    return code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) ? kReplacement : code;
}

std::string utf8FromUtf16(std::string_view bytes, bool bigEndian) {
    std::string out;
    const auto unit = [&](std::size_t i) -> char32_t {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? (a << 8) | b : (b << 8) | a;
    };
    // The loop steps over whole 16-bit units; the pair D83D DE00 combines into 0x10000 + (0x3D <<
    // 10) + 0x200 = 0x1F600.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        char32_t c = unit(i);
        // A high surrogate combines only when a full further unit follows and that unit is a low
        // surrogate. Otherwise the high surrogate becomes U+FFFD, as a lone low surrogate does.
        if (c >= 0xD800 && c <= 0xDBFF && i + 3 < bytes.size()) {
            const char32_t low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        appendUtf8(out, (c >= 0xD800 && c <= 0xDFFF) ? kReplacement : c);
    }
    return out;
}

std::string utf16FromUtf8(std::string_view utf8, bool bigEndian) {
    std::string out;
    const auto put = [&](char32_t u) {
        const char hi = static_cast<char>(u >> 8);
        const char lo = static_cast<char>(u & 0xFF);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    };
    for (std::size_t pos = 0; pos < utf8.size();) {
        const char32_t c = nextCodePoint(utf8, pos);
        // Code points above 16 bits are split into a surrogate pair, so 0x1F600 becomes D83D and
        // DE00. The U+FFFD produced for an invalid sequence fits in one unit.
        if (c >= 0x10000) {
            put(0xD800 + ((c - 0x10000) >> 10));
            put(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            put(c);
        }
    }
    return out;
}

std::string utf8FromWindows1252(std::string_view bytes) {
    std::string out;
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        // Only 0x80..0x9F need the table; every other byte equals its code point, so 0xE4 becomes
        // U+00E4.
        appendUtf8(out, b >= 0x80 && b <= 0x9F ? kWindows1252High[b - 0x80] : char32_t{b});
    }
    return out;
}

}  // namespace

PresetText decodePresetText(std::string_view bytes) {
    // The marks are tested first and stripped from the text. Only without a mark does validity
    // decide between UTF-8 and Windows-1252, and Windows-1252 accepts any byte sequence.
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        return {std::string(bytes.substr(3)), PresetTextEncoding::Utf8WithBom};
    }
    if (bytes.starts_with("\xFF\xFE")) {
        return {utf8FromUtf16(bytes.substr(2), false), PresetTextEncoding::Utf16LeWithBom};
    }
    if (bytes.starts_with("\xFE\xFF")) {
        return {utf8FromUtf16(bytes.substr(2), true), PresetTextEncoding::Utf16BeWithBom};
    }
    if (isValidUtf8(bytes)) {
        return {std::string(bytes), PresetTextEncoding::Utf8};
    }
    return {utf8FromWindows1252(bytes), PresetTextEncoding::Windows1252};
}

std::string encodePresetText(std::string_view utf8, PresetTextEncoding encoding) {
    switch (encoding) {
        case PresetTextEncoding::Utf8WithBom: return "\xEF\xBB\xBF" + std::string(utf8);
        case PresetTextEncoding::Utf16LeWithBom: return "\xFF\xFE" + utf16FromUtf8(utf8, false);
        case PresetTextEncoding::Utf16BeWithBom: return "\xFE\xFF" + utf16FromUtf8(utf8, true);
        case PresetTextEncoding::Utf8:
        // Both are written as plain UTF-8, so a Windows-1252 file turns into UTF-8 when it is
        // saved.
        case PresetTextEncoding::Windows1252: break;
    }
    return std::string(utf8);
}

std::string utf16LeFromUtf8(std::string_view utf8) { return utf16FromUtf8(utf8, false); }

}  // namespace dezimo
