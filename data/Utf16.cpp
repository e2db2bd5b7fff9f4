/*
 * Converts text between UTF-8, UTF-16 code units, little-endian UTF-16 byte pairs and
 * Windows-1252, and trims blanks. UTF-8 input is read one code point at a time through decodeUtf8,
 * which turns each malformed byte into U+FFFD. UTF-8 output is produced through appendUtf8.
 * Supplementary code points are split into surrogate pairs on the way to UTF-16 and joined again
 * on the way back. The functions hold no shared state.
 */
#include "data/Utf16.h"

#include <array>

namespace dezimo {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point starting at utf8[i] and advances i. Rejects overlong forms,
// surrogates and values above U+10FFFF; a rejected sequence consumes one byte.
char32_t decodeUtf8(std::string_view utf8, std::size_t& i) {
    const auto byteAt = [&](std::size_t k) { return static_cast<unsigned char>(utf8[k]); };
    const unsigned char lead = byteAt(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    // `minimum` is the smallest value that needs this sequence length, so an overlong form fails;
    // C0 80 decodes to 0, which is below 0x80, and becomes U+FFFD.
    int extra = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
        minimum = 0x10000;
    } else {
        ++i;
        return kReplacement;
    }
    // The bytes at i + 1 through i + extra must exist. A sequence cut short at the end consumes
    // one byte, and each remaining continuation byte then becomes its own U+FFFD.
    if (i + extra >= utf8.size()) {
        ++i;
        return kReplacement;
    }
    for (int k = 1; k <= extra; ++k) {
        const unsigned char c = byteAt(i + k);
        if ((c & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += extra + 1;
    return cp;
}

// Uses one to four bytes by range; U+20AC becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Windows-1252 bytes 0x80..0x9F; the unassigned ones keep their C1 value.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

std::u16string utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const char32_t cp = decodeUtf8(utf8, i);
        // U+1F600 gives v = 0xF600, which splits into D83D and DE00.
        if (cp >= 0x10000) {
            const char32_t v = cp - 0x10000;
            out += static_cast<char16_t>(0xD800 + (v >> 10));
            out += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char16_t u = utf16[i];
        // A high surrogate followed by a low one is joined into one code point; any surrogate left
        // unpaired becomes U+FFFD.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(utf16[i + 1]) - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

// Counts UTF-16 code units, so a supplementary code point counts 2 and each malformed byte counts
// 1.
std::size_t utf16Length(std::string_view utf8) {
    return utf8ToUtf16(utf8).size();
}

std::string utf16ToLeBytes(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size() * 2);
    for (const char16_t u : utf16) {
        // Low byte first.
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    }
    return out;
}

std::u16string utf16FromLeBytes(const std::uint8_t* bytes, std::size_t byteCount) {
    // An odd byteCount leaves its last byte unread.
    std::u16string out(byteCount / 2, u'\0');
    for (std::size_t k = 0; k < out.size(); ++k) {
        out[k] = static_cast<char16_t>(bytes[2 * k] | (bytes[2 * k + 1] << 8));
    }
    return out;
}

std::string trimBlanks(std::string_view utf8) {
    // In UTF-8 the code points up to 32 are single bytes that occur nowhere else.
    const auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    std::size_t first = 0;
    std::size_t last = utf8.size();
    // Every byte up to 32 is trimmed, control characters included; an input made only of such
    // bytes gives an empty string.
    while (first < last && isBlank(utf8[first])) {
        ++first;
    }
    while (last > first && isBlank(utf8[last - 1])) {
        --last;
    }
    return std::string(utf8.substr(first, last - first));
}

std::string windows1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // Only bytes 0x80 to 0x9F go through the table; all other bytes keep their value as the
        // code point.
        appendUtf8(out, (b >= 0x80 && b <= 0x9F) ? kCp1252High[b - 0x80] : char32_t(b));
    }
    return out;
}

}  // namespace dezimo
