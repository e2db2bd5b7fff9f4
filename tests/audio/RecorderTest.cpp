// The exceedance recorder on a raw ring filled by the test in place of the level calculator:
// pre-run, run-on, re-trigger, maximum duration, the samples and the INFO chunk of the WAV file,
// a file that cannot be written, no ring at all, and the thread on a clock.

#include "audio/TRecordIt.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "audio/TestAudioFiles.h"
#include "common/CommandSink.h"

namespace dezimo::audio {
namespace {

using testing::ScratchDir;

// The value of input sample n: distinct for every sample of a minute, within full scale.
double inputSample(std::int64_t n) {
    return std::sin(0.001 * static_cast<double>(n)) * 0.9;
}

// The level calculator's part: appends input samples to the raw ring.
class RingFeeder {
public:
    explicit RingFeeder(WerteVars& werte) : m_werte(werte) { m_werte.allocateRawRing(); }
    void feed(std::int64_t samples) {
        std::int32_t pos = m_werte.RawRingPos.load();
        for (std::int64_t i = 0; i < samples; ++i, ++m_fed) {
            m_werte.RawRing[pos] = inputSample(m_fed);
            pos = (pos + 1) % m_werte.RawRingSize;
        }
        m_werte.RawRingPos.store(pos);
    }
    std::int64_t fed() const { return m_fed; }

private:
    WerteVars& m_werte;
    std::int64_t m_fed = 0;
};

struct WavFile {
    int rate = 0;
    int channels = 0;
    int format = 0;
    std::vector<short> samples;
    std::string title, track, artist;
};

WavFile readWav(const std::string& path) {
    WavFile wav;
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) {
        return wav;
    }
    wav.rate = info.samplerate;
    wav.channels = info.channels;
    wav.format = info.format;
    wav.samples.resize(static_cast<std::size_t>(info.frames));
    sf_read_short(file, wav.samples.data(), info.frames);
    const auto text = [&](int which) {
        const char* value = sf_get_string(file, which);
        return std::string(value != nullptr ? value : "");
    };
    wav.title = text(SF_STR_TITLE);
    wav.track = text(SF_STR_TRACKNUMBER);
    wav.artist = text(SF_STR_ARTIST);
    sf_close(file);
    return wav;
}

// The 16-bit value of input sample n as the recorder must store it: round(x * 32767).
short expected16(std::int64_t n) {
    return static_cast<short>(std::lround(inputSample(n) * 32767.0));
}

class RecorderTest : public ::testing::Test {
protected:
    RecordingRequest request(int trackId, int maxSeconds, int runOnSeconds, int preRunSeconds) {
        RecordingRequest r;
        r.file = m_dir.file("Test_REC_" + std::to_string(trackId) + ".WAV");
        r.title = "Open Air";
        r.trackId = trackId;
        r.maxSeconds = maxSeconds;
        r.runOnSeconds = runOnSeconds;
        r.preRunSamples = preRunSeconds * 48000;
        return r;
    }

