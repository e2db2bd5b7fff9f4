/*
 * Encrypts and decrypts whole file images with AES-192 through libgcrypt, keyed from a password.
 * deriveFileKey hashes a fixed prefix followed by the password, as UTF-16LE bytes, with Tiger. The
 * initial vector is the encryption of a zero block under that key, so key and vector both follow
 * from the password alone. runChained applies CBC to the whole 16-byte blocks and XORs any shorter
 * tail with the encryption of the last ciphertext block, so the output is as long as the input.
 * encryptFileImage writes the signature in the clear and again inside the ciphertext, and
 * decryptFileImage checks the inner one to tell whether the password matched.
 */
#include "data/DzmCrypto.h"

#include <gcrypt.h>
#include <string.h>  // explicit_bzero

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

#include "data/Utf16.h"

namespace dezimo {
namespace {

// Fixed part of the key derivation. It is part of the file format: files written with another
// prefix cannot be read, so it is no setting.
constexpr std::u16string_view kKeyPrefix = u"Kd4Vp61wq*";

// The AES block size in bytes.
constexpr std::size_t kBlock = 16;

bool gcryptReady() {
    // call_once runs the setup exactly once even when several threads encrypt at the same time;
    // later calls return the stored result.
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] {
        if (gcry_control(GCRYCTL_INITIALIZATION_FINISHED_P)) {
            ready = true;  // another part of the program has set the library up
            return;
        }
        // gcry_check_version with the header's version checks the linked library and initialises
        // it; a null result leaves ready false, and every caller then gets an error.
        ready = gcry_check_version(GCRYPT_VERSION) != nullptr;
        if (ready) {
            gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
            // The setup has to be declared finished before libgcrypt accepts cipher and hash
            // calls.
            gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
        }
    });
    return ready;
}

Error gcryptError(const char* what, gcry_error_t err) {
    return Error{std::string(what) + ": " + gcry_strerror(err)};
}

template <typename Container>
void wipe(Container& c) {
    if (!c.empty()) {
        // explicit_bzero cannot be dropped by the compiler the way a memset on a dead buffer can.
        // The size uses the element width, so a u16string of 5 units clears 10 bytes.
        explicit_bzero(c.data(), c.size() * sizeof(c[0]));
    }
}

// An AES-192 cipher handle in one mode, closed on scope exit.
class Aes192 {
public:
    Aes192() = default;
    Aes192(const Aes192&) = delete;
    Aes192& operator=(const Aes192&) = delete;
    ~Aes192() {
        // open may fail before a handle exists; only an opened handle is closed.
        if (m_handle != nullptr) {
            gcry_cipher_close(m_handle);
        }
    }

    Status open(int mode, const FileKey& key) {
        if (!gcryptReady()) {
            return Error{"the cryptographic library could not be initialised"};
        }
        if (gcry_error_t err = gcry_cipher_open(&m_handle, GCRY_CIPHER_AES192, mode, 0)) {
            // Reset so that the destructor does not close a handle that was never opened. A failed
            // setkey below leaves the handle open, and the destructor closes it.
            m_handle = nullptr;
            return gcryptError("AES-192", err);
        }
        if (gcry_error_t err = gcry_cipher_setkey(m_handle, key.data(), key.size())) {
            return gcryptError("AES-192 key", err);
        }
        return {};
    }

    gcry_cipher_hd_t handle() const { return m_handle; }

private:
    gcry_cipher_hd_t m_handle = nullptr;
};

Result<CipherBlock> encryptOneBlock(const FileKey& key, const CipherBlock& in) {
    Aes192 ecb;
    if (Status s = ecb.open(GCRY_CIPHER_MODE_ECB, key); !s) {
        return Error{s.error()};
    }
    CipherBlock out{};
    // ECB on exactly one block is the bare block cipher, used for the initial vector and for the
    // tail pad.
    if (gcry_error_t err = gcry_cipher_encrypt(ecb.handle(), out.data(), out.size(), in.data(), in.size())) {
        return gcryptError("AES-192", err);
    }
    return out;
}

// Both directions share everything but the call on the whole blocks: the tail is always XORed
// with the encryption of the last ciphertext block (or the initial vector).
Status runChained(bool encrypt, const FileKey& key, const CipherBlock& iv, std::uint8_t* data,
                  std::size_t size) {
    // Example: 40 bytes give whole 32 and an 8-byte tail; 16 bytes give no tail; 5 bytes give no
    // whole block, and the pad then comes from the initial vector.
    const std::size_t whole = size - size % kBlock;
    CipherBlock chain = iv;
    if (whole > 0) {
        if (!encrypt) {
            std::memcpy(chain.data(), data + whole - kBlock, kBlock);  // before it is overwritten
        }
        Aes192 cbc;
        if (Status s = cbc.open(GCRY_CIPHER_MODE_CBC, key); !s) {
            return s;
        }
        if (gcry_error_t err = gcry_cipher_setiv(cbc.handle(), iv.data(), iv.size())) {
            return gcryptError("AES-192 initial vector", err);
        }
        // The nullptr, 0 pair makes libgcrypt work in place on data.
        const gcry_error_t err = encrypt ? gcry_cipher_encrypt(cbc.handle(), data, whole, nullptr, 0)
                                         : gcry_cipher_decrypt(cbc.handle(), data, whole, nullptr, 0);
        if (err) {
            return gcryptError("AES-192", err);
        }
        if (encrypt) {
            // When encrypting, the last ciphertext block exists only after the call, so both
            // directions end with the same chain value for the tail.
            std::memcpy(chain.data(), data + whole - kBlock, kBlock);
        }
    }
    if (whole < size) {
        Result<CipherBlock> pad = encryptOneBlock(key, chain);
        if (!pad) {
            return Error{pad.error()};
        }
        for (std::size_t k = whole; k < size; ++k) {
            // XOR is its own inverse, so the same pad turns the plaintext tail into ciphertext and
            // back; only the first size - whole bytes of the 16-byte pad are used.
            data[k] ^= pad.value()[k - whole];
        }
    }
    return {};
}

