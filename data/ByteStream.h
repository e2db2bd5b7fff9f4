#pragma once
// Little-endian reading and writing of file images in memory.
//
// `ByteReader` treats its input as untrusted: every read checks the bytes that remain, and the
// first failure sticks (later reads give zeros and change nothing), so a parser can read a group
// of fields and test `ok()` once. Counts read from a file must be checked with `fits` before
// anything is allocated for them. Not thread-safe; one reader per parse.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dezimo {

using Bytes = std::vector<std::uint8_t>;

class ByteWriter {
public:
    void putI32(std::int32_t v) { putLe(static_cast<std::uint32_t>(v), 4); }
    void putU32(std::uint32_t v) { putLe(v, 4); }
    void putI64(std::int64_t v) { putLe(static_cast<std::uint64_t>(v), 8); }
    void putF64(double v);
    void putRaw(const void* data, std::size_t size);
    // A text: Integer byte count L, then L bytes of UTF-16LE (the UTF-8 text converted).
    // Returns the bytes written (4 + L).
    std::size_t putText(std::string_view utf8);

    std::size_t size() const { return m_bytes.size(); }
    const Bytes& bytes() const { return m_bytes; }
    Bytes take() { return std::move(m_bytes); }

private:
    void putLe(std::uint64_t v, int byteCount);
    Bytes m_bytes;
};

class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    explicit ByteReader(const Bytes& bytes) : ByteReader(bytes.data(), bytes.size()) {}

    bool ok() const { return m_error.empty(); }
    const std::string& error() const { return m_error; }
    // Records the first failure; `what` names the part of the file that could not be read.
    void fail(const std::string& what);

    std::size_t position() const { return m_pos; }
    std::size_t remaining() const { return m_size - m_pos; }
    bool atEnd() const { return m_pos >= m_size; }

    // True when count records of recordSize bytes lie in the rest of the input (no overflow).
    bool fits(std::int64_t count, std::size_t recordSize) const;

    std::int32_t i32();
    std::uint32_t u32();
    std::int64_t i64();
    double f64();
    // Copies size bytes to out; zeros when they are not there.
    void raw(void* out, std::size_t size);
    // The next size bytes as a sub-reader for fixed layouts (empty when they are not there).
    ByteReader sub(std::size_t size, const char* what);

    // A text as the current files store it (Integer byte count, UTF-16LE) with the characters
    // up to code 32 removed at both ends. Fails on a negative or odd count and on a count
    // larger than the rest of the input.
    std::string text(const char* what);

    // Fields of a fixed layout by offset from the start of the input (old headers and records).
    std::int32_t i32At(std::size_t offset);
    std::int64_t i64At(std::size_t offset);
    double f64At(std::size_t offset);
    // An 80-bit x87 extended value, converted to double.
    double extendedAt(std::size_t offset);
    // A short string: one length byte and up to areaSize - 1 single-byte characters, as raw bytes.
    std::string shortStringAt(std::size_t offset, std::size_t areaSize);

private:
    bool take(std::size_t size, const char* what);
    bool reach(std::size_t offset, std::size_t size);
    std::uint64_t leAt(std::size_t offset, int byteCount) const;

    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
    std::string m_error;
};

// An 80-bit x87 extended value (little-endian: 8 bytes significand with explicit integer bit,
// then sign and 15-bit exponent) as double; rounds to nearest, keeps infinities and NaN.
double extendedToDouble(const std::uint8_t bytes[10]);

}  // namespace dezimo
