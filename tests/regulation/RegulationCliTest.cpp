/*
 * Runs the built dezimo-cli in a shell and checks its exit code, standard output and standard
 * error for the presets, measure and record commands. Each test has its own temporary home, so
 * without a settings file the built-in defaults apply. runCli gathers the output through a pipe
 * and the errors through a file in that home. blockRecords splits the CSV block lines of measure
 * into fields so that two runs can be compared field by field.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <vector>

#include "settings/TemporaryHome.h"

namespace dezimo {
namespace {

using test::readFile;
using test::TemporaryHome;
using test::writeFile;

// exitCode stays -1 when the shell could not be started or the process did not exit normally.
struct CliRun {
    int exitCode = -1;
    std::string output;
    std::string errors;
};

// Runs dezimo-cli with the arguments (shell words) and collects its standard output and error
// (the latter through a file in the test's home folder).
CliRun runCli(const std::string& arguments) {
    CliRun run;
    // HOME is the temporary home set up by the fixture, so each test writes its own error file.
    const std::filesystem::path errors = std::filesystem::path(std::getenv("HOME")) / "cli-stderr";
    // The arguments go through the shell unquoted, so callers wrap paths in single quotes. Only
    // standard error is redirected, which leaves standard output on the pipe.
    const std::string command =
        std::string(DEZIMO_CLI_PATH) + " " + arguments + " 2>'" + errors.string() + "'";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    char buffer[4096];
    // The pipe is read to its end before pclose, so a large output cannot block the child.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        run.output.append(buffer, n);
    }
    const int status = ::pclose(pipe);
    // A process ended by a signal counts as -1, the same as a failed start.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.errors = readFile(errors);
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
    // 1860 s of pink noise at -10, long enough for two clock-aligned 30-minute blocks of the DIN
    // preset.
    const std::string m_signal =
        "--generate pink:-10 --seconds 1860 --start '2026-01-01 12:00:00' --offset 120";
};

TEST_F(RegulationCliTest, PresetsListsTheBuiltInAndTheShippedRegulations) {
    // Lists the built-in DIN and user presets with their negative ids, then the shipped files with
    // their slots, weightings and limits.
    const CliRun run = runCli("presets --lang en");
    ASSERT_EQ(run.exitCode, 0);
    for (const char* expected :
         {" -3  Germany (DIN15905-5)\n", "LAeq30min (Fixed)", "limit 99 dB(A), warning 95 dB(A), monitored",
          " -2  User preset: \n", "Switzerland V-NISSG 2019 (100 dB(A))  [CH_V-NISSG_2019_100.dzl]",
          "LAeq60min (Moving)", "LAFmax", "limit 125 dB(A)", "France decree 2017-1244", "LCeq900s",
          "limit 118 dB(C)", "Belgium Flanders VLAREM cat. 3 (100 dB(A))",
          "WHO 2022 recommendation (100 dB(A))"}) {
        EXPECT_NE(run.output.find(expected), std::string::npos) << expected;
    }
}

// Names from preset files cannot drive the terminal: their control characters are escaped, in
// the list and in the warning about a file that is no preset.
TEST_F(RegulationCliTest, PresetsEscapeTheControlCharactersOfNamesFromFiles) {
    const std::filesystem::path folder = m_home.root() / "presets";
    // One file name and one preset name carry terminal control sequences. The second file also
    // carries a two-byte control sequence inside its name text.
    test::writeFile(folder / "evil\x1b[2J.dup", "[Info]\nInfoE=Fake preset\n[Messung 1]\nRot=96\n");
    test::writeFile(folder / "worse\x1b]0;x\x07.dup",
                    "[Info]\nInfoE=Fake\xC2\x9B"
                    "2J preset\n");
    const CliRun run = runCli("presets --lang en --user-folder '" + folder.string() + "'");
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_NE(run.output.find("  Fake preset  [evil\\x1b[2J.dup]\n"), std::string::npos) << run.output;
    EXPECT_NE(run.errors.find("worse\\x1b]0;x\\x07.dup"), std::string::npos) << run.errors;
    // None of the raw control bytes may reach either output stream. They may appear only in their
    // escaped \x form.
    for (const std::string* text : {&run.output, &run.errors}) {
        EXPECT_EQ(text->find('\x1b'), std::string::npos) << *text;
        EXPECT_EQ(text->find('\x07'), std::string::npos) << *text;
        EXPECT_EQ(text->find("\xC2\x9B"), std::string::npos) << *text;
    }
}

// The same signal is measured with the defaults, with the DIN preset by id and with a preset given
// by file name in the --preset=value form.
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
    // Field 9 of a block record is the time the limit was first exceeded. The fields before it
    // must match the defaults exactly.
    constexpr std::size_t kOverLimitTime = 9;
    for (std::size_t b = 0; b < dinBlocks.size(); ++b) {
        ASSERT_GT(dinBlocks[b].size(), kOverLimitTime);
        ASSERT_GT(plainBlocks[b].size(), kOverLimitTime);
        for (std::size_t field = 0; field < kOverLimitTime; ++field) {
            EXPECT_EQ(dinBlocks[b][field], plainBlocks[b][field]);
        }
    }
    EXPECT_EQ(plainBlocks[0][kOverLimitTime], "");
    // The DIN limit of 99 dB is exceeded in the first block, so a time within the measured hour is
    // recorded. The defaults have no limit, so the field stays empty.
    EXPECT_TRUE(dinBlocks[0][kOverLimitTime].starts_with("2026-01-01 12:"));

    // A sliding 15-minute window closes no clock-aligned blocks.
    EXPECT_TRUE(blockRecords(who.output).empty());
    EXPECT_NE(who.output.find("\nvalue,"), std::string::npos);
}

// Exit code 2 marks bad usage: an unknown regulation, --preset together with --leq-time, two
// --preset options, or --preset without a value.
TEST_F(RegulationCliTest, MeasureRefusesUnknownRegulationsAndMixedOptions) {
    EXPECT_EQ(runCli("measure --preset Atlantis " + m_signal).exitCode, 2);
    EXPECT_EQ(runCli("measure --preset -3 --leq-time whole " + m_signal).exitCode, 2);
    EXPECT_EQ(runCli("measure --preset 0 --preset 1 " + m_signal).exitCode, 2);
    EXPECT_EQ(runCli("measure " + m_signal + " --preset").exitCode, 2);
}

// A user preset from the settings with a duration no measurement can run with is refused with the
// reason, by record (which wrote an empty measurement and exited 0) and by measure; no file.
TEST_F(RegulationCliTest, RecordAndMeasureRefuseAUserPresetOutsideItsRanges) {
    const struct {
        const char* line;
        const char* reason;
    } cases[] = {
        {"User1Dauer=0", "LEQ slot: the duration 0 s"},
        {"User1Dauer=-2147483648", "LEQ slot: the duration -2147483648 s"},
        {"User1Dauer=2147483647", "LEQ slot: the duration 2147483647 s"},
        {"User2Dauer=-2147483648", "LEQ_K slot: the duration -2147483648 s"},
    };
    // The output file is removed before each case, so its absence proves that this run wrote
    // nothing.
    const std::filesystem::path out = m_home.root() / "abend.dzm";
    for (const auto& c : cases) {
        std::filesystem::remove(out);
        // The damaged line is the whole settings file, so every other setting takes its default
        // value.
        writeFile(m_home.root() / ".config/Varo Soft/Dezimo2026.conf", std::string(c.line) + "\n");
        const CliRun record = runCli(
            "record --preset -2 --generate pink:-20 --seconds 30 --calibration 120 "
            "--correction none --no-level-check --force --out '" +
            out.string() + "'");
        EXPECT_NE(record.exitCode, 0) << c.line;
        EXPECT_NE(record.errors.find(c.reason), std::string::npos) << c.line << ": " << record.errors;
        EXPECT_FALSE(std::filesystem::exists(out)) << c.line;

        // measure must refuse the same user preset with the same reason, even though it writes no
        // file.
        const CliRun measure = runCli("measure --preset -2 " + m_signal);
        EXPECT_NE(measure.exitCode, 0) << c.line;
        EXPECT_NE(measure.errors.find(c.reason), std::string::npos) << c.line << ": " << measure.errors;
    }
}

// Damaged, empty, binary and oversized preset files, and a shipped preset with one flipped bit,
// are not listed (they were, as "Information in English Language" with default limits); standard
// error names each with the reason.
TEST_F(RegulationCliTest, PresetsListsOnlySoundPresetFilesAndNamesTheOthers) {
    const std::filesystem::path standard = m_home.root() / "standard";
    const std::filesystem::path user = m_home.root() / "user";
    const std::filesystem::path shipped = std::filesystem::path(DEZIMO_SOURCE_DIR) / "presets";
    std::string who = readFile(shipped / "WHO_2022.dzl");
    // Flips one bit of byte 200 of a shipped file. The copy must then be reported as differing
    // rather than read with default limits.
    who[200] ^= 0x04;
    writeFile(standard / "WHO_2022.dzl", who);
    writeFile(standard / "FR_decret_2017-1244.dzl", readFile(shipped / "FR_decret_2017-1244.dzl"));
    writeFile(user / "leer.dup", "");
    writeFile(user / "binaer.dup", std::string("\0\x01\x02\xff\xfe", 5));
    // 2 << 20 adds 2 MiB of spaces after a valid section, so the file is refused for its size and
    // not for its content.
    writeFile(user / "riesig.dup", "[Messung 1]\nRot=100\n" + std::string(2 << 20, ' '));
    writeFile(user / "null.dup", "[Messung 1]\nDauer=0\n");
    writeFile(user / "gut.dup", "[Info]\nInfoE=Club night\n[Messung 1]\nRot=96\n");

    const CliRun run = runCli("presets --lang en --standard-folder '" + standard.string() +
                              "' --user-folder '" + user.string() + "'");
    ASSERT_EQ(run.exitCode, 0);
    // Only the intact shipped file and the sound user file are listed, as ids 0 and 1. No third id
    // may appear.
    EXPECT_NE(run.output.find("  0  France decree 2017-1244"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("  1  Club night"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("  2  "), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Information in English Language"), std::string::npos) << run.output;
    for (const char* skipped : {"WHO_2022.dzl: the file differs", "leer.dup: it holds no value",
                                "binaer.dup: not the text of a preset", "riesig.dup: larger than any preset",
                                "null.dup: LEQ slot: the duration 0 s"}) {
        EXPECT_NE(run.errors.find(skipped), std::string::npos) << skipped << "\n" << run.errors;
    }
}

}  // namespace
}  // namespace dezimo
