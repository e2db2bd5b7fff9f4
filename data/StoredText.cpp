/*
 * Writes and reads length-prefixed UTF-16LE texts: readableText shortens a text to what a reader
 * accepts, and readStoredText reads the count and hands accepted ones to readUtf16Text.
 */
#include "data/StoredText.h"

#include "data/Utf16.h"

namespace dezimo {

std::string readableText(const std::string& utf8) {
    constexpr std::size_t kMaxUnits = kMaxStoredTextBytes / 2;
    if (utf16Length(utf8) <= kMaxUnits) {
        return utf8;
    }
    std::size_t units = 0;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[pos]);
        const std::size_t bytes = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // A four-byte sequence becomes a surrogate pair of two UTF-16 units; shorter ones take one
        // unit. Example: with 1249 units used, a four-byte character would reach 1251, so the text
        // ends before it.
        const std::size_t need = bytes == 4 ? 2 : 1;
        if (units + need > kMaxUnits) {
            break;
        }
        units += need;
        pos += bytes;
    }
    return utf8.substr(0, pos);
}

std::string readUtf16Text(ByteReader& in, std::int32_t byteCount, const char* what) {
    if (byteCount <= 0) {
        return {};
    }
    if (static_cast<std::size_t>(byteCount) > in.remaining()) {
        in.fail(std::string("the file ends inside ") + what);
        return {};
    }
    std::string bytes(static_cast<std::size_t>(byteCount), '\0');
    in.raw(bytes.data(), bytes.size());
    return trimBlanks(
        utf16ToUtf8(utf16FromLeBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())));
}

std::string readStoredText(ByteReader& in, const char* what) {
    const std::int32_t byteCount = in.i32();
    // A failed count read also gives an empty text.
    if (!in.ok() || byteCount < kMinStoredTextBytes || byteCount > kMaxStoredTextBytes) {
        return {};
    }
    return readUtf16Text(in, byteCount, what);
}

}  // namespace dezimo
