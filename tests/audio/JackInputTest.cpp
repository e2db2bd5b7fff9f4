// The JACK back-end against real servers (`jackd -d dummy`, started by each test): Dezimo plays a
// sine on its output port, its input ports read that port, and the whole engine measures it.
// Also: a server that shuts down during the measurement, a server that is not running, the
// sample rates the host takes or refuses, and the device list.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "app/measure/MeasureSession.h"
#include "audio/JackTestServer.h"
#include "audio/jack/JackDeviceList.h"
#include "audio/jack/JackInput.h"
#include "common/UserInterfacePort.h"
#include "engine/OutputBuffer.h"
#include "texts/TextTable.h"

namespace dezimo::audio {
namespace {

using testing::JackTestServer;

constexpr double kSineHz = 1000.0;
constexpr double kSineDbfs = -20.0;  // peak amplitude 0.1
// The Leq of that sine, from its RMS amplitude / sqrt(2) relative to full scale 1.0.
const double kSineLeqDb = 20.0 * std::log10(std::pow(10.0, kSineDbfs / 20.0) / std::numbers::sqrt2);

class Records final : public measure::RecordSink {
public:
    void valueRecord(const TSaveIT6& record) override { values.push_back(record); }
    void blockRecord(const TBlockDaten7&) override {}
    std::vector<TSaveIT6> values;
};

// One period of the sine at the server's rate (a whole number of samples at 48 and 96 kHz).
std::vector<double> sinePeriod(int rate) {
    const int length = static_cast<int>(rate / kSineHz);
    std::vector<double> period(length);
    const double amplitude = std::pow(10.0, kSineDbfs / 20.0);
    for (int i = 0; i < length; ++i) {
        period[i] = amplitude * std::sin(2.0 * std::numbers::pi * i / length);
    }
    return period;
}

// Z-weighted Leq and short Leq over sliding 1 s windows, no offset, a value record a second.
measure::MeasureOptions oneSecondLevels(double seconds) {
    measure::MeasureOptions options;
    options.engine.filter = {4, 4, 4};
    options.engine.leqSamples = -8;
    options.engine.samplesLeqKurz = 8;
    options.engine.saveIntervalSec = 1;
    options.realtime = true;
    options.seconds = seconds;
    return options;
}

struct LoopbackRun {
    Status status;
    std::vector<TSaveIT6> values;
    std::vector<ScriptedUserInterface::Question> messages;
    std::int64_t elapsedMs = 0;
};

// Measures the selected JACK input with the sine playing on Dezimo's own output port, which
// both input ports read. `keepGoing(elapsedMs)` may end the run or act on the server.
LoopbackRun measureLoopback(JackSelection selection, int rate, int channels, double seconds,
                            const std::function<bool(std::int64_t elapsedMs)>& keepGoing = {}) {
    selection.source = "dezimo:signal_out";
    selection.referencePort = "dezimo:signal_out";
    OutputBuffer output;
    output.OutSignal = sinePeriod(rate);
    output.OutSignalOn = true;
    ScriptedUserInterface ui;
    LoopbackRun run;
    JackInput input(selection, channels, ui, {}, &output);
    const measure::MeasureOptions options = oneSecondLevels(seconds);
    Records records;
    measure::MeasureSession session(options, input, records);
    const auto start = std::chrono::steady_clock::now();
    run.status = session.runRealtime(
        [](const std::string&) {},
        [&] {
            const auto elapsed = std::chrono::steady_clock::now() - start;
            return !keepGoing ||
                   keepGoing(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
        });
    run.values = records.values;
    run.messages = ui.asked();
    run.elapsedMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count();
    return run;
}

// The value records after the first, whose window began before the signal arrived.
void expectSineLevels(const std::vector<TSaveIT6>& values) {
    ASSERT_GE(values.size(), 2u);
    for (std::size_t i = 1; i < values.size(); ++i) {
        EXPECT_NEAR(values[i].leq, kSineLeqDb, 0.01) << "value record " << i;
        EXPECT_NEAR(values[i].LeqK, kSineLeqDb, 0.01) << "value record " << i;
    }
}

class JackInputTest : public ::testing::Test {
protected:
    void SetUp() override { SetCurrentLang(kLangEnglish); }
};

TEST_F(JackInputTest, MeasuresTheSinePlayedOnItsOutputAtEitherRate) {
    DEZIMO_REQUIRE_JACKD();
    struct Case {
        int rate;
        bool asio96;
        int channels;
        bool rateMessage;  // the server runs at the other rate than the one asked for
    };
    for (const Case& c : {Case{48000, false, 1, false}, Case{48000, true, 2, true},
                          Case{96000, true, 1, false}, Case{96000, false, 2, true}}) {
        SCOPED_TRACE(std::to_string(c.rate) + (c.asio96 ? " asked 96000" : " asked 48000"));
        JackTestServer server(c.rate);
        ASSERT_TRUE(server.running());
        JackSelection selection;
        selection.server = server.name();
        selection.asio96 = c.asio96;
        const LoopbackRun run = measureLoopback(selection, c.rate, c.channels, 3.5);
        ASSERT_TRUE(run.status.ok()) << run.status.error();
        expectSineLevels(run.values);
        // 3.5 s of ring samples at 48000/s take 3.5 s at either server rate: a 96 kHz server
        // whose samples were not halved would fill them in half the time.
        EXPECT_GE(run.elapsedMs, 3000);
        ASSERT_EQ(run.messages.size(), c.rateMessage ? 1u : 0u);
        if (c.rateMessage) {
            EXPECT_EQ(run.messages[0].captionId, 1142);
            EXPECT_NE(run.messages[0].text.find(std::to_string(c.rate / 1000) + " kSamples/s"),
                      std::string::npos)
                << run.messages[0].text;
        }
    }
}

TEST_F(JackInputTest, AServerShutdownEndsTheRunWithTheLostDeviceMessageKeepingTheRecords) {
    DEZIMO_REQUIRE_JACKD();
    for (const int signal : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(signal);
        JackTestServer server;
        ASSERT_TRUE(server.running());
        JackSelection selection;
        selection.server = server.name();
        const LoopbackRun run = measureLoopback(selection, 48000, 1, 20.0, [&](std::int64_t elapsedMs) {
            if (elapsedMs > 3500 && server.running()) {
                server.stop(signal);
            }
            return elapsedMs < 15000;  // a run that missed the shutdown ends here and fails below
        });
        ASSERT_FALSE(run.status.ok());
        EXPECT_NE(run.status.error().find(server.name()), std::string::npos) << run.status.error();
        EXPECT_NE(run.status.error().find("does not respond any more"), std::string::npos)
            << run.status.error();
        EXPECT_NE(run.status.error().find("The measurement has been stopped"), std::string::npos);
        expectSineLevels(run.values);
    }
}

TEST_F(JackInputTest, ANewBufferLengthRestartsTheClientWithItsEventAndTheSamplesGoOn) {
    DEZIMO_REQUIRE_JACKD();
    JackTestServer server;
    ASSERT_TRUE(server.running());
    JackSelection selection;
    selection.server = server.name();
    selection.source = "system";
    ScriptedUserInterface ui;
    std::vector<std::string> events;
    JackInput input(selection, 2, ui, [&](const std::string& event) { events.push_back(event); });
    SampleRings rings;
    AudioFlags flags;
    SystemClock clock;
    std::int64_t fedAtChange = -1;
    const std::int64_t limit = 3 * kSampleRate;
    const Status status = input.run(rings, flags, clock, limit, [&] {
        if (fedAtChange < 0 && input.framesFed() >= kSampleRate) {
            fedAtChange = input.framesFed();
            jack_status_t opened{};
            jack_client_t* other =
                jack_client_open("resizer", static_cast<jack_options_t>(JackNoStartServer | JackServerName),
                                 &opened, server.name().c_str());
            EXPECT_NE(other, nullptr);
            if (other != nullptr) {
                EXPECT_EQ(jack_set_buffer_size(other, 512), 0);
                jack_client_close(other);
            }
        }
        return true;
    });
    ASSERT_TRUE(status.ok()) << status.error();
    EXPECT_EQ(events, std::vector<std::string>{"JACK Reset by Driver 4"});
    // The run ends only at its limit: the restarted client delivered the rest.
    EXPECT_GE(input.framesFed(), limit);
    EXPECT_EQ(flags.bits(), 0u);
}

TEST_F(JackInputTest, RefusesAServerThatIsNotRunningOrRunsAtAnotherRate) {
    DEZIMO_REQUIRE_JACKD();
    JackTestServer other(44100);
    ASSERT_TRUE(other.running());
    struct Case {
        std::string server;
        std::vector<std::string> message;
    };
    for (const Case& c :
         {Case{"dezimo-test-no-such-server", {"Cannot open the JACK server: dezimo-test-no-such-server"}},
          Case{other.name(), {"prefers 96 kSamples/s", "sample rate of 44100", "48000 samples/s"}}}) {
        SCOPED_TRACE(c.server);
        JackSelection selection;
        selection.server = c.server;
        ScriptedUserInterface ui;
        JackInput input(selection, 1, ui, {});
        SampleRings rings;
        AudioFlags flags;
        SystemClock clock;
        bool called = false;
        const Status status = input.run(rings, flags, clock, -1, [&] { return called = true; });
        ASSERT_FALSE(status.ok());
        for (const std::string& part : c.message) {
            EXPECT_NE(status.error().find(part), std::string::npos) << status.error();
        }
        EXPECT_FALSE(called);
        EXPECT_EQ(flags.bits(), 0u);
        EXPECT_EQ(rings.InWriteCount.load(), 0u);
    }
}

TEST_F(JackInputTest, ListsTheServersPorts) {
    DEZIMO_REQUIRE_JACKD();
    JackTestServer server(48000, 256);
    ASSERT_TRUE(server.running());
    const Result<JackServerInfo> info = listJackServer(server.name());
    ASSERT_TRUE(info.ok()) << info.error();
    EXPECT_EQ(info.value().sampleRate, 48000);
    EXPECT_EQ(info.value().bufferLength, 256);
    const auto has = [](const std::vector<JackPortInfo>& ports, const std::string& name) {
        return std::any_of(ports.begin(), ports.end(),
                           [&](const JackPortInfo& p) { return p.name == name && p.physical; });
    };
    EXPECT_TRUE(has(info.value().sources, "system:capture_1"));
    EXPECT_TRUE(has(info.value().sources, "system:capture_2"));
    EXPECT_TRUE(has(info.value().sinks, "system:playback_1"));
    EXPECT_FALSE(has(info.value().sources, "system:playback_1"));
    EXPECT_FALSE(listJackServer("dezimo-test-no-such-server").ok());
}

}  // namespace
}  // namespace dezimo::audio
