#pragma once
// What the measurement-file fuzzer does with one input, shared with the unit test that replays
// the seed corpus and every input that ever crashed (tests/fuzz/regressions/dzm).
//
// Every input is read in the three load modes; an encrypted one is also decrypted. An image that
// reads fully must survive a write-read-write round trip unchanged; a violation aborts.

#include <cstdint>
#include <cstdlib>

#include "data/DzmCrypto.h"
#include "data/DzmImage.h"

namespace dezimo::fuzz {

inline void checkRoundTrip(const ParsedImage& parsed) {
    Result<Bytes> first = buildFileImage(parsed.content);
    if (!first) {
        std::abort();
    }
    Result<ParsedImage> again = parseFileImage(first.value(), LoadMode::Full, TsaveItHeader13{});
    if (!again) {
        std::abort();
    }
    Result<Bytes> second = buildFileImage(again.value().content);
    if (!second || second.value() != first.value()) {
        std::abort();
    }
}

inline void exerciseDzmReader(const std::uint8_t* data, std::size_t size) {
    const Bytes image(data, data + size);
    const TsaveItHeader13 defaults{};
    for (const LoadMode mode : {LoadMode::Full, LoadMode::Header, LoadMode::HeaderWithPassword}) {
        Result<ParsedImage> parsed = parseFileImage(image, mode, defaults);
        if (parsed && mode == LoadMode::Full) {
            checkRoundTrip(parsed.value());
        }
    }
    if (size >= 4 && ByteReader(image).i32At(0) == kEncryptedSignature) {
        Result<std::optional<Bytes>> plain = decryptFileImage(data + 4, size - 4, "fuzz");
        if (plain && plain.value()) {
            (void)parseFileImage(*plain.value(), LoadMode::Full, defaults);
        }
    }
}

}  // namespace dezimo::fuzz
