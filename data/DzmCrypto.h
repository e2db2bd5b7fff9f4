#pragma once
// Password encryption of measurement files. The key is the Tiger hash (first definition,
// padding byte 0x01) of the UTF-16LE text "Kd4Vp61wq*" followed by the password; the cipher is
// AES with that 192-bit key; the initial vector is the encryption of 16 zero bytes; whole
// 16-byte blocks are chained (CBC) and a final partial block is XORed with the encryption of the
// last chaining value, so the ciphertext is exactly as long as the plaintext.
//
// An encrypted file is the 4 signature bytes followed by the ciphertext of the signature bytes
// plus the plain file; the decrypted signature tells a right password from a wrong one.
// Built on libgcrypt; pure functions, any thread.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "common/Result.h"
#include "data/ByteStream.h"

namespace dezimo {

using TigerDigest = std::array<std::uint8_t, 24>;
using FileKey = std::array<std::uint8_t, 24>;
using CipherBlock = std::array<std::uint8_t, 16>;

// The first Integer of an encrypted file (bytes 9F 97 85 09).
inline constexpr std::int32_t kEncryptedSignature = 0x0985979F;

// Passwords shorter than this many UTF-16 characters leave the file unencrypted.
inline constexpr std::size_t kMinPasswordLength = 2;

// True when a file saved with this password (UTF-8) is encrypted.
bool passwordEncrypts(std::string_view password);

Result<TigerDigest> tigerHash(const std::uint8_t* data, std::size_t size);

// The AES-192 key of a password (UTF-8; hashed as UTF-16LE after the fixed prefix).
Result<FileKey> deriveFileKey(std::string_view password);

// The chaining mode of the file format, in place, with an explicit initial vector.
Status encryptChained(const FileKey& key, const CipherBlock& iv, std::uint8_t* data, std::size_t size);
Status decryptChained(const FileKey& key, const CipherBlock& iv, std::uint8_t* data, std::size_t size);

// The whole encrypted file for a plain file image.
Result<Bytes> encryptFileImage(const Bytes& plainImage, std::string_view password);

// The plain file image from the bytes after the leading signature of an encrypted file; empty
// when the password is wrong (the decrypted data do not begin with the signature).
Result<std::optional<Bytes>> decryptFileImage(const std::uint8_t* cipherAfterSignature, std::size_t size,
                                              std::string_view password);

}  // namespace dezimo
