#pragma once
// What the backup fuzzer does with one input, shared with the unit test that replays its seed
// corpus and every input that ever made it fail (tests/fuzz/regressions/backup).
//
// The input is cut at every "|DZB|" into the contents of the seven backup files (header 1 and 2,
// values 1 and 2, blocks 1 and 2, texts, in that order); an empty part leaves its file out. The
// folder is evaluated and, when restorable, restored into a measurement file, which must then
// read back with as many values and blocks as the restore reported, or the target aborts.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "common/Clock.h"
#include "data/BackupFiles.h"
#include "data/BackupRestore.h"
#include "data/DzmImage.h"
#include "tests/fuzz/FuzzScratchFile.h"

namespace dezimo::fuzz {

inline void exerciseBackupReaders(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path folder = scratchFolder() / "backup";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::array<std::string, 7> names = allBackupFileNames();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    constexpr std::string_view kSeparator = "|DZB|";
    std::size_t from = 0;
    for (const std::string& name : names) {
        const std::size_t end = std::min(input.find(kSeparator, from), input.size());
        if (end > from) {
            const std::filesystem::path file = folder / name;
            std::ofstream(file, std::ios::binary).write(input.data() + from, static_cast<std::streamsize>(end - from));
        }
        from = std::min(end + kSeparator.size(), input.size());
    }

    const BackupFolderCheck check = CheckBackupFolder(folder, LocaleDateTimeFormatter("%d.%m.%Y", "%H:%M:%S"));
    if (!check.restorable()) {
        return;
    }
    const VirtualClock clock(0, 0);
    const std::filesystem::path target = scratchFolder() / "restored.dzm";
    const Result<RestoredMeasurement> restored = RestoreToFile(check, target, clock);
    if (!restored) {
        return;
    }
    std::ifstream in(target, std::ios::binary);
    const Bytes image{std::istreambuf_iterator<char>(in), {}};
    const Result<ParsedImage> parsed = parseFileImage(image, LoadMode::Full, TsaveItHeader13{});
    if (!parsed || parsed.value().content.werte.size() != static_cast<std::size_t>(restored.value().values) ||
        parsed.value().content.blocks.size() !=
            static_cast<std::size_t>(check.header.theData.DAUERLEQ > 0 ? restored.value().blocks : 0)) {
        std::abort();
    }
}

}  // namespace dezimo::fuzz
