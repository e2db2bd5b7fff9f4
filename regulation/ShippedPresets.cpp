/*
 * Checks a standard preset file against the digests the build recorded. The file name picks the
 * entry from shippedPresetDigests, then the SHA-256 of the bytes, written as lower-case hex, must
 * equal the recorded text.
 */
#include "regulation/ShippedPresets.h"

#include <gcrypt.h>

#include <algorithm>
#include <array>
#include <string>

#include "regulation/Libgcrypt.h"

namespace dezimo {
namespace {

constexpr std::size_t kSha256Size = 32;

std::string sha256Hex(std::string_view bytes) {
    initialiseLibgcrypt();
    std::array<unsigned char, kSha256Size> digest{};
    gcry_md_hash_buffer(GCRY_MD_SHA256, digest.data(), bytes.data(), bytes.size());
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (const unsigned char b : digest) {
        // Each digest byte gives two digits, high nibble first, so 32 bytes give 64 digits; the
        // byte 0xA7 gives "a7".
        text += kHex[b >> 4];
        text += kHex[b & 0x0F];
    }
    return text;
}

}  // namespace

Status checkShippedPreset(std::string_view fileName, std::string_view bytes) {
    const std::span<const ShippedPresetDigest> list = shippedPresetDigests();
    const auto entry = std::find_if(list.begin(), list.end(),
                                    [&](const ShippedPresetDigest& d) { return d.fileName == fileName; });
    if (entry == list.end()) {
        return Error{"this build shipped no standard preset of that name"};
    }
    if (sha256Hex(bytes) != entry->sha256Hex) {
        return Error{
            "the file differs from the standard preset shipped with this build (damaged or altered)"};
    }
    return {};
}

}  // namespace dezimo
