// `dezimo-cli record` as users run it, start to stop: the measurement file it writes, read back
// with the measurement file reader, its limit events, its refusals and exit codes, the signals
// and closed outputs it meets, and one run at a time per file.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/CliRunner.h"
#include "audio/TestAudioFiles.h"
#include "common/Clock.h"
#include "data/DzmFile.h"
#include "data/DzmImage.h"
#include "data/FileDialogPort.h"
#include "data/TDaten.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

using testing::CliProcess;
using testing::CliRun;
using testing::runCliCommand;
using testing::ScratchDir;
using testing::scratchHome;

// Runs `dezimo-cli record ARGS` with the scratch folder as home.
CliRun record(const ScratchDir& dir, const std::vector<std::string>& args) {
    return runCliCommand(dir, scratchHome(dir), "record", args);
}

// Starts `dezimo-cli record ARGS` in the background with the scratch folder as home.
CliProcess startRecord(const ScratchDir& dir, const std::string& name, const std::vector<std::string>& args,
                       CliProcess::Output output = CliProcess::Output::File) {
    return CliProcess(dir, name, scratchHome(dir), "record", args, output);
}

// A live recording of a 105 dB sine (a 1 kHz sine at -20 dBFS, calibration value 125 dB) into
// `file`, long enough to be stopped by the test.
std::vector<std::string> liveRecording(const std::string& file) {
    return {"--generate",    "sine:1000:-20", "--realtime",   "--seconds", "120",
            "--calibration", "125",           "--correction", "none",      "--no-level-check",
            "--force",       "--out",         file,           "--lang",    "en"};
}

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TDateTime eveningAt(int minute, int second = 0, int ms = 0) {
    return encodeDateTime({2026, 5, 12, 20, minute, second, ms});
}

constexpr double kMillisecond = 1.0 / 86'400'000.0;

// Independent references for a 1 kHz sine of peak amplitude a with the calibration value K:
// the equivalent level K + 10 log10(a^2 / 2 * share of the averaging time) (the A weighting
// passes 1 kHz unchanged), the C-weighted peak K + 20 log10(a).
double sineLeq(double k, double dbfs, double share = 1.0) {
    return k + dbfs + 10.0 * std::log10(0.5 * share);
}
double sinePeak(double k, double dbfs) {
    return k + dbfs;
}

struct Loaded {
    VirtualClock clock;
    TDaten record{clock};
};

void load(Loaded& loaded, const std::string& file, std::optional<std::string> password = std::nullopt) {
    ScriptedFileDialogs dialogs;
    if (password) {
        dialogs.addPassword(password);
    }
    std::string why;
    ASSERT_EQ(LoadFromFile(loaded.record, file, LoadMode::Full, dialogs, &why), LoadResult::Succeeded) << why;
}

