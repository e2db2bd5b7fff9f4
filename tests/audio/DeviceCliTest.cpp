// dezimo-cli with a JACK server, a PulseAudio daemon and ALSA PCMs, run as a program: the device
// lists, live measurements and recordings from the servers, and the same without a server.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/CliRunner.h"
#include "audio/JackTestServer.h"
#include "audio/PulseTestServer.h"

namespace dezimo::testing {
namespace {

// Each case runs dezimo-cli as a separate program. `running` points it at the test's JACK server
// and `missing` at a server name that does not exist.
TEST(JackCliTest, ListsMeasuresAndRecordsFromARunningServerAndFailsWithoutOne) {
    DEZIMO_REQUIRE_JACKD();
    JackTestServer server;
    ASSERT_TRUE(server.running());
    ScratchDir dir;
    // The environment is a string of shell assignments put before the command. The server name is
    // shell-quoted, so any characters in it reach the program unchanged.
    const std::string running =
        scratchHome(dir) + "LANG=C JACK_DEFAULT_SERVER=" + shellQuote(server.name()) + " ";
    const std::string missing = scratchHome(dir) + "LANG=C JACK_DEFAULT_SERVER=dezimo-test-no-such-server ";
    struct Case {
        std::string environment;
        std::string command;
        std::vector<std::string> args;
        int exitCode;
        std::string inOutput;  // standard output, or standard error for a failure
    };
    // The first three cases succeed against the running server and the fourth fails on an unknown
    // port. The last three fail because the server is missing. "\nvalue,2," must start a line of
    // the measure output.
    const std::vector<Case> cases = {
        {running, "devices", {"jack"}, 0, "system:capture_1  (physical)"},
        {running,
         "measure",
         {"--device", "jack:system", "--channels", "2", "--seconds", "3.5", "--save-interval", "1"},
         0,
         "\nvalue,2,"},
        // Exit code 0: the recording was saved and holds values.
        {running,
         "record",
         {"--device", "jack:system:capture_2", "--out", dir.file("live.dzm"), "--calibration", "120",
          "--correction", "none", "--seconds", "2", "--force", "--no-level-check"},
         0,
         "file   " + dir.file("live.dzm")},
        {running,
         "measure",
         {"--device", "jack:nobody", "--seconds", "1"},
         1,
         "no JACK port or client 'nobody'"},
        {missing, "devices", {"jack"}, 1, "Cannot open the JACK server: dezimo-test-no-such-server"},
        // Without a server no measurement starts, so none is saved.
        {missing,
         "record",
         {"--device", "jack", "--out", dir.file("none.dzm"), "--calibration", "120", "--correction", "none",
          "--force", "--no-level-check"},
         1,
         "Cannot open the JACK server: dezimo-test-no-such-server"},
        {missing,
         "measure",
         {"--device", "jack", "--seconds", "1"},
         1,
         "Cannot open the JACK server: dezimo-test-no-such-server"},
    };
    // The trace names the command and its second argument when there are at least two, for example
    // "measure jack:system" or "devices jack".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command + " " + c.args[c.args.size() > 1 ? 1 : 0]);
        const CliRun run = runCliCommand(dir, c.environment, c.command, c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        // Success is checked on standard output and failure on standard error, as the Case field
        // says.
        const std::string& text = c.exitCode == 0 ? run.out : run.err;
        EXPECT_NE(text.find(c.inOutput), std::string::npos) << text;
    }
    // This is checked after all cases: the record run against the missing server must not have
    // left a file behind.
    EXPECT_FALSE(std::filesystem::exists(dir.file("none.dzm")));
}

// A server that goes away while a recording runs: the measurement stops without asking and is
// saved with what was measured; the run says why and fails.
TEST(JackCliTest, RecordingSurvivesTheServersShutdownAndSavesTheMeasurement) {
    DEZIMO_REQUIRE_JACKD();
    JackTestServer server;
    ASSERT_TRUE(server.running());
    ScratchDir dir;
    const std::string file = dir.file("lost.dzm");
    // Unlike runCliCommand, CliProcess keeps the recording running, so the server can be stopped
    // while it works and finish() collects the result afterwards.
    CliProcess record(dir, "record",
                      scratchHome(dir) + "LANG=C JACK_DEFAULT_SERVER=" + shellQuote(server.name()) + " ",
                      "record",
                      {"--device", "jack:system", "--out", file, "--calibration", "120", "--correction",
                       "none", "--interval", "1", "--force", "--no-level-check"});
    // The server is stopped only once the program reports that the measurement has started.
    // Stopping it earlier would test the no-server case instead.
    ASSERT_TRUE(record.waitForOutput("Start of measurement"));
    // The pause lets the measurement collect values before the shutdown. The check that "values
    // 0," does not appear depends on this.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    server.stop(SIGTERM);
    const CliRun run = record.finish();
    // The run fails with exit code 1 and the lost-device message, yet it still reports the end of
    // the measurement and a value count other than zero, and the file exists.
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find("dezimo-cli record: The current audio device " + server.name() +
                           " does not respond any more. The measurement has been stopped\n"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.out.find("End of measurement"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("values 0,"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("values "), std::string::npos) << run.out;
    EXPECT_TRUE(std::filesystem::exists(file));
}

// This follows the JACK test for PulseAudio. `missing` points PULSE_SERVER at a socket under a
// directory that does not exist.
TEST(PulseCliTest, ListsAndMeasuresASourceOfARunningDaemonAndFailsWithoutOne) {
    DEZIMO_REQUIRE_PULSEAUDIO();
    PulseTestServer server;
    ASSERT_TRUE(server.running());
    ScratchDir dir;
    const std::string running =
        scratchHome(dir) + "LANG=C PULSE_SERVER=" + shellQuote(server.address()) + " ";
    const std::string missing = scratchHome(dir) + "LANG=C PULSE_SERVER=unix:/nonexistent/native ";
    struct Case {
        std::string environment;
        std::vector<std::string> args;
        int exitCode;
        std::string inOutput;  // standard output, or standard error for a failure
    };
    const std::vector<Case> cases = {
        {running, {"devices", "pulse"}, 0, "test_sink.monitor  (Monitor of Null Output; 2 channels, 48000"},
        {running,
         {"measure", "--device", "pulse:test_sink.monitor", "--channels", "2", "--seconds", "3.5",
          "--save-interval", "1"},
         0,
         "\nvalue,2,"},
        {running,
         {"measure", "--device", "pulse:nothing", "--seconds", "1"},
         1,
         "nothing cannot be recorded"},
        {missing, {"devices", "pulse"}, 1, "no PulseAudio server"},
        {missing, {"measure", "--device", "pulse", "--seconds", "1"}, 1, "no PulseAudio server"},
    };
    for (const Case& c : cases) {
        // Every case has at least two arguments, so args[1] is always valid here.
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        // The first argument becomes the command, and the rest are passed on as its arguments.
        const CliRun run = runCliCommand(dir, c.environment, c.args[0], {c.args.begin() + 1, c.args.end()});
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        const std::string& text = c.exitCode == 0 ? run.out : run.err;
        EXPECT_NE(text.find(c.inOutput), std::string::npos) << text;
    }
}

TEST(AlsaCliTest, ListsAndMeasuresAPcmOfTheConfigurationAndRefusesOneThatIsNot) {
    DEZIMO_REQUIRE_PULSEAUDIO();
    PulseTestServer server;
    ASSERT_TRUE(server.running());
    ScratchDir dir;
    // A PCM that records a sine of 0.1 (-20 dBFS) from a raw file, in time with ALSA's PulseAudio
    // PCM of the daemon.
    {
        std::ofstream raw(dir.file("in.raw"), std::ios::binary);
        // The loop writes 5 s of 48 kHz frames (240000). Each frame is the same 32-bit sample
        // written twice, for left and right. For example, at i = 12 the sine is sin(π/2) = 1, so
        // the sample is 0.1 × 2147483647, about 214748364.
        for (int i = 0; i < 48000 * 5; ++i) {
            const auto sample =
                static_cast<std::int32_t>(0.1 * 2147483647.0 * std::sin(2.0 * M_PI * 1000.0 * i / 48000.0));
            raw.write(reinterpret_cast<const char*>(&sample), sizeof sample);
            raw.write(reinterpret_cast<const char*>(&sample), sizeof sample);
        }
    }
    // The PCM is defined on one line: a file PCM whose recorded samples come from in.raw, paced by
    // a pulse slave, with a hint so the device list shows it.
    std::ofstream(dir.file("asound.conf"))
        << "pcm.dezimo_file { type file slave.pcm { type pulse } file \"/dev/null\" infile \""
        << dir.file("in.raw") << "\" format \"raw\" hint { show on description \"Dezimo test input\" } }\n";
    // Shared memory is turned off, as in the ALSA input test's setup, so a client does not hang on
    // a daemon's memory blocks.
    std::ofstream(dir.file("client.conf")) << "enable-shm = no\n";
    // ALSA_CONFIG_PATH lists the standard alsa.conf before the test's file. This keeps the
    // standard configuration loaded and adds the test's PCM to it.
    const std::string environment =
        scratchHome(dir) + "LANG=C PULSE_SERVER=" + shellQuote(server.address()) +
        " PULSE_CLIENTCONFIG=" + shellQuote(dir.file("client.conf")) +
        " ALSA_CONFIG_PATH=/usr/share/alsa/alsa.conf:" + shellQuote(dir.file("asound.conf")) + " ";
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string inOutput;  // standard output, or standard error for a failure
    };
    // The expected ",-23.01," is 20·log10(0.1/√2) = -20 - 3.0103 = -23.0103, written with two
    // decimals between commas.
    const std::vector<Case> cases = {
        {{"devices", "alsa"}, 0, "    dezimo_file  (Dezimo test input)\n"},
        // Z-weighted Leq over 1 s of the sine: its RMS, 0.1 / sqrt(2), is -23.0 dBFS.
        {{"measure", "--device", "alsa:dezimo_file", "--seconds", "2.5", "--save-interval", "1",
          "--leq-weighting", "Z", "--leq-time", "sliding:1"},
         0,
         ",-23.01,"},
        {{"measure", "--device", "alsa:dezimo_no_such_pcm", "--seconds", "1"}, 1, "Open Wave In: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        const CliRun run = runCliCommand(dir, environment, c.args[0], {c.args.begin() + 1, c.args.end()});
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        const std::string& text = c.exitCode == 0 ? run.out : run.err;
        EXPECT_NE(text.find(c.inOutput), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace dezimo::testing
