/*
 * Seals a certificate password with AES-256-GCM and opens it again, under a key that is the
 * SHA-256 digest of a pass phrase. The sealed form is the base64 of the random 12-byte nonce, then
 * the ciphertext (as long as the password), then the 16-byte tag. OpenCertificatePassword splits
 * it at those same offsets. Both functions return an empty string as a success, not an error, for
 * input below their minimum length.
 */
#include "remote/web/CertificatePassword.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <memory>
#include <vector>

namespace dezimo {
namespace {

constexpr std::size_t kNonceBytes = 12;
constexpr std::size_t kTagBytes = 16;
constexpr std::size_t kMinPasswordLength = 4;
constexpr std::size_t kMinKeyDataLength = 3;

using Bytes = std::vector<unsigned char>;
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

std::array<unsigned char, 32> keyOf(const std::string& passPhrase) {
    std::array<unsigned char, 32> key{};
    unsigned int length = 0;
    EVP_Digest(passPhrase.data(), passPhrase.size(), key.data(), &length, EVP_sha256(), nullptr);
    return key;
}

std::string base64(const Bytes& bytes) {
    // EVP_EncodeBlock writes four characters for each started group of three bytes, plus a
    // terminating NUL. That NUL is the extra byte, which resize then drops.
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes.data(),
                                       static_cast<int>(bytes.size()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

bool unbase64(const std::string& text, Bytes& bytes) {
    if (text.size() % 4 != 0) {
        return false;
    }
    // Room for three bytes per four characters plus one. EVP_DecodeBlock returns -1 for characters
    // outside the base64 alphabet.
    bytes.assign(3 * text.size() / 4 + 1, 0);
    const int length = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                       static_cast<int>(text.size()));
    if (length < 0) {
        return false;
    }
    // EVP_DecodeBlock counts the padding as zero bytes.
    const std::size_t padding = (text.ends_with("==") ? 2 : text.ends_with('=') ? 1 : 0);
    // Example: "QQ==" decodes as 3 bytes with 2 of padding, leaving 1 byte.
    bytes.resize(static_cast<std::size_t>(length) - padding);
    return true;
}

}  // namespace

Result<std::string> SealCertificatePassword(const std::string& password, const std::string& passPhrase) {
    if (password.size() < kMinPasswordLength) {
        // A password shorter than four characters is not sealed. An empty string comes back as a
        // success.
        return std::string();
    }
    const auto key = keyOf(passPhrase);
    Bytes sealed(kNonceBytes + password.size() + kTagBytes);
    // The nonce is drawn into the first 12 bytes of the output, and from there it serves as the
    // GCM IV, whose default length is also 12 bytes.
    if (RAND_bytes(sealed.data(), static_cast<int>(kNonceBytes)) != 1) {
        return Error{"no random numbers for the certificate password"};
    }
    const CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int length = 0;
    int finalLength = 0;
    // The tag goes right after password.size() ciphertext bytes, because GCM produces exactly one
    // ciphertext byte per plaintext byte and nothing more at the final step.
    if (!context ||
        EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(), sealed.data()) != 1 ||
        EVP_EncryptUpdate(context.get(), sealed.data() + kNonceBytes, &length,
                          reinterpret_cast<const unsigned char*>(password.data()),
                          static_cast<int>(password.size())) != 1 ||
        EVP_EncryptFinal_ex(context.get(), sealed.data() + kNonceBytes + length, &finalLength) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagBytes),
                            sealed.data() + kNonceBytes + password.size()) != 1) {
        return Error{"the certificate password could not be enciphered"};
    }
    return base64(sealed);
}

Result<std::string> OpenCertificatePassword(const std::string& keyData, const std::string& passPhrase) {
    if (keyData.size() < kMinKeyDataLength) {
        return std::string();
    }
    Bytes sealed;
    // Fewer than 28 decoded bytes cannot hold a nonce and a tag, so such data is reported as
    // damaged.
    if (!unbase64(keyData, sealed) || sealed.size() < kNonceBytes + kTagBytes) {
        return Error{"the stored certificate password is damaged"};
    }
    const auto key = keyOf(passPhrase);
    const std::size_t textLength = sealed.size() - kNonceBytes - kTagBytes;
    // Sized to the ciphertext, since GCM gives back exactly as many plaintext bytes.
    std::string password(textLength, '\0');
    const CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int length = 0;
    int finalLength = 0;
    // The expected tag must be set before EVP_DecryptFinal_ex. That final call is where a wrong
    // pass phrase or altered data is detected.
    if (!context ||
        EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(), sealed.data()) != 1 ||
        EVP_DecryptUpdate(context.get(), reinterpret_cast<unsigned char*>(password.data()), &length,
                          sealed.data() + kNonceBytes, static_cast<int>(textLength)) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagBytes),
                            sealed.data() + kNonceBytes + textLength) != 1 ||
        EVP_DecryptFinal_ex(context.get(), reinterpret_cast<unsigned char*>(password.data()) + length,
                            &finalLength) != 1) {
        return Error{"the stored certificate password does not open with the pass phrase"};
    }
    return password;
}

}  // namespace dezimo
