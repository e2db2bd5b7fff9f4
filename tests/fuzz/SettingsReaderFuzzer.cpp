// libFuzzer entry point for the settings file: the store, the INI text and the typed model (built
// with -DDEZIMO_FUZZ=ON and clang).

#include "tests/fuzz/SettingsFuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    dezimo::fuzz::exerciseSettingsReader(data, size);
    return 0;
}
