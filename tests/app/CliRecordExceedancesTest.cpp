// dezimo-cli record --record-exceedances on an audio file with two loud bursts: one WAV file per
// exceedance beside the measurement file, holding the input without a gap from 1 s before the
// exceedance to 4 s after its end; and a file-size limit that makes the recordings' writes fail
// (as a full disk would) while the measurement goes on and its file stays whole.

#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/CliRunner.h"
#include "audio/TestAudioFiles.h"
#include "common/Clock.h"
#include "data/DzmFile.h"
#include "data/FileDialogPort.h"
#include "data/TDaten.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

using testing::CliRun;
using testing::runCliCommand;
using testing::ScratchDir;
using testing::scratchHome;

constexpr int kRate = 48000;
constexpr std::int64_t kLength = 30 * kRate;
// Two bursts of 0.5 s, a 1 kHz sine at -1 dBFS (139 dB peak with the calibration value 140,
// above the 135 dB peak limit); between them a quiet noise whose samples tell every position.
constexpr std::int64_t kBursts[] = {5 * kRate, 20 * kRate};
constexpr std::int64_t kBurstLength = kRate / 2;

double input(std::int64_t n, int) {
    for (const std::int64_t start : kBursts) {
        if (n >= start && n < start + kBurstLength) {
            return std::pow(10.0, -1.0 / 20.0) * std::sin(2.0 * M_PI * 1000.0 * (n - start) / kRate);
        }
    }
    // A deterministic noise of about -50 dBFS (a mixed hash of n, so that no stretch of it
    // repeats another).
    std::uint64_t x = static_cast<std::uint64_t>(n) + 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    x ^= x >> 31;
    return (static_cast<double>(x >> 40) / 16777216.0 - 0.5) * 0.01;
}

std::vector<short> readSamples(const std::string& path, std::string* title = nullptr,
                               std::string* track = nullptr) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) {
        return {};
    }
    std::vector<short> samples(static_cast<std::size_t>(info.frames));
    sf_read_short(file, samples.data(), info.frames);
    if (title != nullptr) {
        const char* t = sf_get_string(file, SF_STR_TITLE);
        *title = t != nullptr ? t : "";
    }
    if (track != nullptr) {
        const char* t = sf_get_string(file, SF_STR_TRACKNUMBER);
        *track = t != nullptr ? t : "";
    }
    sf_close(file);
    return samples;
}

std::vector<std::string> recordArgs(const std::string& in, const std::string& out) {
    return {in,
            "--out",
            out,
            "--calibration",
            "140",
            "--correction",
            "none",
            "--interval",
            "1",
            "--event",
            "Sommerfest",
            "--no-level-check",
            "--lang",
            "en",
            "--record-exceedances"};
}

