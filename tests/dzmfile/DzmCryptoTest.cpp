// Known-answer tests of the file encryption: Tiger against the published test vectors of its
// authors, AES-192 against FIPS-197 and NIST SP 800-38A, the tail of the chaining mode and a
// whole encrypted file against bytes computed independently with OpenSSL's command-line tool
// (aes-192-ecb / aes-192-cbc / aes-192-cfb).

#include <gtest/gtest.h>

#include <string>

#include "data/DzmCrypto.h"

namespace dezimo {
namespace {

Bytes fromHex(const std::string& hex) {
    Bytes out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        out.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return out;
}

template <typename Container>
std::string toHex(const Container& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (const std::uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

template <typename Array>
Array arrayFromHex(const std::string& hex) {
    Array a{};
    const Bytes b = fromHex(hex);
    std::copy(b.begin(), b.end(), a.begin());
    return a;
}

TEST(TigerHash, PublishedVectorsOfTheFirstDefinition) {
    const struct {
        std::string message, digest;
    } cases[] = {
        {"", "3293ac630c13f0245f92bbb1766e16167a4e58492dde73f3"},
        {"abc", "2aab1484e8c158f2bfb8c5ff41b57a525129131c957b5f93"},
        {"Tiger", "dd00230799f5009fec6debc838bb6a27df2b9d6f110c7937"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "0f7bf9a19b9c58f2b7610df7e84f0ac3a71c631e7b53f78e"},
        {"The quick brown fox jumps over the lazy dog", "6d12a41e72e644f017b6f0e2f7b44c6285f06dd5d2c5b075"},
    };
    for (const auto& c : cases) {
        Result<TigerDigest> d =
            tigerHash(reinterpret_cast<const std::uint8_t*>(c.message.data()), c.message.size());
        ASSERT_TRUE(d.ok()) << d.error();
        EXPECT_EQ(toHex(d.value()), c.digest) << '"' << c.message << '"';
    }
}

TEST(FileKey, IsTigerOfTheUtf16PrefixAndPassword) {
    // Tiger of the UTF-16LE bytes of "Kd4Vp61wq*geheim" (converted with iconv, hashed apart).
    Result<FileKey> key = deriveFileKey("geheim");
    ASSERT_TRUE(key.ok());
    EXPECT_EQ(toHex(key.value()), "bf06af005aca8b686e2a6b3bed14745386a44018dd3bf07b");
}

TEST(ChainedAes192, WholeBlocksAreCbc) {
    // NIST SP 800-38A, F.2.3 CBC-AES192.Encrypt.
    const FileKey key = arrayFromHex<FileKey>("8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b");
    const CipherBlock iv = arrayFromHex<CipherBlock>("000102030405060708090a0b0c0d0e0f");
    const std::string plain =
        "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
        "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710";
    const std::string cipher =
        "4f021db243bc633d7178183a9fa071e8b4d9ada9ad7dedf4e5e738763f69145a"
        "571b242012fb7ae07fa9baac3df102e008b0e27988598881d920a9e64f5615cd";
    Bytes data = fromHex(plain);
    ASSERT_TRUE(encryptChained(key, iv, data.data(), data.size()).ok());
    EXPECT_EQ(toHex(data), cipher);
    ASSERT_TRUE(decryptChained(key, iv, data.data(), data.size()).ok());
    EXPECT_EQ(toHex(data), plain);
}

TEST(ChainedAes192, PartialLastBlockUsesTheLastChainingValue) {
    const FileKey key = arrayFromHex<FileKey>("8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b");
    const CipherBlock iv = arrayFromHex<CipherBlock>("000102030405060708090a0b0c0d0e0f");
    const struct {
        std::string plain, cipher;
    } cases[] = {
        // Shorter than a block: XORed with the encryption of the initial vector (the first
        // bytes of SP 800-38A F.3.15 CFB128-AES192).
        {"6bc1bee22e", "cdc80d6fdd"},
        // Three whole blocks, then 5 bytes XORed with the encryption of the third ciphertext.
        {"6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
         "30c81c46a35ce411e5fbc1191a0a52eff69f2445df",
         "4f021db243bc633d7178183a9fa071e8b4d9ada9ad7dedf4e5e738763f69145a"
         "571b242012fb7ae07fa9baac3df102e0a7551a4758"},
        {"", ""},
    };
    for (const auto& c : cases) {
        Bytes data = fromHex(c.plain);
        ASSERT_TRUE(encryptChained(key, iv, data.data(), data.size()).ok());
        EXPECT_EQ(toHex(data), c.cipher);
        ASSERT_TRUE(decryptChained(key, iv, data.data(), data.size()).ok());
        EXPECT_EQ(toHex(data), c.plain);
    }
}

TEST(Aes192, Fips197KnownAnswerThroughTheChainedModeWithZeroIv) {
    // With a zero initial vector one CBC block is the plain block cipher (FIPS-197 C.2).
    const FileKey key = arrayFromHex<FileKey>("000102030405060708090a0b0c0d0e0f1011121314151617");
    Bytes data = fromHex("00112233445566778899aabbccddeeff");
    ASSERT_TRUE(encryptChained(key, CipherBlock{}, data.data(), data.size()).ok());
    EXPECT_EQ(toHex(data), "dda97ca4864cdfe06eaf70a0ec0d7191");
}

TEST(EncryptedFile, MatchesAnIndependentlyComputedImage) {
    // Key as above; IV = AES(key, 0^16) = 1883ce3ba0c98542bb9fc821ce12422d; the 34-byte plaintext
    // (signature + 30 bytes) is two CBC blocks and a 2-byte tail, all computed with OpenSSL.
    const std::string text = "Messung 2026-05-01, LAeq 99 dB";
    const Bytes plain(text.begin(), text.end());
    Result<Bytes> file = encryptFileImage(plain, "geheim");
    ASSERT_TRUE(file.ok()) << file.error();
    EXPECT_EQ(toHex(file.value()),
              "9f97850962419381ada78b257cc0b6e62c39ca7e431479c931fced8638d8ff5f113a1f323962");

    Result<std::optional<Bytes>> back =
        decryptFileImage(file.value().data() + 4, file.value().size() - 4, "geheim");
    ASSERT_TRUE(back.ok());
    ASSERT_TRUE(back.value().has_value());
    EXPECT_EQ(back.value().value(), plain);

    Result<std::optional<Bytes>> wrong =
        decryptFileImage(file.value().data() + 4, file.value().size() - 4, "Geheim");
    ASSERT_TRUE(wrong.ok());
    EXPECT_FALSE(wrong.value().has_value());
}

TEST(EncryptedFile, PasswordsOfFewerThanTwoCharactersDoNotEncrypt) {
    EXPECT_FALSE(passwordEncrypts(""));
    EXPECT_FALSE(passwordEncrypts("x"));
    EXPECT_FALSE(passwordEncrypts("\xC3\xA4"));  // one character, two UTF-8 bytes
    EXPECT_TRUE(passwordEncrypts("ab"));
    EXPECT_TRUE(passwordEncrypts("\xF0\x9F\x94\x92"));  // one code point, two UTF-16 characters
}

}  // namespace
}  // namespace dezimo
