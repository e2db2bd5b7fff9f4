/*
 * Implements the little-endian writer and the bounds-checked reader declared alongside. ByteWriter
 * appends to one growing vector: numbers go through putLe, least significant byte first, and texts
 * through putText as a byte count followed by UTF-16LE. ByteReader moves m_pos forward in
 * sequential reads, each gated by take, while the At readers address fixed offsets through reach
 * and leave m_pos alone. Both gates refuse once m_error is set, so the first failure turns every
 * later read into a zero. extendedToDouble converts 80-bit extended values for extendedAt.
 */
#include "data/ByteStream.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "data/Utf16.h"

namespace dezimo {

// ---- ByteWriter ----

void ByteWriter::putLe(std::uint64_t v, int byteCount) {
    for (int k = 0; k < byteCount; ++k) {
        // Byte k carries bits 8k to 8k+7, so 0x11223344 with byteCount 4 appends 44 33 22 11; bits
        // above byteCount bytes are dropped.
        m_bytes.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
    }
}

void ByteWriter::putF64(double v) {
    // bit_cast keeps the IEEE-754 bit pattern, so the double is stored as its 8 raw bytes, least
    // significant first.
    putLe(std::bit_cast<std::uint64_t>(v), 8);
}

void ByteWriter::putRaw(const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    m_bytes.insert(m_bytes.end(), p, p + size);
}

std::size_t ByteWriter::putText(std::string_view utf8) {
    const std::string le = utf16ToLeBytes(utf8ToUtf16(utf8));
    // The count is in bytes, not characters: "Aé" becomes 41 00 E9 00 and is written as 4 followed
    // by those 4 bytes.
    putI32(static_cast<std::int32_t>(le.size()));
    putRaw(le.data(), le.size());
    return 4 + le.size();
}

// ---- ByteReader ----

void ByteReader::fail(const std::string& what) {
    // Only the first message is kept, so the error names where parsing first went wrong, not a
    // later consequence of it.
    if (m_error.empty()) {
        m_error = what;
    }
}

bool ByteReader::fits(std::int64_t count, std::size_t recordSize) const {
    if (count < 0) {
        return false;
    }
    // Dividing instead of multiplying keeps count * recordSize from overflowing: with 100 bytes
    // left and 12-byte records, counts up to 8 fit. A zero record size fits any non-negative
    // count.
    return recordSize == 0 || static_cast<std::uint64_t>(count) <= remaining() / recordSize;
}

bool ByteReader::take(std::size_t size, const char* what) {
    if (!ok()) {
        return false;
    }
    // Comparing with remaining() rather than adding size to m_pos cannot wrap around for huge
    // sizes.
    if (size > remaining()) {
        fail(std::string("the file ends inside ") + what);
        return false;
    }
    return true;
}

std::uint64_t ByteReader::leAt(std::size_t offset, int byteCount) const {
    std::uint64_t v = 0;
    // Walks from the highest byte down, shifting left, so bytes 44 33 22 11 give 0x11223344;
    // callers have checked the range with take or reach first.
    for (int k = byteCount - 1; k >= 0; --k) {
        v = (v << 8) | m_data[offset + k];
    }
    return v;
}

std::int32_t ByteReader::i32() {
    if (!take(4, "a number")) {
        return 0;
    }
    const auto v = static_cast<std::int32_t>(leAt(m_pos, 4));
    m_pos += 4;
    return v;
}

std::uint32_t ByteReader::u32() {
    // Reuses the checks of i32; the cast gives back the same 32 bits, so FF FF FF FF reads as
    // 4294967295 here and as -1 from i32.
    return static_cast<std::uint32_t>(i32());
}

std::int64_t ByteReader::i64() {
    if (!take(8, "a number")) {
        return 0;
    }
    const auto v = static_cast<std::int64_t>(leAt(m_pos, 8));
    m_pos += 8;
    return v;
}

double ByteReader::f64() {
    return std::bit_cast<double>(i64());
}

void ByteReader::raw(void* out, std::size_t size) {
    if (!take(size, "a record")) {
        // The destination is zeroed so a caller filling a struct never keeps stale bytes after a
        // short input.
        std::memset(out, 0, size);
        return;
    }
    std::memcpy(out, m_data + m_pos, size);
    m_pos += size;
}

ByteReader ByteReader::sub(std::size_t size, const char* what) {
    if (!take(size, what)) {
        // The empty sub-reader has nothing to read, so any read from it fails too, while this
        // reader already holds the error.
        return ByteReader(m_data, 0);
    }
    ByteReader r(m_data + m_pos, size);
    m_pos += size;
    return r;
}

std::string ByteReader::text(const char* what) {
    // Checking first records "ends before" with the text's name; the generic message from i32 is
    // then ignored because only the first failure is kept.
    if (ok() && remaining() < 4) {
        fail(std::string("the file ends before ") + what);
    }
    const std::int32_t byteCount = i32();
    if (!ok()) {
        return {};
    }
    // UTF-16 units are two bytes each, so an odd count cannot be a whole text.
    if (byteCount < 0 || byteCount % 2 != 0) {
        fail(std::string("the length of ") + what + " is invalid (" + std::to_string(byteCount) + ")");
        return {};
    }
    if (static_cast<std::size_t>(byteCount) > remaining()) {
        fail(std::string("the file ends inside ") + what);
        return {};
    }
    const std::u16string units = utf16FromLeBytes(m_data + m_pos, static_cast<std::size_t>(byteCount));
    m_pos += static_cast<std::size_t>(byteCount);
    return trimBlanks(utf16ToUtf8(units));
}

bool ByteReader::reach(std::size_t offset, std::size_t size) {
    if (!ok()) {
        return false;
    }
    // Written as size > m_size - offset so that offset + size cannot overflow; the offset counts
    // from the start of the input, not from m_pos.
    if (offset > m_size || size > m_size - offset) {
        fail("a field lies outside the header");
        return false;
    }
    return true;
}

std::int32_t ByteReader::i32At(std::size_t offset) {
    return reach(offset, 4) ? static_cast<std::int32_t>(leAt(offset, 4)) : 0;
}

std::int64_t ByteReader::i64At(std::size_t offset) {
    return reach(offset, 8) ? static_cast<std::int64_t>(leAt(offset, 8)) : 0;
}

double ByteReader::f64At(std::size_t offset) {
    return std::bit_cast<double>(i64At(offset));
}

double ByteReader::extendedAt(std::size_t offset) {
    return reach(offset, 10) ? extendedToDouble(m_data + offset) : 0.0;
}

std::string ByteReader::shortStringAt(std::size_t offset, std::size_t areaSize) {
    if (areaSize == 0 || !reach(offset, areaSize)) {
        return {};
    }
    // The length byte is capped at areaSize - 1: with areaSize 21 and a length byte of 255, only
    // the 20 bytes inside the area are read.
    const std::size_t length = std::min<std::size_t>(m_data[offset], areaSize - 1);
    return std::string(reinterpret_cast<const char*>(m_data + offset + 1), length);
}

double extendedToDouble(const std::uint8_t bytes[10]) {
    std::uint64_t significand = 0;
    for (int k = 7; k >= 0; --k) {
        significand = (significand << 8) | bytes[k];
    }
    // Bytes 8 and 9 hold the sign bit and the 15-bit biased exponent.
    const int signExp = bytes[8] | (bytes[9] << 8);
    const bool negative = (signExp & 0x8000) != 0;
    const int exponent = signExp & 0x7FFF;
    double magnitude;
    if (exponent == 0x7FFF) {
        // Infinity when the fraction below the integer bit is zero, NaN otherwise.
        magnitude = (significand << 1) == 0 ? std::numeric_limits<double>::infinity()
                                            : std::numeric_limits<double>::quiet_NaN();
    } else {
        // value = significand * 2^(exponent - 16383 - 63); a zero exponent is denormal (-16382).
        const int e = (exponent == 0 ? 1 : exponent) - 16383 - 63;
        // Example: 1.0 is stored as significand 2^63 with exponent 16383, giving 2^63 * 2^(16383 -
        // 16383 - 63) = 1. The significand is rounded to 53 bits, and ldexp gives infinity or zero
        // for exponents beyond the range of double.
        magnitude = std::ldexp(static_cast<double>(significand), e);
    }
    return negative ? -magnitude : magnitude;
}

}  // namespace dezimo
