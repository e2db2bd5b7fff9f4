#pragma once
// The cipher of the standard preset files (.dzl): Blowfish in cipher-block-chaining mode over the
// whole file as one chain, without padding.
//
// - Key: the 24-byte Tiger digest (original Tiger, padding byte 0x01) of the pass phrase's
//   UTF-16LE bytes.
// - Initial chaining value: the encryption of an all-zero block under that key.
// - A final partial block of k < 8 bytes is combined by exclusive or with the first k bytes of
//   the encryption of the current chaining value (the same both ways).
//
// The program only deciphers; the maintainer tool make-dzl enciphers. Objects are immutable after
// creation and may be used from any thread.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/Result.h"

namespace dezimo {

class PresetCipher {
public:
    static constexpr std::size_t kBlockSize = 8;
    static constexpr std::size_t kKeySize = 24;

    static Result<PresetCipher> create(std::string_view passPhrase);

    std::string encipher(std::string_view plain) const;
    std::string decipher(std::string_view cipher) const;

    // The 24-byte key for a pass phrase; exposed for the known-answer tests.
    static std::array<std::uint8_t, kKeySize> keyFor(std::string_view passPhrase);

private:
    PresetCipher() = default;

    // The Blowfish key schedule is computed once per call of encipher or decipher: it keeps the
    // object a plain value without a libgcrypt handle to share between threads.
    std::array<std::uint8_t, kKeySize> m_key{};
};

}  // namespace dezimo
