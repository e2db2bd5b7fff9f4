// libFuzzer entry point for the standard (.dzl) and user (.dup) preset files (built with
// -DDEZIMO_FUZZ=ON and clang).

#include "tests/fuzz/PresetFuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    dezimo::fuzz::exercisePresetReader(data, size);
    return 0;
}
