// The PulseAudio back-end against a real daemon with a null sink (started by each test): a
// player of the test plays a sine into the sink, Dezimo records the sink's monitor, and the
// whole engine measures it. Also: a daemon that goes away during the measurement, a daemon
// that is not running, a source that does not exist, and the device list.

#include <gtest/gtest.h>
#include <pulse/simple.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <numbers>
#include <thread>
#include <vector>

#include "app/measure/MeasureSession.h"
#include "audio/PulseTestServer.h"
#include "audio/pulse/PulseDeviceList.h"
#include "audio/pulse/PulseInput.h"
#include "texts/TextTable.h"

namespace dezimo::audio {
namespace {

using testing::PulseTestServer;

constexpr double kSineHz = 1000.0;
constexpr double kAmplitude = 0.1;
// The Leq of that sine: its RMS amplitude / sqrt(2) relative to full scale 1.0.
const double kSineLeqDb = 20.0 * std::log10(kAmplitude / std::numbers::sqrt2);

class Records final : public measure::RecordSink {
public:
    void valueRecord(const TSaveIT6& record) override { values.push_back(record); }
    void blockRecord(const TBlockDaten7&) override {}
    std::vector<TSaveIT6> values;
};

// Plays the sine (both channels) into test_sink from its own thread until destroyed.
class SinePlayer {
public:
    SinePlayer() {
        m_thread = std::thread([this] {
            const pa_sample_spec format{PA_SAMPLE_FLOAT32LE, 48000, 2};
            pa_buffer_attr attributes{static_cast<std::uint32_t>(-1), 4 * 480 * 2 * 4,
                                      static_cast<std::uint32_t>(-1), static_cast<std::uint32_t>(-1),
                                      static_cast<std::uint32_t>(-1)};
            pa_simple* player = pa_simple_new(nullptr, "Dezimo test", PA_STREAM_PLAYBACK, "test_sink", "sine",
                                              &format, nullptr, &attributes, nullptr);
            if (player == nullptr) {
                return;
            }
            std::vector<float> block(480 * 2);
            std::int64_t n = 0;
            while (!m_stop.load()) {
                for (std::size_t i = 0; i < block.size(); i += 2, ++n) {
                    block[i] = block[i + 1] = static_cast<float>(
                        kAmplitude * std::sin(2.0 * std::numbers::pi * kSineHz * n / 48000.0));
                }
                if (pa_simple_write(player, block.data(), block.size() * sizeof(float), nullptr) < 0) {
                    break;
                }
            }
            pa_simple_free(player);
        });
    }
    ~SinePlayer() {
        m_stop = true;
        m_thread.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

struct MonitorRun {
    Status status;
    std::vector<TSaveIT6> values;
};

// Records `source` for `seconds` with Z-weighted 1 s levels while the sine plays; the player
// starts once the recorder runs. `keepGoing(elapsedMs)` may end the run or act on the daemon.
MonitorRun measureMonitor(const std::string& source, double seconds,
                          const std::function<bool(std::int64_t)>& keepGoing = {}) {
    measure::MeasureOptions options;
    options.engine.filter = {4, 4, 4};
    options.engine.leqSamples = -8;
    options.engine.samplesLeqKurz = 8;
    options.engine.saveIntervalSec = 1;
    options.realtime = true;
    options.seconds = seconds;
    PulseInput input(PulseSelection{source}, 2);
    Records records;
    measure::MeasureSession session(options, input, records);
    std::unique_ptr<SinePlayer> player;
    const auto start = std::chrono::steady_clock::now();
    MonitorRun run;
    run.status = session.runRealtime(
        [](const std::string&) {},
        [&] {
            if (!player) {
                player = std::make_unique<SinePlayer>();
            }
            const auto elapsed = std::chrono::steady_clock::now() - start;
            return !keepGoing ||
                   keepGoing(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
        });
    run.values = records.values;
    return run;
}

// The value records after the first two: the player connects only once the recorder runs, so
// the windows of the first records began before its sound arrived.
void expectSineLevels(const std::vector<TSaveIT6>& values) {
    ASSERT_GE(values.size(), 3u);
    for (std::size_t i = 2; i < values.size(); ++i) {
        EXPECT_NEAR(values[i].leq, kSineLeqDb, 0.01) << "value record " << i;
        EXPECT_NEAR(values[i].LeqK, kSineLeqDb, 0.01) << "value record " << i;
    }
}

class PulseInputTest : public ::testing::Test {
protected:
    void SetUp() override { SetCurrentLang(kLangEnglish); }
};

TEST_F(PulseInputTest, MeasuresTheSinePlayedIntoTheSinkFromItsMonitor) {
    DEZIMO_REQUIRE_PULSEAUDIO();
    PulseTestServer server;
    ASSERT_TRUE(server.running());
    const MonitorRun run = measureMonitor("test_sink.monitor", 4.5);
    ASSERT_TRUE(run.status.ok()) << run.status.error();
    expectSineLevels(run.values);
}

TEST_F(PulseInputTest, ADaemonThatGoesAwayEndsTheRunWithTheLostDeviceMessageKeepingTheRecords) {
    DEZIMO_REQUIRE_PULSEAUDIO();
    PulseTestServer server;
    ASSERT_TRUE(server.running());
    const MonitorRun run = measureMonitor("test_sink.monitor", 20.0, [&](std::int64_t elapsedMs) {
        if (elapsedMs > 4500 && server.running()) {
            server.stop(SIGKILL);
        }
        return elapsedMs < 15000;  // a run that missed the end fails below
    });
    ASSERT_FALSE(run.status.ok());
    EXPECT_NE(run.status.error().find("test_sink.monitor"), std::string::npos) << run.status.error();
    EXPECT_NE(run.status.error().find("does not respond any more"), std::string::npos) << run.status.error();
    expectSineLevels(run.values);
}

// The volume of the recorded source, read at the start and followed: each change of the volume
// or of the mute switch is counted and reported, a change back to the first value too.
TEST_F(PulseInputTest, FollowsTheVolumeOfTheRecordedSource) {
    DEZIMO_REQUIRE_PULSEAUDIO();
    PulseTestServer server;
    ASSERT_TRUE(server.running());
    std::atomic<int> reported{0};
    PulseInput input(PulseSelection{"test_sink.monitor"}, 1, [&] { ++reported; });
    SampleRings rings;
    AudioFlags flags;
    SystemClock clock;
    const auto pactl = [&](std::vector<std::string> args) {
        args.insert(args.begin(), {"pactl", "--server=" + server.address()});
        const pid_t pid = testing::spawnQuietly("/usr/bin/pactl", args, {});
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    // 50 % is the factor 0.125 (PulseAudio's cubic scale): -18.06 dB.
    const std::vector<std::vector<std::string>> steps = {{"set-source-volume", "test_sink.monitor", "50%"},
                                                         {"set-source-mute", "test_sink.monitor", "1"},
                                                         {"set-source-mute", "test_sink.monitor", "0"},
                                                         {"set-source-volume", "test_sink.monitor", "100%"}};
    std::vector<int> seen;
    std::size_t step = 0;
    const auto start = std::chrono::steady_clock::now();
    const Status status = input.run(rings, flags, clock, -1, [&] {
        if (step == 0 && input.inputVolume() == 0) {
            seen.push_back(0);
            EXPECT_TRUE(pactl(steps[step++]));
        } else if (step > 0 && step <= steps.size() && input.volumeChanges() == step) {
            seen.push_back(input.inputVolume());
            if (step < steps.size()) {
                EXPECT_TRUE(pactl(steps[step]));
            }
            ++step;
        }
        return step <= steps.size() && std::chrono::steady_clock::now() - start < std::chrono::seconds(10);
    });
    ASSERT_TRUE(status.ok()) << status.error();
    EXPECT_EQ(seen, (std::vector<int>{0, -181, kSourceMuted, -181, 0}));
    EXPECT_EQ(input.volumeChanges(), 4u);
    EXPECT_EQ(reported.load(), 4);
}

TEST_F(PulseInputTest, RefusesAMissingDaemonOrSourceAndAMonoSourceForTwoInputs) {
    DEZIMO_REQUIRE_PULSEAUDIO();
    PulseTestServer server;
    ASSERT_TRUE(server.running());
    struct Case {
        std::string serverAddress;
        std::string source;
        int channels;
        std::string message;
    };
    for (const Case& c : {Case{server.address(), "no_such_source", 1, "no_such_source cannot be recorded"},
                          Case{server.address(), "mono_sink.monitor", 2, "The selected audio input is mono"},
                          Case{"unix:/nonexistent/native", "", 1, "no PulseAudio server"}}) {
        SCOPED_TRACE(c.message);
        ::setenv("PULSE_SERVER", c.serverAddress.c_str(), 1);
        PulseInput input(PulseSelection{c.source}, c.channels);
        SampleRings rings;
        AudioFlags flags;
        SystemClock clock;
        bool called = false;
        const Status status = input.run(rings, flags, clock, -1, [&] { return called = true; });
        ASSERT_FALSE(status.ok());
        EXPECT_NE(status.error().find(c.message), std::string::npos) << status.error();
        EXPECT_FALSE(called);
        EXPECT_EQ(flags.bits(), 0u);
    }
    EXPECT_FALSE(listPulseServer().ok());
}

TEST_F(PulseInputTest, ListsTheSourcesAndSinks) {
    DEZIMO_REQUIRE_PULSEAUDIO();
    PulseTestServer server;
    ASSERT_TRUE(server.running());
    const Result<PulseServerInfo> info = listPulseServer();
    ASSERT_TRUE(info.ok()) << info.error();
    const auto has = [](const std::vector<PulseDeviceInfo>& devices, const std::string& name) {
        return std::any_of(devices.begin(), devices.end(), [&](const PulseDeviceInfo& d) {
            return d.name == name && d.channels == 2 && d.rate == 48000;
        });
    };
    EXPECT_TRUE(has(info.value().sources, "test_sink.monitor"));
    EXPECT_TRUE(has(info.value().sinks, "test_sink"));
    EXPECT_FALSE(has(info.value().sources, "test_sink"));
}

}  // namespace
}  // namespace dezimo::audio
