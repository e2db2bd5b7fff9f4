#pragma once
// What the preset-file fuzzer does with one input, shared with the unit test that replays its
// seed corpus and every input that ever made it fail (tests/fuzz/regressions/preset).
//
// The input is read through the program's preset-file reader twice: as a standard preset (.dzl,
// deciphered with the shipped pass phrase) and as a user preset (.dup, plain text in any of its
// encodings). Two properties must hold, or the target aborts:
// - every preset read, written as preset INI text and read again, is the same preset (a user
//   preset saved by the program loads unchanged); an input refused as no preset is fine;
// - the cipher enciphers the deciphered input back to the input, whatever its length.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "regulation/PresetCipher.h"
#include "regulation/PresetFile.h"
#include "settings/DezimoSettings.h"
#include "settings/IniDocument.h"
#include "tests/fuzz/FuzzScratchFile.h"

namespace dezimo::fuzz {

inline const PresetCipher& shippedPresetCipher() {
    static const PresetCipher cipher = PresetCipher::create(kDefaultPresetPassPhrase).value();
    return cipher;
}

inline void checkPresetRoundTrip(const TDZPreset& preset) {
    IniDocument ini;
    presetToIni(preset, ini);
    TDZPreset expected = preset;
    expected.fn.clear();     // the file name is where it was read from, not part of the text
    expected.isUser = true;  // written presets are user presets
    const Result<TDZPreset> reread = presetFromIni(IniDocument::parse(ini.toText()));
    if (!reread || reread.value() != expected) {
        std::abort();
    }
}

inline void exercisePresetReader(const std::uint8_t* data, std::size_t size) {
    const PresetCipher& cipher = shippedPresetCipher();
    for (const char* name : {"fuzz.dzl", "fuzz.dup"}) {
        const Result<TDZPreset> preset = loadPresetFile(writeScratchFile(name, data, size), &cipher);
        if (preset) {
            checkPresetRoundTrip(preset.value());
        }
    }
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (cipher.encipher(cipher.decipher(bytes)) != bytes) {
        std::abort();
    }
}

}  // namespace dezimo::fuzz
