// `dezimo-cli measure` as users run it: real files, the CSV it writes, its messages and exit
// codes.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/CliRunner.h"
#include "audio/TestAudioFiles.h"

namespace dezimo {
namespace {

using testing::CliRun;
using testing::readFile;
using testing::runCliCommand;
using testing::ScratchDir;
using testing::sineSignal;
using testing::writeAudioFile;

CliRun runCli(const ScratchDir& dir, const std::vector<std::string>& args) {
    return runCliCommand(dir, "", "measure", args);
}

std::vector<std::vector<std::string>> csvRows(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> fields;
        std::istringstream cells(line);
        std::string cell;
        while (std::getline(cells, cell, ',')) {
            fields.push_back(cell);
        }
        if (!line.empty() && line.back() == ',') {
            fields.emplace_back();
        }
        rows.push_back(fields);
    }
    return rows;
}

// Columns of the CSV.
enum Column { kRecord, kId, kTime, kBlockStart, kLeq, kLeqK, kPeak };

const std::vector<std::string> kLevelOptions = {"--offset",   "100",     "--leq-time",
                                                "sliding:10", "--start", "2025-06-01 12:00:07.500"};

std::vector<std::string> withLevelOptions(std::vector<std::string> args) {
    args.insert(args.end(), kLevelOptions.begin(), kLevelOptions.end());
    return args;
}

TEST(CliMeasure, FileAtAnyRateGivesTimedValueRecordsWithItsLevels) {
    ScratchDir dir;
    ASSERT_TRUE(writeAudioFile(dir.file("a48.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 1, 30 * 48000,
                               sineSignal(1000.0, -20.0, 48000)));
    ASSERT_TRUE(writeAudioFile(dir.file("a441.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1, 30 * 44100,
                               sineSignal(1000.0, -20.0, 44100)));
    std::vector<double> shortLeqAt30;
    for (const char* name : {"a48.wav", "a441.wav"}) {
        SCOPED_TRACE(name);
        const CliRun run = runCli(dir, withLevelOptions({dir.file(name)}));
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const auto rows = csvRows(run.out);
        ASSERT_GE(rows.size(), 4u);
        EXPECT_EQ(rows[0][kRecord], "record");
        // Started at 12:00:07.5 with 10 s records: stamps on the full ten seconds.
        EXPECT_EQ(rows[1][kTime], "2025-06-01 12:00:10.000");
        EXPECT_EQ(rows[2][kTime], "2025-06-01 12:00:20.000");
        EXPECT_EQ(rows[3][kTime], "2025-06-01 12:00:30.000");
        EXPECT_EQ(rows[3][kRecord], "value");
        EXPECT_EQ(rows[3][kId], "3");
        // A 1 kHz sine at -20 dBFS with offset 100: 100 - 20 - 3.006 (A); the 2-sample peak (C)
        // lies 0.019 to 0.037 dB below 80, by the sampling phase.
        EXPECT_NEAR(std::stod(rows[3][kLeqK]), 76.994, 0.02);
        EXPECT_NEAR(std::stod(rows[3][kLeq]), 76.994, 0.02);
        EXPECT_NEAR(std::stod(rows[3][kPeak]), 79.972, 0.015);
        shortLeqAt30.push_back(std::stod(rows[3][kLeqK]));
        // The file ends at 12:00:37.5: the stop's record carries the rest of the interval.
        ASSERT_EQ(rows.size(), 5u);
        EXPECT_EQ(rows[4][kTime], "2025-06-01 12:00:40.000");
        EXPECT_NEAR(std::stod(rows[4][kPeak]), 79.972, 0.015);
    }
    EXPECT_NEAR(shortLeqAt30[0], shortLeqAt30[1], 0.05);
}

TEST(CliMeasure, FullScaleGeneratedSineReadsOffsetMinus3Point006AndPeakJustBelowTheOffset) {
    ScratchDir dir;
    const CliRun run = runCli(dir, {"--generate", "sine:1000:0", "--seconds", "20", "--offset", "100",
                                    "--leq-time", "sliding:10", "--start", "2025-06-01 12:00:00"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto rows = csvRows(run.out);
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[2][kTime], "2025-06-01 12:00:20.000");
    EXPECT_NEAR(std::stod(rows[2][kLeq]), 96.994, 0.01);
    EXPECT_NEAR(std::stod(rows[2][kLeqK]), 96.994, 0.01);
    EXPECT_NEAR(std::stod(rows[2][kPeak]), 99.972, 0.015);
}

// A 200 ms 4 kHz burst against the steady sine, in the peak column: the moving 125 ms window
// reads it at the steady level, the exponential weightings of IEC 61672-1 at their reference
// responses, 1.0 dB (F) and 7.4 dB (S) below it.
TEST(CliMeasure, PeakWindowsReadA200MsToneBurstAfterTheirTimeWeighting) {
    ScratchDir dir;
    const auto secondRecordPeak = [&dir](const std::string& signal, const std::string& window) {
        const CliRun run =
            runCli(dir, {"--generate", signal, "--seconds", "20", "--offset", "100", "--peak-weighting", "Z",
                         "--peak-window", window, "--start", "2025-06-01 12:00:00"});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        const auto rows = csvRows(run.out);
        return rows.size() >= 3 ? std::stod(rows[2][kPeak]) : 0.0;
    };
    const struct {
        const char* window;
        double belowSteadyDb;
    } cases[] = {{"fast", 0.0}, {"iec-fast", 1.0}, {"iec-slow", 7.4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        // -20 dBFS with offset 100: the steady sine reads 100 - 20 - 3.01 dB.
        const double steady = secondRecordPeak("sine:4000:-20", c.window);
        EXPECT_NEAR(steady, 76.99, 0.02);
        // One burst every 10 s, at the start of the second record's interval.
        const double burst = secondRecordPeak("burst:4000:-20:200:9800", c.window);
        EXPECT_NEAR(steady - burst, c.belowSteadyDb, 0.1);
    }
}

TEST(CliMeasure, ClockAlignedBlocksAreReproducibleAndGoToTheCsvFile) {
    ScratchDir dir;
    ASSERT_TRUE(
        writeAudioFile(dir.file("pink.flac"), SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 48000, 1, 150 * 48000,
                       [](std::int64_t n, int) { return 0.1 * std::sin(n * 0.37) * std::sin(n * 0.0011); }));
    const std::vector<std::string> args = {
        dir.file("pink.flac"),  "--leq-time", "fixed:60", "--start", "2025-06-01 10:29:30", "--csv",
        dir.file("records.csv")};
    const CliRun first = runCli(dir, args);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(first.out, "");
    const std::string records = readFile(dir.file("records.csv"));
    const CliRun second = runCli(dir, args);
    ASSERT_EQ(second.exitCode, 0);
    EXPECT_EQ(readFile(dir.file("records.csv")), records);

    std::vector<std::vector<std::string>> blocks;
    for (const auto& row : csvRows(records)) {
        if (row[kRecord] == "block") {
            blocks.push_back(row);
        }
    }
    // 10:29:30 to 10:32:00: blocks end at 10:30, 10:31 and 10:32 (the last one at the stop).
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0][kBlockStart], "2025-06-01 10:29:30.000");
    EXPECT_EQ(blocks[0][kTime].substr(0, 19), "2025-06-01 10:30:00");
    EXPECT_EQ(blocks[1][kTime].substr(0, 19), "2025-06-01 10:31:00");
    EXPECT_EQ(blocks[2][kTime].substr(0, 19), "2025-06-01 10:32:00");
    EXPECT_EQ(blocks[1][kId], "2");
}

TEST(CliMeasure, BadInputsEndWithAClearMessageAndExitCode) {
    ScratchDir dir;
    std::ofstream(dir.file("notes.txt")) << "not audio at all, only a line of text\n";
    ASSERT_TRUE(writeAudioFile(dir.file("mono.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 1, 4800,
                               sineSignal(1000.0, -20.0, 48000)));
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    };
    const Case cases[] = {
        {{dir.file("missing.wav")}, 1, "cannot open '" + dir.file("missing.wav") + "': no such file"},
        {{dir.file("")}, 1, "is a directory"},
        {{dir.file("notes.txt")}, 1, "not an audio format Dezimo can read"},
        {{dir.file("mono.wav"), "--channels", "2"}, 1, "the file has only one"},
        {{dir.file("mono.wav"), "--csv", dir.file("no-such-dir/out.csv")}, 1, "cannot write"},
        {{}, 2, "nothing to measure"},
        {{dir.file("mono.wav"), "--leq-time", "fixed:90"}, 2, "whole minutes"},
        {{dir.file("mono.wav"), "--peak-weighting", "X"}, 2, "not a weighting"},
        {{dir.file("mono.wav"), "--frobnicate"}, 2, "unknown option '--frobnicate'"},
        {{"--generate", "sine:30000:-20", "--seconds", "1"}, 2, "between 0 and 24000"},
        {{"--generate", "pink:-20"}, 2, "give --seconds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const CliRun run = runCli(dir, c.args);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.err.rfind("dezimo-cli measure: ", 0), 0u) << run.err;
    }
}

TEST(CliMeasure, HelpDescribesTheOptions) {
    ScratchDir dir;
    const CliRun run = runCli(dir, {"--help"});
    EXPECT_EQ(run.exitCode, 0);
    for (const char* option : {"--generate", "--leq-time", "--short-seconds", "--peak-window", "--offset",
                               "--save-interval", "--start", "--realtime", "--csv"}) {
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
    }
}

TEST(CliMeasure, RealtimeGeneratorPrintsLevelsEverySecondAndStopsAfterItsLength) {
    ScratchDir dir;
    const CliRun run =
        runCli(dir, {"--generate", "sine:1000:-20", "--realtime", "--seconds", "2.5", "--offset", "100"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    int liveLines = 0;
    std::istringstream lines(run.out);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.find("LCpeak") != std::string::npos) {
            ++liveLines;
            EXPECT_NE(line.find("LAeq,30min block"), std::string::npos) << line;
            EXPECT_NE(line.find("input peak -20.0 dBFS"), std::string::npos) << line;
        }
    }
    EXPECT_EQ(liveLines, 2);
}

// Files a measurement warns about (with exit code 0: the records are right for the samples there
// are): a WAVE file shorter than its header says, and samples beyond full scale, counted by the
// input meter's rule (|x| above 0.98995, x^2 > 0.98).
TEST(CliMeasure, ShortFilesAndOverRangeSamplesAreReported) {
    ScratchDir dir;
    // Four seconds of a half-scale sine, with runs of other values after its first second.
    const auto sineWith = [](std::vector<std::pair<std::int64_t, double>> runs) {
        return [runs](std::int64_t n, int) {
            std::int64_t from = 48000;
            for (const auto& [length, value] : runs) {
                if (n >= from && n < from + length) {
                    return value;
                }
                from += length;
            }
            return 0.5 * std::sin(n * 0.13);
        };
    };
    const auto written = [&](const std::string& name, int format, const testing::SignalFunction& signal) {
        const std::string path = dir.file(name);
        EXPECT_TRUE(writeAudioFile(path, format, 48000, 1, 4 * 48000, signal));
        return path;
    };
    // Half of the 16-bit data gone, as when the recorder was cut off before it could fix its header.
    const auto truncated = [&](const std::string& name, int format) {
        const std::string path = written(name, format | SF_FORMAT_PCM_16, sineWith({}));
        std::filesystem::resize_file(path, std::filesystem::file_size(path) - 2 * 48000 * 2);
        return path;
    };
    struct Case {
        std::string file;
        std::string warning;  // empty: none
    };
    const Case cases[] = {
        {truncated("cut.wav", SF_FORMAT_WAV), "holds 2.0 s of the 4.0 s of audio its header announces"},
        {truncated("cut64.wav", SF_FORMAT_RF64), "holds 2.0 s of the 4.0 s of audio its header announces"},
        {written("complete.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, sineWith({})), ""},
        // 1000 + 500 + 300 samples over range; -0.9899 lies just inside.
        {written("huge.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT,
                 sineWith({{1000, 1e30}, {500, -1e30}, {300, 0.99}, {700, -0.9899}})),
         "overload: 1800 samples of the measuring channel lie beyond full scale"},
        // 16-bit: -32767 is full scale; 32275 (0.98498) is not over range.
        {written("clipped.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, sineWith({{250, -1.0}, {250, 0.985}})),
         "overload: 250 samples"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const CliRun run = runCli(dir, {c.file, "--save-interval", "1"});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_GE(csvRows(run.out).size(), 3u);
        if (c.warning.empty()) {
            EXPECT_EQ(run.err.find("warning"), std::string::npos) << run.err;
        } else {
            EXPECT_NE(run.err.find("dezimo-cli measure: warning: "), std::string::npos) << run.err;
            EXPECT_NE(run.err.find(c.warning), std::string::npos) << run.err;
        }
    }
}

// SIGPIPE is ignored: records that cannot be written end the measurement with a message (there
// is nothing to measure for); live lines that cannot be printed do not end it.
TEST(CliMeasure, AClosedStandardOutputEndsOnlyAMeasurementWhoseRecordsGoThere) {
    ScratchDir dir;
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    };
    const Case cases[] = {
        {{"--generate", "sine:1000:-20", "--seconds", "3600"}, 1, "writing the records failed: Broken pipe"},
        {{"--generate", "sine:1000:-20", "--realtime", "--seconds", "1.5", "--save-interval", "1", "--csv",
          dir.file("live.csv")},
         0,
         "cannot write to standard output"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        testing::CliProcess measuring(dir, "closed", "", "measure", c.args,
                                      testing::CliProcess::Output::ClosedPipe);
        const CliRun run = measuring.finish();
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    // The live measurement went on to its end, which closed its block.
    EXPECT_NE(readFile(dir.file("live.csv")).find("\nblock,1,"), std::string::npos);
}

}  // namespace
}  // namespace dezimo
