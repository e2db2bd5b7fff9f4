// dezimo-cli never writes its output over its input: every command that reads one file and
// writes another refuses an output that is the input file, under whatever name it is given.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/CliRunner.h"
#include "audio/TestAudioFiles.h"

namespace dezimo {
namespace {

using testing::CliRun;
using testing::readFile;
using testing::runCliCommand;
using testing::ScratchDir;

TEST(CliOutputFiles, AnOutputThatIsTheInputIsRefusedAndTheInputStays) {
    namespace fs = std::filesystem;
    ScratchDir dir;
    const std::string home = testing::scratchHome(dir);
    const std::string wav = dir.file("konzert.wav");
    ASSERT_TRUE(testing::writeAudioFile(wav, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 1, 5 * 48000,
                                        testing::sineSignal(1000.0, -20.0, 48000)));
    const std::string dzm = dir.file("abend.dzm");
    const CliRun recorded =
        runCliCommand(dir, home, "record",
                      {"--generate", "pink:-30", "--seconds", "90", "--calibration", "120", "--correction",
                       "none", "--no-level-check", "--force", "--out", dzm});
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
    // Other names of the same files: symbolic links, hard links, a path through a linked folder.
    fs::create_symlink(wav, dir.file("wav-link.wav"));
    fs::create_hard_link(wav, dir.file("wav-hard.wav"));
    fs::create_symlink(dzm, dir.file("dzm-link.dzm"));
    fs::create_hard_link(dzm, dir.file("dzm-hard.dzm"));
    fs::create_directory_symlink(dir.file(""), dir.file("folder"));
    const std::string wavBytes = readFile(wav);
    const std::string dzmBytes = readFile(dzm);

    struct Case {
        const char* command;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"measure", {wav, "--csv", wav}},
        {"measure", {wav, "--csv", dir.file("wav-link.wav")}},
        {"measure", {wav, "--csv", dir.file("wav-hard.wav")}},
        {"record",
         {wav, "--out", dir.file("folder/konzert.wav"), "--calibration", "120", "--correction", "none",
          "--force"}},
        {"export-csv", {dzm, dzm, "--force"}},
        {"export-csv", {dzm, dir.file("dzm-hard.dzm"), "--force"}},
        {"export-csv", {dir.file("dzm-link.dzm"), dzm, "--force"}},
        {"convert", {dzm, dir.file("dzm-link.dzm"), "--force"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command + ::testing::PrintToString(c.args));
        const CliRun run = runCliCommand(dir, home, c.command, c.args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find("is the same file as the input"), std::string::npos) << run.err;
        EXPECT_EQ(readFile(wav), wavBytes);
        EXPECT_EQ(readFile(dzm), dzmBytes);
    }
}

}  // namespace
}  // namespace dezimo
