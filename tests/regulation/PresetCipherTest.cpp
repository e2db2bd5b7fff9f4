/*
 * Tests the preset cipher that is built on libgcrypt. Its key is the original Tiger digest
 * (GCRY_MD_TIGER1) of the UTF-16LE bytes of the pass phrase. Encipher and decipher keep the exact
 * input length, so a tail shorter than one 8-byte block still round-trips. Fixed reference outputs
 * pin both the digest and a ciphertext. A successful PresetCipher::create initialises libgcrypt
 * before any direct gcry_md_hash_buffer call, and cipherFor turns a failed create into a test
 * failure.
 */
#include <gcrypt.h>
#include <gtest/gtest.h>

#include <cstring>

#include "regulation/PresetCipher.h"
#include "regulation/PresetText.h"

namespace dezimo {
namespace {

// Writes lower-case hex for each byte, high nibble first, so a byte 0xA3 becomes "a3". The cast to
// unsigned char keeps bytes above 0x7F from producing negative indexes into kDigits.
std::string hex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (const char c : bytes) {
        out += kDigits[static_cast<unsigned char>(c) >> 4];
        out += kDigits[static_cast<unsigned char>(c) & 0x0F];
    }
    return out;
}

std::string hex(const std::array<std::uint8_t, PresetCipher::kKeySize>& key) {
    return hex(std::string_view(reinterpret_cast<const char*>(key.data()), key.size()));
}

// Returns the cipher from create and records a test failure when create does not report ok.
PresetCipher cipherFor(std::string_view passPhrase) {
    auto cipher = PresetCipher::create(passPhrase);
    EXPECT_TRUE(cipher.ok());
    return cipher.value();
}

// The original Tiger (padding byte 0x01) is GCRY_MD_TIGER1; GCRY_MD_TIGER is a byte-swapped
// variant. Reference digests from the Tiger authors' test vectors.
TEST(PresetCipher, TigerIsTheOriginalTiger) {
    ASSERT_TRUE(PresetCipher::create("x").ok());  // initialises libgcrypt
    const struct {
        const char* message;
        const char* digest;
    } vectors[] = {
        {"", "3293ac630c13f0245f92bbb1766e16167a4e58492dde73f3"},
        {"abc", "2aab1484e8c158f2bfb8c5ff41b57a525129131c957b5f93"},
    };
    for (const auto& v : vectors) {
        std::array<std::uint8_t, 24> digest{};
        gcry_md_hash_buffer(GCRY_MD_TIGER1, digest.data(), v.message, std::strlen(v.message));
        EXPECT_EQ(hex(digest), v.digest) << v.message;
    }
}

TEST(PresetCipher, KeyIsTheTigerDigestOfTheUtf16LeBytesOfThePassPhrase) {
    // The explicit length of 10 keeps the embedded NUL bytes, which would otherwise end the
    // string. The literals are split so that "\0" followed by "3" is not read as the octal escape
    // "\03".
    const std::string utf16 = std::string("D\0" "3\0" "z\0" "!\0" "m\0", 10);
    EXPECT_EQ(utf16LeFromUtf8("D3z!m"), utf16);
    std::array<std::uint8_t, 24> digest{};
    gcry_md_hash_buffer(GCRY_MD_TIGER1, digest.data(), utf16.data(), utf16.size());
    EXPECT_EQ(PresetCipher::keyFor("D3z!m"), digest);
    EXPECT_EQ(hex(digest), "688136c830a05fdd98e7e67613fcf15d3d2519dd025c7a4c");
}

// Reference ciphertext computed with an independent Blowfish (Python "cryptography") in CBC mode
// with the chaining value E(0) and the tail combined with E(last cipher block).
TEST(PresetCipher, MatchesAnIndependentlyComputedCiphertext) {
    // The input is 21 bytes (7 plus 14), so the expected ciphertext is also 21 bytes, or 42 hex
    // digits.
    const std::string plain = "[Info]\nInfoD=Schweiz\n";  // two blocks and a tail of five bytes
    const PresetCipher cipher = cipherFor("D3z!m");
    EXPECT_EQ(hex(cipher.encipher(plain)), "d0b5134447f0b2859ea0bdc365d6908d29ece93483");
    EXPECT_EQ(cipher.decipher(cipher.encipher(plain)), plain);
}

TEST(PresetCipher, EveryLengthRoundTripsAndTheLengthIsKept) {
    const PresetCipher cipher = cipherFor("D3z!m");
    std::string plain;
    // Lengths 0 to 41 cover the empty input, inputs shorter than one block, exact multiples of 8,
    // and every tail length from 1 to 7 several times. From length 8 on, the first block must
    // actually change.
    for (std::size_t length = 0; length <= 41; ++length) {
        const std::string enciphered = cipher.encipher(plain);
        EXPECT_EQ(enciphered.size(), plain.size());
        EXPECT_EQ(cipher.decipher(enciphered), plain) << length;
        if (length >= 8) {
            EXPECT_NE(enciphered.substr(0, 8), plain.substr(0, 8));
        }
        plain += static_cast<char>('a' + length % 26);
    }
}

TEST(PresetCipher, AnotherPassPhraseReadsGarbageAndAnEmptyOneIsRefused) {
    const std::string plain = "[Messung 1]\nRot=100\n";
    const std::string enciphered = cipherFor("D3z!m").encipher(plain);
    // A pass phrase that differs in one character gives a different key, so deciphering does not
    // restore the plaintext.
    EXPECT_NE(cipherFor("D3z!n").decipher(enciphered), plain);
    EXPECT_FALSE(PresetCipher::create("").ok());
}

}  // namespace
}  // namespace dezimo
