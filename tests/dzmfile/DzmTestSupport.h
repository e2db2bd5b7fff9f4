#pragma once
// Helpers of the measurement file tests: little-endian byte images built by hand (by offset or
// appended), and a temporary folder.

#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace dezimo::test {

using ByteVector = std::vector<std::uint8_t>;

// A byte image written field by field: fixed areas by offset, variable parts appended.
class HandImage {
public:
    explicit HandImage(std::size_t size = 0) : m_bytes(size, 0) {}

    HandImage& i32At(std::size_t offset, std::int32_t v) {
        return leAt(offset, static_cast<std::uint32_t>(v), 4);
    }
    HandImage& i64At(std::size_t offset, std::int64_t v) {
        return leAt(offset, static_cast<std::uint64_t>(v), 8);
    }
    HandImage& f64At(std::size_t offset, double v) {
        return leAt(offset, std::bit_cast<std::uint64_t>(v), 8);
    }
    // 80-bit x87 extended of a value that a double holds exactly (normal numbers only).
    HandImage& extendedAt(std::size_t offset, double v) {
        const auto bits = std::bit_cast<std::uint64_t>(v);
        const int exponent = static_cast<int>((bits >> 52) & 0x7FF);
        const std::uint64_t significand = v == 0.0 ? 0 : ((bits & ((1ULL << 52) - 1)) | (1ULL << 52)) << 11;
        const int exp80 = v == 0.0 ? 0 : exponent - 1023 + 16383;
        leAt(offset, significand, 8);
        return leAt(offset + 8, static_cast<std::uint64_t>(exp80 | ((bits >> 63) << 15)), 2);
    }
    // A short string: length byte, then the bytes as given.
    HandImage& shortStringAt(std::size_t offset, const std::string& bytes) {
        m_bytes.at(offset) = static_cast<std::uint8_t>(bytes.size());
        for (std::size_t k = 0; k < bytes.size(); ++k) {
            m_bytes.at(offset + 1 + k) = static_cast<std::uint8_t>(bytes[k]);
        }
        return *this;
    }
    HandImage& byteAt(std::size_t offset, std::uint8_t b) {
        m_bytes.at(offset) = b;
        return *this;
    }

    HandImage& i32(std::int32_t v) { return grow(4).i32At(m_bytes.size() - 4, v); }
    HandImage& i64(std::int64_t v) { return grow(8).i64At(m_bytes.size() - 8, v); }
    HandImage& f64(double v) { return grow(8).f64At(m_bytes.size() - 8, v); }
    // A text: Integer byte count, then UTF-16LE code units given explicitly.
    HandImage& text(const std::u16string& units) {
        i32(static_cast<std::int32_t>(units.size() * 2));
        for (const char16_t u : units) {
            m_bytes.push_back(static_cast<std::uint8_t>(u & 0xFF));
            m_bytes.push_back(static_cast<std::uint8_t>(u >> 8));
        }
        return *this;
    }
    HandImage& append(const ByteVector& bytes) {
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    HandImage& append(const HandImage& other) { return append(other.bytes()); }

    const ByteVector& bytes() const { return m_bytes; }
    std::size_t size() const { return m_bytes.size(); }

private:
    HandImage& grow(std::size_t n) {
        m_bytes.resize(m_bytes.size() + n, 0);
        return *this;
    }
    HandImage& leAt(std::size_t offset, std::uint64_t v, int n) {
        for (int k = 0; k < n; ++k) {
            m_bytes.at(offset + k) = static_cast<std::uint8_t>(v >> (8 * k));
        }
        return *this;
    }
    ByteVector m_bytes;
};

// Index and value of the first differing byte, for readable failures of byte comparisons.
inline std::string firstDifference(const ByteVector& actual, const ByteVector& expected) {
    for (std::size_t k = 0; k < std::min(actual.size(), expected.size()); ++k) {
        if (actual[k] != expected[k]) {
            return "first difference at byte " + std::to_string(k) + ": " + std::to_string(actual[k]) +
                   " instead of " + std::to_string(expected[k]);
        }
    }
    return "sizes " + std::to_string(actual.size()) + " and " + std::to_string(expected.size());
}

inline ByteVector readFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return ByteVector(std::istreambuf_iterator<char>(in), {});
}

inline void writeFileBytes(const std::filesystem::path& path, const ByteVector& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A fresh folder under the system's temporary folder, removed with its content at the end.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "dzmfile-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(m_path, ec);
    }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

}  // namespace dezimo::test