Result<CipherBlock> initialVector(const FileKey& key) {
    // The same password always gives the same vector, because the vector depends on the key alone.
    return encryptOneBlock(key, CipherBlock{});
}

void putSignature(std::uint8_t* out) {
    // Written least significant byte first, like the numbers of the files.
    const auto sig = static_cast<std::uint32_t>(kEncryptedSignature);
    for (int k = 0; k < 4; ++k) {
        out[k] = static_cast<std::uint8_t>(sig >> (8 * k));
    }
}

bool hasSignature(const std::uint8_t* in) {
    std::uint8_t sig[4];
    putSignature(sig);
    return std::memcmp(in, sig, 4) == 0;
}

}  // namespace

bool passwordEncrypts(std::string_view password) {
    // Counted in UTF-16 units, not UTF-8 bytes, so "äöü" has length 3.
    return utf16Length(password) >= kMinPasswordLength;
}

Result<TigerDigest> tigerHash(const std::uint8_t* data, std::size_t size) {
    if (!gcryptReady()) {
        return Error{"the cryptographic library could not be initialised"};
    }
    // The digest is copied into a TigerDigest, so a different digest length from the library would
    // not fit the array.
    if (gcry_md_get_algo_dlen(GCRY_MD_TIGER1) != TigerDigest{}.size()) {
        return Error{"the Tiger hash is not available"};
    }
    TigerDigest digest{};
    gcry_md_hash_buffer(GCRY_MD_TIGER1, digest.data(), data, size);
    return digest;
}

Result<FileKey> deriveFileKey(std::string_view password) {
    std::u16string text(kKeyPrefix);
    std::u16string pw = utf8ToUtf16(password);
    text += pw;
    std::string bytes = utf16ToLeBytes(text);
    Result<TigerDigest> digest = tigerHash(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    // The copies of the password are wiped whether hashing succeeded or not.
    wipe(pw);
    wipe(text);
    wipe(bytes);
    if (!digest) {
        return Error{digest.error()};
    }
    return FileKey(digest.value());
}

Status encryptChained(const FileKey& key, const CipherBlock& iv, std::uint8_t* data, std::size_t size) {
    return runChained(true, key, iv, data, size);
}

Status decryptChained(const FileKey& key, const CipherBlock& iv, std::uint8_t* data, std::size_t size) {
    return runChained(false, key, iv, data, size);
}

Result<Bytes> encryptFileImage(const Bytes& plainImage, std::string_view password) {
    Result<FileKey> key = deriveFileKey(password);
    if (!key) {
        return Error{key.error()};
    }
    Result<CipherBlock> iv = initialVector(key.value());
    if (!iv) {
        wipe(key.value());
        return Error{iv.error()};
    }
    // Signature in the clear, then the ciphertext of signature + plain image.
    Bytes out(8 + plainImage.size());
    // Encryption starts at offset 4, so the second signature and the image are enciphered
    // together. Example: a 100-byte image gives 108 bytes, of which 104 are encrypted as 6 whole
    // blocks and an 8-byte tail.
    putSignature(out.data());
    putSignature(out.data() + 4);
    std::copy(plainImage.begin(), plainImage.end(), out.begin() + 8);
    Status s = encryptChained(key.value(), iv.value(), out.data() + 4, out.size() - 4);
    // Key and vector are wiped before the status is checked, so they are cleared on failure too.
    wipe(key.value());
    wipe(iv.value());
    if (!s) {
        return Error{s.error()};
    }
    return out;
}

Result<std::optional<Bytes>> decryptFileImage(const std::uint8_t* cipherAfterSignature, std::size_t size,
                                              std::string_view password) {
    Result<FileKey> key = deriveFileKey(password);
    if (!key) {
        return Error{key.error()};
    }
    Result<CipherBlock> iv = initialVector(key.value());
    if (!iv) {
        wipe(key.value());
        return Error{iv.error()};
    }
    // Decryption works on a copy, so the caller's input stays unchanged.
    Bytes plain(cipherAfterSignature, cipherAfterSignature + size);
    Status s = decryptChained(key.value(), iv.value(), plain.data(), plain.size());
    wipe(key.value());
    wipe(iv.value());
    if (!s) {
        return Error{s.error()};
    }
    // Without the inner signature the result is an empty optional rather than an error, which
    // keeps a non-matching password apart from a library failure.
    if (plain.size() < 4 || !hasSignature(plain.data())) {
        wipe(plain);
        return std::optional<Bytes>{};
    }
    // Only the inner signature is removed; the caller passes the bytes that follow the one in the
    // clear.
    plain.erase(plain.begin(), plain.begin() + 4);
    return std::optional<Bytes>{std::move(plain)};
}

}  // namespace dezimo