    ScratchDir m_dir;
    WerteVars m_werte;
    CommandQueue m_sink;
};

TEST_F(RecorderTest, RecordsThePreRunAndTheRunOnAfterTheLastTrigger) {
    struct Case {
        const char* name;
        int maxSeconds;
        int retriggerAtTurn;  // -1 none
        int expectedTurns;    // turns until the end, the last one included
    };
    // Run-on 1 s = 4 ticks: the 5th turn ends it. A re-trigger before the 3rd turn starts the
    // run-on again there: the 7th ends it. A maximum of 1 s ends at the 5th turn whatever the
    // triggers.
    for (const Case& c :
         {Case{"run-on", 10, -1, 5}, Case{"re-triggered", 10, 3, 7}, Case{"maximum duration", 1, 3, 5}}) {
        SCOPED_TRACE(c.name);
        WerteVars werte;
        RingFeeder feeder(werte);
        feeder.feed(3 * 48000);  // 3 s before the trigger
        const std::int64_t trigger = feeder.fed();
        TRecordIt recorder(werte, m_sink);
        const RecordingRequest r = request(1, c.maxSeconds, 1, 2);
        recorder.Init(r);
        std::int64_t now = 1000000;
        ASSERT_TRUE(recorder.RunDue(now));  // takes the pre-run
        int turns = 0;
        bool going = true;
        while (going && turns < 100) {
            feeder.feed(12000);
            now += 250;
            ++turns;
            if (turns == c.retriggerAtTurn) {
                recorder.ReTrigger();
            }
            going = recorder.RunDue(now);
        }
        EXPECT_EQ(turns, c.expectedTurns);
        ASSERT_TRUE(recorder.Finished());
        ASSERT_TRUE(recorder.WriteResult().ok()) << recorder.WriteResult().error();

        const WavFile wav = readWav(r.file.string());
        EXPECT_EQ(wav.rate, 48000);
        EXPECT_EQ(wav.channels, 1);
        EXPECT_EQ(wav.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
        // 2 s of pre-run, then every sample of every turn up to the last.
        const std::int64_t first = trigger - 2 * 48000;
        ASSERT_EQ(wav.samples.size(), static_cast<std::size_t>(2 * 48000 + c.expectedTurns * 12000));
        for (std::size_t i = 0; i < wav.samples.size(); ++i) {
            ASSERT_EQ(wav.samples[i], expected16(first + static_cast<std::int64_t>(i))) << i;
        }
        EXPECT_EQ(wav.title, "Open Air");
        EXPECT_EQ(wav.track, "1");
        EXPECT_EQ(wav.artist, "Dezimo 2026");
    }
}

TEST_F(RecorderTest, StopEndsAtTheNextTurnAndTheFileIsStillWritten) {
    RingFeeder feeder(m_werte);
    feeder.feed(48000);
    TRecordIt recorder(m_werte, m_sink);
    RecordingRequest r = request(7, 60, 4, 1);
    r.title.clear();  // no INAM entry
    recorder.Init(r);
    ASSERT_TRUE(recorder.RunDue(0));
    feeder.feed(12000);
    recorder.StopRec();
    EXPECT_FALSE(recorder.RunDue(250));
    ASSERT_TRUE(recorder.WriteResult().ok());
    const WavFile wav = readWav(r.file.string());
    EXPECT_EQ(wav.samples.size(), 48000u + 12000u);
    EXPECT_EQ(wav.title, "");
    EXPECT_EQ(wav.track, "7");
    std::ifstream in(r.file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(bytes.substr(8, 4), "WAVE");
    EXPECT_NE(bytes.find("INFO"), std::string::npos);
    EXPECT_EQ(bytes.find("INAM"), std::string::npos);
    EXPECT_NE(bytes.find(std::string("IART\x0c\0\0\0Dezimo 2026\0", 20)), std::string::npos);
    EXPECT_TRUE(m_sink.drain().empty());
}

TEST_F(RecorderTest, SamplesBeyondFullScaleAreHeldAtTheLimits) {
    m_werte.allocateRawRing();
    const double values[] = {1.5, -1.5, 1.0, -1.0, 0.5 / 32767.0 * 3.0};
    for (int i = 0; i < 5; ++i) {
        m_werte.RawRing[i] = values[i];
    }
    m_werte.RawRingPos.store(5);
    TRecordIt recorder(m_werte, m_sink);
    RecordingRequest r = request(1, 10, 1, 0);
    r.preRunSamples = 5;
    recorder.Init(r);
    ASSERT_TRUE(recorder.RunDue(0));
    recorder.StopRec();
    EXPECT_FALSE(recorder.RunDue(250));
    EXPECT_EQ(readWav(r.file.string()).samples, (std::vector<short>{32767, -32768, 32767, -32767, 2}));
}

TEST_F(RecorderTest, AFileThatCannotBeWrittenPostsTheRecorderErrorAndNoRingEndsAtOnce) {
    RingFeeder feeder(m_werte);
    feeder.feed(48000);
    TRecordIt recorder(m_werte, m_sink);
    RecordingRequest r = request(1, 10, 1, 1);
    r.file = m_dir.file("gone/Test_REC_1.WAV");
    recorder.Init(r);
    ASSERT_TRUE(recorder.RunDue(0));
    recorder.StopRec();
    EXPECT_FALSE(recorder.RunDue(250));
    EXPECT_FALSE(recorder.WriteResult().ok());
    const std::vector<Command> posted = m_sink.drain();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].code, 72);
    EXPECT_EQ(posted[0].arg, 2);

    WerteVars noRing;
    TRecordIt idle(noRing, m_sink);
    idle.Init(request(2, 10, 1, 1));
    EXPECT_FALSE(idle.RunDue(0));
    EXPECT_TRUE(idle.Finished());
    EXPECT_FALSE(std::filesystem::exists(m_dir.file("Test_REC_2.WAV")));
    EXPECT_TRUE(m_sink.drain().empty());
}

TEST_F(RecorderTest, OnItsOwnThreadItFollowsTheClock) {
    RingFeeder feeder(m_werte);
    feeder.feed(48000);
    VirtualClock clock(0);
    TRecordIt recorder(m_werte, m_sink);
    const RecordingRequest r = request(3, 10, 1, 1);
    recorder.Init(r);
    recorder.Start(clock);
    for (int turn = 0; turn < 40 && !recorder.Finished(); ++turn) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        feeder.feed(12000);
        clock.advanceMs(250);
    }
    recorder.Join();
    ASSERT_TRUE(recorder.Finished());
    ASSERT_TRUE(recorder.WriteResult().ok());
    // The pre-run, then the samples the turns found: the file holds the input without a gap.
    const WavFile wav = readWav(r.file.string());
    ASSERT_GE(wav.samples.size(), 48000u);
    for (std::size_t i = 0; i < wav.samples.size(); ++i) {
        ASSERT_EQ(wav.samples[i], expected16(static_cast<std::int64_t>(i))) << i;
    }
}

}  // namespace
}  // namespace dezimo::audio
