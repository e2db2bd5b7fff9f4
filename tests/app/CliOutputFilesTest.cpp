// dezimo-cli never writes its output over its input: every command that reads one file and
// writes another refuses an output that is the input file, under whatever name it is given; an
// existing output is replaced only with --force.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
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

// The backup folder of the one measurement dezimo-cli record made in the scratch home.
std::filesystem::path recordBackup(const ScratchDir& dir) {
    // The error_code form leaves the loop empty instead of throwing when the data folder is
    // missing, so the caller gets an empty path; if there are several Record_ folders, the one
    // returned depends on directory order.
    std::error_code ec;
    for (const auto& entry :
         std::filesystem::directory_iterator(dir.file("home/.local/share/Dezimo_2026"), ec)) {
        if (entry.path().filename().string().starts_with("Record_")) {
            return entry.path();
        }
    }
    return {};
}

// Each case names as its output the very file it reads, under another name; every case must end
// with exit code 2 and the message, and the WAV, the measurement file and the backup's value file
// must keep their bytes.
TEST(CliOutputFiles, AnOutputThatIsTheInputIsRefusedAndTheInputStays) {
    namespace fs = std::filesystem;
    ScratchDir dir;
    const std::string home = testing::scratchHome(dir);
    const std::string wav = dir.file("konzert.wav");
    ASSERT_TRUE(testing::writeAudioFile(wav, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 1, 5 * 48000,
                                        testing::sineSignal(1000.0, -20.0, 48000)));
    const std::string dzm = dir.file("abend.dzm");
    // The record run with --force creates both abend.dzm, used as input below, and the backup
    // folder in the scratch home.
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
    // folder points at the scratch directory itself, so folder/konzert.wav reaches the WAV through
    // a linked folder.
    fs::create_directory_symlink(dir.file(""), dir.file("folder"));
    // Bytes are taken before any case runs and compared after each one, so a case that wrote into
    // a file also fails every later compare.
    const std::string wavBytes = readFile(wav);
    const std::string dzmBytes = readFile(dzm);
    const fs::path backup = recordBackup(dir);
    ASSERT_FALSE(backup.empty());
    // The restore cases read the backup folder; this link and the plain path both name its value
    // file werteBackup1.dzb as the output.
    fs::create_symlink(backup / "werteBackup1.dzb", dir.file("values-link.dzb"));
    const std::string valueBytes = readFile((backup / "werteBackup1.dzb").string());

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
        {"restore", {backup.string(), "--out", (backup / "werteBackup1.dzb").string(), "--force"}},
        {"restore", {backup.string(), "--out", dir.file("values-link.dzb"), "--force"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command + ::testing::PrintToString(c.args));
        const CliRun run = runCliCommand(dir, home, c.command, c.args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find("is the same file as the input"), std::string::npos) << run.err;
        EXPECT_EQ(readFile(wav), wavBytes);
        EXPECT_EQ(readFile(dzm), dzmBytes);
        EXPECT_EQ(readFile((backup / "werteBackup1.dzb").string()), valueBytes);
    }
}

TEST(CliOutputFiles, ARestoreReplacesAFileOnlyWithForceAndSaysWhatItRestored) {
    ScratchDir dir;
    const std::string home = testing::scratchHome(dir);
    // 150 s at a 10 s interval gives 15 values, the floor checked below.
    const CliRun recorded = runCliCommand(
        dir, home, "record",
        {"--generate", "pink:-30", "--seconds", "150", "--interval", "10", "--calibration", "120",
         "--correction", "none", "--no-level-check", "--force", "--out", dir.file("abend.dzm")});
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
    const std::filesystem::path backup = recordBackup(dir);
    const std::string target = dir.file("wieder.dzm");
    std::ofstream(target) << "kept";

    const CliRun refused =
        runCliCommand(dir, home, "restore", {backup.string(), "--out", target, "--lang", "en"});
    // Without --force the restore stops with exit code 1, names --force in its message and leaves
    // the file as it was.
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("--force"), std::string::npos) << refused.err;
    EXPECT_EQ(readFile(target), "kept");

    const CliRun restored =
        runCliCommand(dir, home, "restore", {backup.string(), "--out", target, "--force", "--lang", "en"});
    ASSERT_EQ(restored.exitCode, 0) << restored.err;
    EXPECT_NE(restored.out.find("Start of measurement: "), std::string::npos) << restored.out;
    EXPECT_NE(restored.out.find("restored " + target), std::string::npos) << restored.out;
    // The backup holds the values up to the last full backup (every second value interval)
    // before the stop.
    const auto valuesIn = [](const std::string& out) {
        // n stays -1 when "values " is not found or no integer follows it, and -1 fails the lower
        // bound on the restored count.
        int n = -1;
        const std::size_t at = out.find("values ");
        return at != std::string::npos && std::sscanf(out.c_str() + at, "values %d", &n) == 1 ? n : -1;
    };
    const int measured = valuesIn(recorded.out);
    EXPECT_GE(measured, 15) << recorded.out;
    EXPECT_LE(valuesIn(restored.out), measured) << restored.out;
    // With a full backup every second interval, at most two values after the last one are lost, so
    // 15 measured values give 13 to 15 restored.
    EXPECT_GE(valuesIn(restored.out), measured - 2) << restored.out;
}

}  // namespace
}  // namespace dezimo