TEST(CliRecord, DinMeasurementOfAGeneratorFromStartToStop) {
    SetCurrentLang(kLangGerman);
    ScratchDir dir;
    const std::string file = dir.file("abend.dzm");
    const CliRun run = record(dir, {"--generate", "sine:1000:-20", "--start", "2026-05-12 20:00", "--minutes",
                                    "31", "--calibration", "125", "--correction", "none", "--out", file,
                                    "--event", "Sommerfest", "--no-level-check", "--force", "--lang", "de"});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    Loaded loaded;
    load(loaded, file);
    const TDaten& r = loaded.record;
    EXPECT_EQ(r.GetVorschrift(), "DIN 15905-5");
    EXPECT_EQ(r.GetVeranstaltung(), "Sommerfest");
    EXPECT_EQ(r.GetCalVal(), 125.0);
    EXPECT_EQ(r.GetKorrArt(), 2);
    EXPECT_EQ(r.GetStartTime(), eveningAt(0));
    EXPECT_NEAR(r.GetStopTime(), eveningAt(31), kMillisecond);

    // One value a minute (the value interval of a new record), from 20:01 to 20:31.
    ASSERT_EQ(r.GetWerteAnzahl(), 31);
    const double leq = sineLeq(125.0, -20.0);
    for (int i = 0; i < r.GetWerteAnzahl(); ++i) {
        const TSaveIT6 w = r.GetWert(i);
        EXPECT_EQ(w.id, i + 1);
        EXPECT_NEAR(w.TimeStamp, eveningAt(i + 1), kMillisecond);
        EXPECT_NEAR(w.LeqK, leq, 0.05) << i;
        // The first minute holds the weighting filter's settling at the very first sample.
        EXPECT_NEAR(w.Peak, sinePeak(125.0, -20.0), i == 0 ? 0.5 : 0.05) << i;
    }

    // The full 30-minute block and the minute measured of the next one, which ends at the stop.
    ASSERT_EQ(r.GetNumBlocks(), 2);
    TBlockDaten7 full, partial;
    ASSERT_TRUE(r.GetBlock(0, full));
    ASSERT_TRUE(r.GetBlock(1, partial));
    EXPECT_NEAR(+full.leq, leq, 0.05);
    EXPECT_NEAR(+full.ende, eveningAt(30), 30 * kMillisecond);
    EXPECT_EQ(+partial.start, +full.ende);
    EXPECT_NEAR(+partial.ende, eveningAt(31), kMillisecond);
    EXPECT_NEAR(+partial.leq, sineLeq(125.0, -20.0, 1.0 / 30.0), 0.1);
    EXPECT_NEAR(r.GetMaxData().maxLeqVal, leq, 0.05);

    // The limit events: the short Leq above 99 dB within seconds, the 30-minute Leq once its
    // energy passed the limit (at 16.9 min); the end of a fixed block's exceedance is no event.
    const std::string shortLeqEvent = GetText(896) + " LAeq10s";
    const std::string leqEvent = GetText(896) + " LAeq30min (Raster)";
    ASSERT_EQ(r.GetSmsCount(), 2);
    EXPECT_EQ(r.GetSms(0).meldung, shortLeqEvent);
    EXPECT_EQ(r.GetSms(1).meldung, leqEvent);
    EXPECT_NEAR(r.GetSms(1).zeitpunkt, eveningAt(16, 54), 10.0 / 86400.0);
    EXPECT_TRUE(contains(run.out, "event  20:00:05: " + shortLeqEvent)) << run.out;
    EXPECT_TRUE(contains(run.out, ": " + leqEvent)) << run.out;
    EXPECT_TRUE(contains(run.out, "values 31, blocks 2, events 2")) << run.out;
    // The headroom question was asked and answered by --force.
    EXPECT_TRUE(contains(run.err, GetText(176) + "125dB.")) << run.err;
}

TEST(CliRecord, AFileIsMeasuredAfterTheInputLevelCheckUntilItEnds) {
    ScratchDir dir;
    const std::string input = dir.file("konzert.wav");
    ASSERT_TRUE(testing::writeAudioFile(input, SF_FORMAT_WAV | SF_FORMAT_PCM_24, 48000, 1, 70 * 48000,
                                        testing::sineSignal(1000.0, -26.0, 48000)));
    const std::string file = dir.file("konzert.dzm");
    const CliRun run = record(dir, {input, "--start", "2026-05-12 20:00", "--calibration", "120",
                                    "--correction", "0,0,0", "--interval", "10", "--out", file, "--force"});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    Loaded loaded;
    load(loaded, file);
    const TDaten& r = loaded.record;
    EXPECT_EQ(r.GetKorrArt(), 5);
    // The first 175 ms serve the input-level check; the end of the file stops the measurement.
    EXPECT_NEAR(r.GetStartTime(), eveningAt(0, 0, 175), kMillisecond);
    EXPECT_NEAR(r.GetStopTime(), eveningAt(1, 10), kMillisecond);
    ASSERT_EQ(r.GetWerteAnzahl(), 7);  // 20:00:10 to 20:01:10
    // The short Leq of the first value has the 78 blocks of 125 ms from the reset (20:00:00.200)
    // to 20:00:10 of its 80.
    EXPECT_NEAR(r.GetWert(0).LeqK, sineLeq(120.0, -26.0, 78.0 / 80.0), 0.05);
    for (int i = 1; i < 7; ++i) {
        EXPECT_NEAR(r.GetWert(i).LeqK, sineLeq(120.0, -26.0), 0.05) << i;
    }
    EXPECT_EQ(r.GetNumBlocks(), 1);
    EXPECT_EQ(r.GetSmsCount(), 0);  // 91 dB stays below every limit
}

