// libFuzzer entry point for received Art-Net datagrams (built with -DDEZIMO_FUZZ=ON and clang).

#include "tests/fuzz/ArtNetFuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    dezimo::fuzz::exerciseArtNetReader(data, size);
    return 0;
}
