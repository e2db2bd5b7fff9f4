#pragma once
// For fuzz targets whose reader takes a path, not bytes: each input is written to a file of the
// wanted name (the extension decides how some readers read it) in a folder of its own below the
// temporary folder. The folder is made on first use and removed at the end of the process.
// Single-threaded, like the fuzz targets and the tests that replay their inputs.

#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace dezimo::fuzz {

class FuzzScratchFolder {
public:
    FuzzScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "dezimo-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();  // without a folder no input can be read; better no run than a silent one
        }
        m_folder = pattern;
    }
    ~FuzzScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }
    FuzzScratchFolder(const FuzzScratchFolder&) = delete;
    FuzzScratchFolder& operator=(const FuzzScratchFolder&) = delete;

    const std::filesystem::path& path() const { return m_folder; }

private:
    std::filesystem::path m_folder;
};

// The process's scratch folder.
inline const std::filesystem::path& scratchFolder() {
    static const FuzzScratchFolder folder;
    return folder.path();
}

// Replaces the file `name` of the scratch folder by the input and returns its path.
inline std::filesystem::path writeScratchFile(std::string_view name, const std::uint8_t* data,
                                              std::size_t size) {
    const std::filesystem::path file = scratchFolder() / name;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out.flush()) {
        std::abort();
    }
    return file;
}

}  // namespace dezimo::fuzz
