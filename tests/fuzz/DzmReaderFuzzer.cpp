// libFuzzer entry point for the measurement-file reader (built with -DDEZIMO_FUZZ=ON and clang).

#include "tests/fuzz/DzmFuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    dezimo::fuzz::exerciseDzmReader(data, size);
    return 0;
}
