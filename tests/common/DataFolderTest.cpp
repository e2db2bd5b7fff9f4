// Where the programs look for their shipped data: the source tree from the build folder, the
// installation beside the executable (also when it was moved or unpacked elsewhere), else the
// configured prefix.

#include "common/DataFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace dezimo {
namespace {

namespace fs = std::filesystem;

class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "dezimo-datafolder-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        // An unpacked package and a build folder with a sibling whose name starts like it.
        fs::create_directories(m_root / "unpacked/usr/bin");
        fs::create_directories(m_root / "unpacked/usr/share/dezimo/presets");
        fs::create_directories(m_root / "src/build/app/cli");
        fs::create_directories(m_root / "src/build-asan/app/cli");
        fs::create_directories(m_root / "opt/bin");
    }
    void TearDown() override { fs::remove_all(m_root); }

    fs::path m_root;
};

TEST_F(DataFolderTest, ChoosesSourceTreeInstallationBesideTheExecutableOrThePrefix) {
    const fs::path build = m_root / "src/build";
    const fs::path source = m_root / "src";
    const fs::path prefix = "/usr/share/dezimo";
    const struct {
        fs::path executable;
        fs::path expected;
    } cases[] = {
        {m_root / "src/build/app/cli/dezimo-cli", source},
        {m_root / "src/build/dezimo", source},
        // Beside the build folder, not inside it: no share/dezimo there either.
        {m_root / "src/build-asan/app/cli/dezimo-cli", prefix},
        {m_root / "unpacked/usr/bin/dezimo-cli", m_root / "unpacked/usr/share/dezimo"},
        {m_root / "opt/bin/dezimo", prefix},
        {"", prefix},  // /proc/self/exe unreadable
    };
    for (const auto& c : cases) {
        EXPECT_EQ(chooseDataFolder(c.executable, build, source, prefix), c.expected) << c.executable;
    }
}

TEST_F(DataFolderTest, RunningTestFindsTheSourceTreesPresets) {
    // This test runs from the build folder, so the shipped presets are those of the source tree.
    EXPECT_TRUE(fs::is_directory(shippedDataFolder() / "presets")) << shippedDataFolder();
    EXPECT_TRUE(fs::exists(shippedDataFolder() / "presets/WHO_2022.dzl")) << shippedDataFolder();
}

}  // namespace
}  // namespace dezimo
