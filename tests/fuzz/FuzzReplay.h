#pragma once
// Replays one fuzz target's seed corpus (tests/fuzz/corpus/<name>) and every input that once
// made it fail (tests/fuzz/regressions/<name>) through the function the target calls, so the
// unit tests keep each found fault fixed. A violated check aborts the test program.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace dezimo::fuzz {

using FuzzEntry = void (*)(const std::uint8_t* data, std::size_t size);

inline void replayFuzzInputs(const std::string& name, FuzzEntry exercise) {
    int inputs = 0;
    for (const char* kind : {"corpus", "regressions"}) {
        const std::filesystem::path dir =
            std::filesystem::path(DEZIMO_SOURCE_DIR) / "tests/fuzz" / kind / name;
        if (!std::filesystem::exists(dir)) {
            continue;
        }
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            SCOPED_TRACE(entry.path().string());
            exercise(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
            ++inputs;
        }
    }
    EXPECT_GT(inputs, 0) << "the seed corpus of " << name << " is missing";
}

}  // namespace dezimo::fuzz
