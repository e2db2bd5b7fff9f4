#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <vector>

#include "settings/TemporaryHome.h"

namespace dezimo {
namespace {

using test::TemporaryHome;

struct CliRun {
    int exitCode = -1;
    std::string output;
};

// Runs dezimo-cli with the arguments (shell words) and collects its standard output.
CliRun runCli(const std::string& arguments) {
    CliRun run;
    std::FILE* pipe = ::popen((std::string(DEZIMO_CLI_PATH) + " " + arguments + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        run.output.append(buffer, n);
    }
    const int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The fields of every block record.
std::vector<std::vector<std::string>> blockRecords(const std::string& csv) {
    std::vector<std::vector<std::string>> records;
    std::istringstream lines(csv);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("block,")) {
            std::vector<std::string> fields;
            std::istringstream cells(line);
            for (std::string cell; std::getline(cells, cell, ',');) {
                fields.push_back(cell);
            }
            records.push_back(fields);
        }
    }
    return records;
}

class RegulationCliTest : public ::testing::Test {
protected:
    TemporaryHome m_home;  // no settings: the built-in defaults
    const std::string m_signal =
        "--generate pink:-10 --seconds 1860 --start '2026-01-01 12:00:00' --offset 120";
};

TEST_F(RegulationCliTest, PresetsListsTheBuiltInAndTheShippedRegulations) {
    const CliRun run = runCli("presets --lang en");
    ASSERT_EQ(run.exitCode, 0);
    for (const char* expected :
         {" -3  Germany (DIN15905-5)\n", "LAeq30min (Fixed)", "limit 99 dB(A), warning 95 dB(A), monitored",
          " -2  User preset: \n", "Switzerland V-NISSG 2019 (100 dB(A))  [CH_V-NISSG_2019_100.dzl]",
          "LAeq60min (Moving)", "LAfast", "limit 125 dB(A)", "France decree 2017-1244", "LCeq900s",
          "limit 118 dB(C)", "Belgium Flanders VLAREM cat. 3 (100 dB(A))",
          "WHO 2022 recommendation (100 dB(A))"}) {
        EXPECT_NE(run.output.find(expected), std::string::npos) << expected;
    }
}

// Names from preset files cannot drive the terminal: their control characters are escaped.
TEST_F(RegulationCliTest, PresetsEscapeTheControlCharactersOfNamesFromFiles) {
    const std::filesystem::path folder = m_home.root() / "presets";
    test::writeFile(folder / "evil\x1b[2J.dup",
                    "[Info]\nInfoE=Fake\xC2\x9B"
                    "2J preset\n");
    const CliRun run = runCli("presets --lang en --user-folder '" + folder.string() + "'");
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_NE(run.output.find("  Fake\\x9b2J preset  [evil\\x1b[2J.dup]\n"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find('\x1b'), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("\xC2\x9B"), std::string::npos) << run.output;
}

TEST_F(RegulationCliTest, MeasureTakesSlotsAndLimitsFromTheRegulation) {
    const CliRun plain = runCli("measure " + m_signal);
    const CliRun din = runCli("measure --preset -3 " + m_signal);
    const CliRun who = runCli("measure --preset=WHO_2022 " + m_signal);
    ASSERT_EQ(plain.exitCode, 0);
    ASSERT_EQ(din.exitCode, 0);
    ASSERT_EQ(who.exitCode, 0);

    // The same quantities as the defaults; only the limit (99 dB, exceeded at about 103 dB) differs.
    const auto plainBlocks = blockRecords(plain.output);
    const auto dinBlocks = blockRecords(din.output);
    ASSERT_EQ(dinBlocks.size(), 2u);
    ASSERT_EQ(plainBlocks.size(), 2u);
    constexpr std::size_t kOverLimitTime = 9;
    for (std::size_t b = 0; b < dinBlocks.size(); ++b) {
        ASSERT_GT(dinBlocks[b].size(), kOverLimitTime);
        ASSERT_GT(plainBlocks[b].size(), kOverLimitTime);
        for (std::size_t field = 0; field < kOverLimitTime; ++field) {
            EXPECT_EQ(dinBlocks[b][field], plainBlocks[b][field]);
        }
    }
    EXPECT_EQ(plainBlocks[0][kOverLimitTime], "");
    EXPECT_TRUE(dinBlocks[0][kOverLimitTime].starts_with("2026-01-01 12:"));

    // A sliding 15-minute window closes no clock-aligned blocks.
    EXPECT_TRUE(blockRecords(who.output).empty());
    EXPECT_NE(who.output.find("\nvalue,"), std::string::npos);
}

TEST_F(RegulationCliTest, MeasureRefusesUnknownRegulationsAndMixedOptions) {
    EXPECT_EQ(runCli("measure --preset Atlantis " + m_signal).exitCode, 2);
    EXPECT_EQ(runCli("measure --preset -3 --leq-time whole " + m_signal).exitCode, 2);
    EXPECT_EQ(runCli("measure --preset 0 --preset 1 " + m_signal).exitCode, 2);
    EXPECT_EQ(runCli("measure " + m_signal + " --preset").exitCode, 2);
}

}  // namespace
}  // namespace dezimo
