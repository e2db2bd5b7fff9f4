/*
 * Implements the .dzl preset cipher with libgcrypt. Blowfish is used only in ECB mode on single
 * 8-byte blocks, and the chaining, the initial value and the final partial block are built by hand
 * here. encipher and decipher each open their own Blowfish handle from the stored key bytes. A
 * PresetCipher comes only from create, which rejects an empty pass phrase and a libgcrypt without
 * Blowfish or Tiger.
 */
#include "regulation/PresetCipher.h"

#include <gcrypt.h>

#include <algorithm>

#include "regulation/Libgcrypt.h"
#include "regulation/PresetText.h"

namespace dezimo {
namespace {

using Block = std::array<std::uint8_t, PresetCipher::kBlockSize>;

// Blowfish on single blocks under one key; the chaining is done by the callers below.
class BlowfishBlocks {
public:
    explicit BlowfishBlocks(const std::array<std::uint8_t, PresetCipher::kKeySize>& key) {
        gcry_cipher_open(&m_handle, GCRY_CIPHER_BLOWFISH, GCRY_CIPHER_MODE_ECB, 0);
        gcry_cipher_setkey(m_handle, key.data(), key.size());
    }
    ~BlowfishBlocks() { gcry_cipher_close(m_handle); }
    BlowfishBlocks(const BlowfishBlocks&) = delete;
    BlowfishBlocks& operator=(const BlowfishBlocks&) = delete;

    Block encrypt(const Block& in) const {
        Block out{};
        gcry_cipher_encrypt(m_handle, out.data(), out.size(), in.data(), in.size());
        return out;
    }
    Block decrypt(const Block& in) const {
        Block out{};
        gcry_cipher_decrypt(m_handle, out.data(), out.size(), in.data(), in.size());
        return out;
    }

private:
    gcry_cipher_hd_t m_handle = nullptr;
};

// The caller must keep offset + 8 within data. encipher and decipher call this only for whole
// blocks.
Block blockAt(std::string_view data, std::size_t offset) {
    Block b{};
    std::copy_n(reinterpret_cast<const std::uint8_t*>(data.data()) + offset, b.size(), b.begin());
    return b;
}

Block exclusiveOr(const Block& a, const Block& b) {
    Block out{};
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = a[i] ^ b[i];
    }
    return out;
}

void append(std::string& out, const Block& b) {
    out.append(reinterpret_cast<const char*>(b.data()), b.size());
}

// The final partial block, the same for both directions.
void appendTail(std::string& out, std::string_view data, std::size_t offset, const BlowfishBlocks& bf,
                const Block& chain) {
    // The key stream is the encryption of the last chaining value, so XOR undoes itself in both
    // directions. For 13 input bytes, offset is 8 and 5 key-stream bytes are used. For a multiple
    // of 8, nothing is added.
    const Block keyStream = bf.encrypt(chain);
    for (std::size_t i = offset; i < data.size(); ++i) {
        out += static_cast<char>(static_cast<std::uint8_t>(data[i]) ^ keyStream[i - offset]);
    }
}

}  // namespace

std::array<std::uint8_t, PresetCipher::kKeySize> PresetCipher::keyFor(std::string_view passPhrase) {
    initialiseLibgcrypt();
    // The digest is taken over UTF-16LE bytes. Hashing the UTF-8 bytes directly would give a
    // different key for the same pass phrase.
    const std::string bytes = utf16LeFromUtf8(passPhrase);
    std::array<std::uint8_t, kKeySize> key{};
    static_assert(kKeySize == 24, "Tiger gives 192 bits");
    gcry_md_hash_buffer(GCRY_MD_TIGER1, key.data(), bytes.data(), bytes.size());
    return key;
}

Result<PresetCipher> PresetCipher::create(std::string_view passPhrase) {
    if (passPhrase.empty()) {
        return Error{"the pass phrase of the standard presets is empty"};
    }
    initialiseLibgcrypt();
    if (gcry_cipher_test_algo(GCRY_CIPHER_BLOWFISH) != 0 || gcry_md_test_algo(GCRY_MD_TIGER1) != 0) {
        return Error{"libgcrypt offers no Blowfish or no Tiger"};
    }
    PresetCipher cipher;
    cipher.m_key = keyFor(passPhrase);
    return cipher;
}

std::string PresetCipher::encipher(std::string_view plain) const {
    const BlowfishBlocks bf(m_key);
    // The initial chaining value is the encryption of an all-zero block.
    Block chain = bf.encrypt(Block{});
    std::string out;
    out.reserve(plain.size());
    std::size_t offset = 0;
    for (; offset + kBlockSize <= plain.size(); offset += kBlockSize) {
        // Each cipher block is the encryption of the plain block XOR the previous cipher block.
        chain = bf.encrypt(exclusiveOr(blockAt(plain, offset), chain));
        append(out, chain);
    }
    appendTail(out, plain, offset, bf, chain);
    return out;
}

std::string PresetCipher::decipher(std::string_view cipher) const {
    const BlowfishBlocks bf(m_key);
    Block chain = bf.encrypt(Block{});
    std::string out;
    out.reserve(cipher.size());
    std::size_t offset = 0;
    for (; offset + kBlockSize <= cipher.size(); offset += kBlockSize) {
        const Block c = blockAt(cipher, offset);
        append(out, exclusiveOr(bf.decrypt(c), chain));
        // The next chaining value is the cipher block just read, which matches what encipher
        // chained on.
        chain = c;
    }
    // The tail uses the last whole cipher block, or the initial value for inputs under 8 bytes.
    // encipher used the same value.
    appendTail(out, cipher, offset, bf, chain);
    return out;
}

}  // namespace dezimo
