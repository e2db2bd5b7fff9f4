// libFuzzer entry point for the preset file given on the command line, ".dzo" (built with
// -DDEZIMO_FUZZ=ON and clang).

#include "tests/fuzz/DzoFuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    dezimo::fuzz::exerciseDzoArgument(data, size);
    return 0;
}
