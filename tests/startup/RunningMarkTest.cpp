/*
 * Tests RunningMark, which writes IamRunning=true to the settings file while it exists and
 * IamRunning=false when it is destroyed. Each save that fails is passed as text to the given
 * callback.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/startup/RunningMark.h"
#include "settings/SettingsStore.h"
#include "settings/TemporaryHome.h"

namespace dezimo {
namespace {

TEST(RunningMark, IsInTheFileExactlyWhileItLives) {
    test::TemporaryHome home;
    const std::filesystem::path file = home.root() / "Dezimo2026.conf";
    SettingsStore store(file);
    std::vector<std::string> problems;
    {
        // The inner scope ends the mark's life before the file is checked for false.
        const RunningMark mark(store, [&](const std::string& problem) { problems.push_back(problem); });
        EXPECT_NE(test::readFile(file).find("IamRunning=true"), std::string::npos);
    }
    EXPECT_NE(test::readFile(file).find("IamRunning=false"), std::string::npos);
    EXPECT_TRUE(problems.empty());
}

TEST(RunningMark, ReportsEverySaveThatFails) {
    test::TemporaryHome home;
    test::writeFile(home.root() / "plain-file", "");
    // The path lies under a plain file, so neither save can succeed. Construction reports one
    // problem and destruction a second.
    SettingsStore store(home.root() / "plain-file" / "Dezimo2026.conf");  // no folder can be made there
    std::vector<std::string> problems;
    {
        const RunningMark mark(store, [&](const std::string& problem) { problems.push_back(problem); });
        EXPECT_EQ(problems.size(), 1u);
    }
    EXPECT_EQ(problems.size(), 2u);
}

}  // namespace
}  // namespace dezimo