TEST(CliRecordExceedances, EachExceedanceGivesAWavFileWithPreRunRunOnAndTheInputSamples) {
    SetCurrentLang(kLangEnglish);
    struct Case {
        const char* name;
        int format;
        int tolerance;  // in 16-bit steps
    };
    for (const Case& c :
         {Case{"16-bit input: exact", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0},
          Case{"24-bit input: within the 16-bit rounding", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 1}}) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        const std::string in = dir.file("in.wav");
        ASSERT_TRUE(testing::writeAudioFile(in, c.format, kRate, 1, kLength, input));
        const CliRun run =
            runCliCommand(dir, scratchHome(dir), "record", recordArgs(in, dir.file("Fest.dzm")));
        ASSERT_EQ(run.exitCode, 0) << run.err;

        for (int k = 0; k < 2; ++k) {
            SCOPED_TRACE(k + 1);
            const std::string wav = dir.file("Fest_REC_" + std::to_string(k + 1) + ".WAV");
            EXPECT_NE(run.out.find(wav), std::string::npos) << "the recording's special event\n" << run.out;
            std::string title;
            std::string track;
            const std::vector<short> samples = readSamples(wav, &title, &track);
            ASSERT_GT(samples.size(), 32u);
            EXPECT_EQ(title, "Sommerfest");
            EXPECT_EQ(track, std::to_string(k + 1));
            const auto expected = [](std::int64_t n) {
                return static_cast<int>(std::nearbyint(input(n, 0) * 32767.0));
            };
            // Where the recording starts in the input: its first samples, found by the noise.
            std::int64_t offset = -1;
            for (std::int64_t n = 0; n + 32 < kLength && offset < 0; ++n) {
                bool same = true;
                for (std::int64_t i = 0; i < 32 && same; ++i) {
                    same = std::abs(samples[static_cast<std::size_t>(i)] - expected(n + i)) <= c.tolerance;
                }
                offset = same ? n : -1;
            }
            ASSERT_GE(offset, 0);
            // Every sample follows without a gap.
            for (std::size_t i = 0; i < samples.size(); ++i) {
                ASSERT_LE(std::abs(samples[i] - expected(offset + static_cast<std::int64_t>(i))), c.tolerance)
                    << i;
            }
            // Pre-run: 1 s before the exceedance was seen, within a turn of the burst's onset.
            const std::int64_t preRun = kBursts[k] - offset;
            EXPECT_LE(preRun, kRate);
            EXPECT_GE(preRun, kRate - kRate / 4);
            // Run-on: 4 s after the exceedance ended (the peak's hold of up to 2 s after the burst
            // included), within a turn.
            const std::int64_t afterBurst =
                offset + static_cast<std::int64_t>(samples.size()) - (kBursts[k] + kBurstLength);
            EXPECT_GE(afterBurst, 4 * kRate - kRate / 4);
            EXPECT_LE(afterBurst, 6 * kRate + kRate / 4);
        }
        EXPECT_FALSE(std::filesystem::exists(dir.file("Fest_REC_3.WAV")));
    }
}

TEST(CliRecordExceedances, RecordingsThatCannotBeWrittenLeaveTheMeasurementAndItsFileWhole) {
    SetCurrentLang(kLangEnglish);
    // Each recording needs about 300 KB, the measurement file a few KB: a file-size limit of
    // 100 KB (SIGXFSZ ignored, so that writes fail with EFBIG) lets only the recordings fail, as
    // a disk that fills up under them would.
    if (::access("/usr/bin/prlimit", X_OK) != 0) {
        if (std::getenv("CI") != nullptr) {
            FAIL() << "prlimit is missing (util-linux)";
        }
        GTEST_SKIP() << "prlimit is missing";
    }
    ScratchDir dir;
    const std::string in = dir.file("in.wav");
    ASSERT_TRUE(testing::writeAudioFile(in, SF_FORMAT_WAV | SF_FORMAT_PCM_16, kRate, 1, kLength, input));
    const std::string out = dir.file("Fest.dzm");
    const CliRun run =
        runCliCommand(dir, "trap '' XFSZ; /usr/bin/prlimit --fsize=100000 env " + scratchHome(dir), "record",
                      recordArgs(in, out));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Both recordings started and failed; the measurement went on to the end of the input.
    EXPECT_NE(run.out.find(dir.file("Fest_REC_2.WAV")), std::string::npos) << run.out;
    std::size_t failures = 0;
    for (std::size_t at = run.out.find("Record First Assign Crash"); at != std::string::npos;
         at = run.out.find("Record First Assign Crash", at + 1)) {
        ++failures;
    }
    EXPECT_EQ(failures, 2u) << run.out;
    // The memo says why, naming each file.
    for (const char* name : {"Fest_REC_1.WAV", "Fest_REC_2.WAV"}) {
        EXPECT_NE(run.out.find("memo   cannot write " + dir.file(name)), std::string::npos) << run.out;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("Fest_REC_1.WAV")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("Fest_REC_2.WAV")));

    VirtualClock clock;
    TDaten record(clock);
    ScriptedFileDialogs dialogs;
    std::string why;
    ASSERT_EQ(LoadFromFile(record, out, LoadMode::Full, dialogs, &why), LoadResult::Succeeded) << why;
    EXPECT_GE(record.GetWerteAnzahl(), 29);  // a value a second for the 30 s of input
    EXPECT_EQ(record.GetVeranstaltung(), "Sommerfest");
}

}  // namespace
}  // namespace dezimo