TEST(CliRecord, RefusalsWriteNoFile) {
    ScratchDir dir;
    const std::string file = dir.file("nie.dzm");
    const std::vector<std::string> common = {"--generate", "sine:1000:-20", "--seconds", "5", "--out",
                                             file,         "--force",       "--lang",    "en"};
    const auto with = [&](std::vector<std::string> extra) {
        extra.insert(extra.end(), common.begin(), common.end());
        return extra;
    };
    SetCurrentLang(kLangEnglish);

    // No correction factors: the readiness names them.
    CliRun run = record(dir, with({"--calibration", "125"}));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(contains(run.err, GetText(195))) << run.err;

    // No calibration.
    run = record(dir, with({"--correction", "none"}));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(contains(run.err, GetText(28))) << run.err;

    // The limit of 99 dB lies above the level of a full-scale signal (96 dB).
    run = record(dir, with({"--calibration", "96", "--correction", "none"}));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(contains(run.err, "LAeq30min (Fixed)")) << run.err;

    EXPECT_FALSE(std::filesystem::exists(file));

    // Bad usage.
    EXPECT_EQ(record(dir, {"--generate", "sine:1000:-20", "--seconds", "5"}).exitCode, 2);  // no --out
    EXPECT_EQ(record(dir, with({"--correction", "1,2"})).exitCode, 2);
    EXPECT_EQ(record(dir, with({"--calibration", "20"})).exitCode, 2);
    EXPECT_EQ(record(dir, with({"--preset", "no such preset"})).exitCode, 2);
}

