// dezimo-cli calibrate run as a program: a calibration from a WAV file and a function test from
// the generator, both logged; inputs the live check refuses; a damaged log.

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "calibration/CalLog.h"
#include "tests/app/CliRunner.h"

namespace dezimo {
namespace {

using testing::runCliCommand;
using testing::ScratchDir;

// The number after `label` in the output, NaN when it is missing.
double numberAfter(const std::string& out, const std::string& label) {
    // Only the first occurrence of label counts; std::stod reads the number that starts right
    // after it and ignores the rest of the output, so "calibration value: 137.01 dB" gives 137.01,
    // and it throws when no number follows.
    const std::size_t at = out.find(label);
    return at == std::string::npos ? std::nan("") : std::stod(out.substr(at + label.size()));
}

TEST(CliCalibrate, WavFileCalibratesAndAFunctionTestChecksItBothLogged) {
    ScratchDir dir;
    const std::string wav = dir.file("calibrator.wav");
    // Thirty seconds of 24-bit mono at 48 kHz holding a 1 kHz sine at -20 dBFS, which is amplitude
    // 0.1.
    ASSERT_TRUE(testing::writeAudioFile(wav, SF_FORMAT_WAV | SF_FORMAT_PCM_24, 48000, 1, 30 * 48000,
                                        testing::sineSignal(1000.0, -20.0, 48000)));
    const std::string log = dir.file("CalLog.DZL");
    const testing::CliRun cal = runCliCommand(
        dir, "", "calibrate", {wav, "--level", "114", "--log", log, "--calibrator", "Typ 4231"});
    ASSERT_EQ(cal.exitCode, 0) << cal.err;
    // 114 dB for a sine of amplitude 0.1 (mean square 0.005): 114 - 10 log10(0.005).
    const double expected = 114.0 - 10.0 * std::log10(0.005);
    // The expected value works out to 114 + 23.01 = 137.01 dB; the crest factor is read in dB,
    // where a sine's square root of 2 is 3.01 dB.
    EXPECT_NEAR(numberAfter(cal.out, "calibration value: "), expected, 0.05) << cal.out;
    EXPECT_NEAR(numberAfter(cal.out, "crest factor: "), 3.0, 0.05) << cal.out;
    // Full scale at 134 dB: below the peak limit of 135 dB.
    EXPECT_EQ(numberAfter(cal.out, "calculated maximum: "), 134.0) << cal.out;
    EXPECT_NE(cal.err.find("below the highest limit 135 dB"), std::string::npos) << cal.err;

    // The generator 0.5 dB louder: the function test after finds the value 0.5 dB lower.
    const testing::CliRun check =
        runCliCommand(dir, "", "calibrate",
                      {"--generate", "sine:1000:-19.5", "--level", "114", "--check", "after", "--log", log});
    ASSERT_EQ(check.exitCode, 0) << check.err;
    // No --calibration is given here, yet the run succeeds; in the next test the same --check
    // without one and without a logged calibration ends with "needs --calibration", while this log
    // already holds the calibration.
    EXPECT_NEAR(numberAfter(check.out, "function test: "), -0.5, 0.05) << check.out;

    TCalLog entries;
    // An empty damage means the log that both runs appended to loads with nothing found broken.
    EXPECT_TRUE(entries.LoadData(log).damage.empty());
    ASSERT_EQ(entries.NumEntries(), 2);
    // Entries keep the order of the runs: first the calibration, with its --calibrator text and a
    // device naming the WAV file, then the function test.
    EXPECT_EQ(entries.GetEntryMode(0), kCalLogCalibration);
    EXPECT_NEAR(entries.GetEntryVal(0), expected, 0.05);
    EXPECT_EQ(entries.GetEntryCalStr(0), "Typ 4231");
    EXPECT_NE(entries.GetDevice(0).find("calibrator.wav"), std::string::npos);
    EXPECT_EQ(entries.GetEntryMode(1), kCalLogCheckAfter);
    EXPECT_NEAR(entries.GetEntryVal(1), -0.5, 0.05);
}

TEST(CliCalibrate, RefusedInputsAndBadUsage) {
    ScratchDir dir;
    const std::string log = dir.file("CalLog.DZL");
    // Exit code 1 marks inputs the live check refuses and 2 marks bad usage, and message is a
    // piece of the expected standard error; "29,9" is refused as a --level.
    const struct {
        std::vector<std::string> args;
        int exitCode;
        const char* message;
    } cases[] = {
        {{"--generate", "sine:1000:-65", "--wait", "5"}, 1, "below -60 dBFS"},
        {{"--generate", "sine:100:-30", "--check", "before", "--calibration", "127", "--wait", "5"},
         1,
         "no sine: crest factor"},
        {{"--generate", "sine:1000:-10", "--check", "before", "--calibration", "127", "--wait", "5"},
         1,
         "dB away from the calibration"},
        {{"--generate", "sine:1000:-30", "--level", "29,9"}, 2, "--level"},
        {{"--generate", "sine:1000:-30", "--check", "before"}, 2, "needs --calibration"},
        {{}, 2, "nothing to calibrate with"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        // Every case is given the log, so the check after the loop shows that no refused or
        // misused run created it.
        args.insert(args.end(), {"--log", log});
        const testing::CliRun run = runCliCommand(dir, "", "calibrate", args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.message << ": " << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    EXPECT_FALSE(std::filesystem::exists(log));  // nothing logged
}

TEST(CliCalibrate, DamagedLogKeepsItsSoundEntries) {
    ScratchDir dir;
    const std::string log = dir.file("CalLog.DZL");
    TCalLog before;
    // Two calibrations, 126.9 then 127.1; cutting the last five bytes off the file image below
    // damages the second one.
    before.AddKal(126.9, "first", "", "x", kCalLogCalibration, kCalLogVolumeUnknown, 46000.0);
    before.AddKal(127.1, "second", "", "x", kCalLogCalibration, kCalLogVolumeUnknown, 46001.0);
    const std::string image = before.fileImage();
    std::ofstream(log, std::ios::binary) << image.substr(0, image.size() - 5);

    const testing::CliRun run =
        runCliCommand(dir, "", "calibrate", {"--generate", "sine:1000:-30", "--log", log});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("is damaged"), std::string::npos) << run.err;
    TCalLog after;
    // The run rewrote the log, so it loads whole and holds the sound first entry and the new
    // calibration as the second.
    EXPECT_TRUE(after.LoadData(log).damage.empty());
    ASSERT_EQ(after.NumEntries(), 2);
    EXPECT_EQ(after.GetEntryCalStr(0), "first");
    EXPECT_NEAR(after.GetEntryVal(1), 94.0 + 33.0103, 0.05);
    // The delta is taken against the kept 126.9 entry, not the lost 127.1: 127.0103 - 126.9 =
    // 0.1103.
    EXPECT_NEAR(after.GetDelta(1), 94.0 + 33.0103 - 126.9, 0.05);
}

}  // namespace
}  // namespace dezimo
