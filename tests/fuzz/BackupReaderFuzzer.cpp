// libFuzzer entry point for the backup readers (built with -DDEZIMO_FUZZ=ON and clang).

#include "tests/fuzz/BackupFuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    dezimo::fuzz::exerciseBackupReaders(data, size);
    return 0;
}
