#pragma once
// A fresh temporary folder that stands in for the user's home for one test: HOME,
// XDG_CONFIG_HOME and XDG_DATA_HOME point into it while the object lives, so no test ever reads or
// writes the real settings. The folder is removed afterwards.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace dezimo::test {

class TemporaryHome {
public:
    TemporaryHome() {
        std::string pattern = (std::filesystem::temp_directory_path() / "dezimo-test-XXXXXX").string();
        m_root = ::mkdtemp(pattern.data());
        setVariable("HOME", m_root);
        setVariable("XDG_CONFIG_HOME", m_root / ".config");
        setVariable("XDG_DATA_HOME", m_root / ".local/share");
    }
    ~TemporaryHome() {
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->second) {
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            } else {
                ::unsetenv(it->first.c_str());
            }
        }
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

    const std::filesystem::path& root() const { return m_root; }

    // Sets (or with nullopt removes) an environment variable until the end of the test.
    void setVariable(const std::string& name, std::optional<std::filesystem::path> value) {
        const char* old = ::getenv(name.c_str());
        m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value) {
            ::setenv(name.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(name.c_str());
        }
    }

private:
    std::filesystem::path m_root;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

inline void writeFile(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace dezimo::test