TEST(CliRecord, APasswordEncryptsTheFile) {
    ScratchDir dir;
    const std::string file = dir.file("geheim.dzm");
    { std::ofstream(dir.file("pw")) << "s3cret\n"; }
    const CliRun run = record(dir, {"--generate", "pink:-30", "--start", "2026-05-12 20:00", "--seconds",
                                    "20", "--calibration", "120", "--correction", "none", "--out", file,
                                    "--password-file", dir.file("pw"), "--no-level-check", "--force"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    Loaded withoutPassword;
    ScriptedFileDialogs dialogs;  // the password prompt is cancelled
    EXPECT_EQ(LoadFromFile(withoutPassword.record, file, LoadMode::Full, dialogs), LoadResult::Cancelled);
    Loaded loaded;
    load(loaded, file, "s3cret");
    EXPECT_EQ(loaded.record.GetWerteAnzahl(), 1);
}

TEST(CliRecord, HangupStopsALiveRecordingAndSavesItLikeCtrlCAndTerm) {
    ScratchDir dir;
    // A closed terminal or a dropped ssh session sends SIGHUP.
    for (const int stopSignal : {SIGHUP, SIGINT, SIGTERM}) {
        SCOPED_TRACE(strsignal(stopSignal));
        const std::string name = "live" + std::to_string(stopSignal);
        const std::string file = dir.file(name + ".dzm");
        CliProcess live = startRecord(dir, name, liveRecording(file));
        ASSERT_TRUE(live.waitForOutput("Start of measurement"));
        live.signal(stopSignal);
        const CliRun run = live.finish();
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_TRUE(contains(run.out, "End of measurement")) << run.out;
        Loaded loaded;
        load(loaded, file);
        EXPECT_EQ(loaded.record.GetWerteAnzahl(), 1);  // the stop's value record
    }
}

TEST(CliRecord, AClosedStandardOutputDoesNotEndTheMeasurement) {
    ScratchDir dir;
    const std::string file = dir.file("abend.dzm");
    // Two minutes of a 110 dB noise: limit events and memo lines all go to the closed pipe.
    CliProcess recording = startRecord(
        dir, "closed",
        {"--generate", "pink:-30", "--start", "2026-05-12 20:00", "--minutes", "2", "--calibration", "140",
         "--correction", "none", "--no-level-check", "--force", "--out", file},
        CliProcess::Output::ClosedPipe);
    const CliRun run = recording.finish();
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(occurrences(run.err, "cannot write to standard output"), 1u) << run.err;
    Loaded loaded;
    load(loaded, file);
    EXPECT_EQ(loaded.record.GetWerteAnzahl(), 2);
    EXPECT_NEAR(loaded.record.GetStopTime(), eveningAt(2), kMillisecond);
    EXPECT_GE(loaded.record.GetSmsCount(), 1);
}

TEST(CliRecord, AnOfflineRecordingStoppedBeforeTheEndOfItsInputIsNoSuccess) {
    ScratchDir dir;
    const std::string file = dir.file("abend.dzm");
    CliProcess recording = startRecord(
        dir, "offline",
        {"--generate", "pink:-30", "--start", "2026-05-12 20:00", "--minutes", "120", "--calibration", "140",
         "--correction", "none", "--no-level-check", "--force", "--out", file, "--lang", "en"});
    // The short Leq passes its limit within the first seconds of the two hours.
    ASSERT_TRUE(recording.waitForOutput("event "));
    recording.signal(SIGINT);
    const CliRun run = recording.finish();
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_TRUE(contains(run.err, "the input was not read to its end")) << run.err;
    // What was measured up to the stop is saved.
    Loaded loaded;
    load(loaded, file);
    EXPECT_GE(loaded.record.GetWerteAnzahl(), 1);
    EXPECT_LT(loaded.record.GetStopTime(), eveningAt(0) + 2.0 / 24.0);
}

TEST(CliRecord, AnEmptyMeasurementIsNoSuccess) {
    ScratchDir dir;
    // A user preset whose Leq duration of 0 s cannot be measured: refused before the start, never
    // an empty measurement reported as saved.
    std::filesystem::create_directories(dir.file("home/.config/Varo Soft"));
    std::ofstream(dir.file("home/.config/Varo Soft/Dezimo2026.conf")) << "User1Dauer=0\n";
    const std::string file = dir.file("leer.dzm");
    const CliRun run = record(
        dir, {"--preset", "-2", "--generate", "sine:1000:-20", "--seconds", "120", "--calibration", "125",
              "--correction", "none", "--no-level-check", "--force", "--out", file, "--lang", "en"});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(contains(run.err, "the duration 0 s")) << run.err;
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(CliRecord, OneRunAtATimeRecordsIntoAFile) {
    ScratchDir dir;
    const std::string file = dir.file("abend.dzm");
    std::filesystem::create_directory_symlink(dir.file(""), dir.file("link"));
    CliProcess first = startRecord(dir, "first", liveRecording(file));
    ASSERT_TRUE(first.waitForOutput("Start of measurement"));

    // Refused at once, also under another name for the same file.
    for (const std::string& sameFile : {file, dir.file("link/abend.dzm")}) {
        SCOPED_TRACE(sameFile);
        const CliRun second =
            record(dir, {"--generate", "sine:1000:-20", "--seconds", "5", "--calibration", "125",
                         "--correction", "none", "--no-level-check", "--force", "--out", sameFile});
        EXPECT_EQ(second.exitCode, 1);
        EXPECT_TRUE(contains(second.err, "is being recorded by another run")) << second.err;
    }

    first.signal(SIGINT);
    const CliRun run = first.finish();
    ASSERT_EQ(run.exitCode, 0) << run.err;
    Loaded loaded;
    load(loaded, file);
    EXPECT_EQ(loaded.record.GetCalVal(), 125.0);
    EXPECT_FALSE(std::filesystem::exists(file + ".lock"));

    // The lock file a crashed run leaves behind is held by nobody and blocks no later run.
    std::ofstream(file + ".lock").put('\n');
    const CliRun later = record(dir, {"--generate", "sine:1000:-20", "--seconds", "5", "--calibration", "130",
                                      "--correction", "none", "--no-level-check", "--force", "--out", file});
    EXPECT_EQ(later.exitCode, 0) << later.err;
    EXPECT_FALSE(std::filesystem::exists(file + ".lock"));
}

}  // namespace
}  // namespace dezimo
