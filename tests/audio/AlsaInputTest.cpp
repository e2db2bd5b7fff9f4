// The ALSA back-end against PCMs that an ALSA configuration of the test defines: a `file` PCM
// whose recorded samples come from a raw file the test writes, on top of ALSA's PulseAudio PCM
// of a real daemon (started by each test), which paces the recording in real time. No sound card
// is needed. Checked: the samples reach the rings bit for bit in both widths and channel
// assignments, a daemon that goes away ends the run with the lost-device message keeping what
// was measured, a PCM that does not exist is refused with its reason, and the device list.

#include <alsa/asoundlib.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "audio/DeviceMessages.h"
#include "audio/PulseTestServer.h"
#include "audio/alsa/AlsaDeviceList.h"
#include "audio/alsa/AlsaInput.h"
#include "common/Clock.h"
#include "engine/SampleRings.h"

namespace dezimo::audio {
namespace {

using testing::PulseTestServer;
using testing::ScratchDir;

constexpr const char* kFilePcm = "dezimo_file";
constexpr int kFrames = 12000;  // 0.25 s

// The raw samples the PCM records: per frame the left and the right sample, as integers of the
// stream's width. Both channels differ everywhere, and the extremes of the width are among them.
std::vector<std::int32_t> testSamples(bool highRes) {
    const std::int32_t top = highRes ? INT32_MAX : INT16_MAX;
    const std::int32_t bottom = highRes ? INT32_MIN : INT16_MIN;
    std::vector<std::int32_t> samples;
    for (int i = 0; i < kFrames; ++i) {
        const std::int32_t left = i == 0 ? top : i == 1 ? bottom : (i * 7919) % top - top / 2;
        const std::int32_t right = i == 0 ? bottom : i == 1 ? top : -((i * 104729) % top) + 3;
        samples.push_back(left);
        samples.push_back(right);
    }
    return samples;
}

class AlsaInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        DEZIMO_REQUIRE_PULSEAUDIO();
        // The file PCM records the raw file in place of what its slave, the PulseAudio PCM,
        // delivers (in time with the daemon).
        std::ofstream(m_dir.file("asound.conf")) << "pcm." << kFilePcm << " {\n"
                                                 << "    type file\n"
                                                 << "    slave.pcm { type pulse }\n"
                                                 << "    file \"/dev/null\"\n"
                                                 << "    infile \"" << m_dir.file("in.raw") << "\"\n"
                                                 << "    format \"raw\"\n"
                                                 << "    hint { show on description \"Dezimo test input\" }\n"
                                                 << "}\n";
        const std::string path = "/usr/share/alsa/alsa.conf:" + m_dir.file("asound.conf");
        ::setenv("ALSA_CONFIG_PATH", path.c_str(), 1);
        // Without shared memory: libpulse's import of the daemon's memory blocks waits forever
        // for a daemon that died (the daemon-lost case below).
        std::ofstream(m_dir.file("client.conf")) << "enable-shm = no\n";
        ::setenv("PULSE_CLIENTCONFIG", m_dir.file("client.conf").c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("ALSA_CONFIG_PATH");
        ::unsetenv("PULSE_CLIENTCONFIG");
        snd_config_update_free_global();
    }

    void writeInput(const std::vector<std::int32_t>& samples, bool highRes) {
        std::ofstream out(m_dir.file("in.raw"), std::ios::binary);
        for (const std::int32_t sample : samples) {
            if (highRes) {
                out.write(reinterpret_cast<const char*>(&sample), sizeof sample);
            } else {
                const auto narrow = static_cast<std::int16_t>(sample);
                out.write(reinterpret_cast<const char*>(&narrow), sizeof narrow);
            }
        }
    }

    ScratchDir m_dir;
};

TEST_F(AlsaInputTest, RecordedSamplesReachTheRingsBitForBit) {
    struct Case {
        bool highRes;
        bool measureLeft;
        int channels;
    };
    const Case cases[] = {{true, true, 2}, {true, false, 2}, {false, true, 2}, {false, false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << (c.highRes ? "32" : "16") << " bit, measuring " << (c.measureLeft ? "left" : "right")
                     << ", " << c.channels << " channels");
        // A server of its own for each case: on a server that has already served a capture
        // stream, the next one through ALSA's PulseAudio PCM was seen to deliver nothing for
        // longer than the input's 2 s stall limit.
        PulseTestServer server;
        ASSERT_TRUE(server.running());
        const std::vector<std::int32_t> samples = testSamples(c.highRes);
        writeInput(samples, c.highRes);
        AlsaInput input(AlsaSelection{kFilePcm, c.highRes, c.measureLeft}, c.channels);
        SampleRings rings;
        AudioFlags flags;
        SystemClock clock;
        const Status status = input.run(rings, flags, clock, kFrames, [] { return true; });
        ASSERT_TRUE(status.ok()) << status.error();
        ASSERT_GE(input.framesFed(), kFrames);
        EXPECT_EQ(flags.bits(), 0u);
        EXPECT_EQ(input.warning(), "");

        // The engine's input scale: the reciprocal of the width's largest value.
        const double scale = 1.0 / (c.highRes ? 2147483647.0 : 32767.0);
        const int measured = c.measureLeft ? 0 : 1;
        int wrong = 0;
        for (int i = 0; i < kFrames; ++i) {
            const double expected1 = samples[2 * i + measured] * scale;
            const double expected2 = c.channels == 2 ? samples[2 * i + 1 - measured] * scale : 0.0;
            wrong += rings.InRing1[i] != expected1 || rings.InRing2[i] != expected2;
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(rings.InRing1[0], c.measureLeft ? 1.0 : (c.highRes ? INT32_MIN : INT16_MIN) * scale);
    }
}

TEST_F(AlsaInputTest, ADaemonThatGoesAwayEndsTheRunWithTheLostDeviceMessageKeepingTheSamples) {
    PulseTestServer server;
    ASSERT_TRUE(server.running());
    const std::vector<std::int32_t> samples(48000 * 2 * 20, 1 << 24);
    writeInput(samples, true);
    AlsaInput input(AlsaSelection{kFilePcm, true, true}, 1);
    SampleRings rings;
    AudioFlags flags;
    SystemClock clock;
    const Status status = input.run(rings, flags, clock, -1, [&] {
        if (input.framesFed() >= 4800) {
            server.stop(SIGKILL);
        }
        return true;
    });
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error(), deviceLostMessage(input.describe(), true));
    EXPECT_EQ(flags.bits(), 0u);
    EXPECT_GE(input.framesFed(), 4800);
    EXPECT_EQ(rings.InRing1[4799], (1 << 24) * (1.0 / 2147483647.0));
}

TEST_F(AlsaInputTest, APcmThatDoesNotExistIsRefusedWithItsReason) {
    AlsaInput input(AlsaSelection{"dezimo_no_such_pcm", true, true}, 1);
    SampleRings rings;
    AudioFlags flags;
    SystemClock clock;
    bool called = false;
    const Status status = input.run(rings, flags, clock, -1, [&] { return called = true; });
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error(),
              "Open Wave In: " + std::string(snd_strerror(-ENOENT)) + " (dezimo_no_such_pcm)");
    EXPECT_FALSE(called);
    EXPECT_EQ(flags.bits(), 0u);
    EXPECT_EQ(rings.InWriteCount.load(), 0u);
}

TEST_F(AlsaInputTest, ListsTheHintedPcmThatRecordsInTheStreamFormat) {
    PulseTestServer server;
    ASSERT_TRUE(server.running());
    writeInput(testSamples(true), true);
    const std::vector<AlsaPcmInfo> list = listAlsaPcms(true);
    const auto found =
        std::find_if(list.begin(), list.end(), [](const AlsaPcmInfo& pcm) { return pcm.name == kFilePcm; });
    ASSERT_NE(found, list.end());
    EXPECT_EQ(found->description, "Dezimo test input");
    EXPECT_TRUE(found->capture);
    EXPECT_THAT(usablePcmNames(list, true), ::testing::Contains(kFilePcm));
}

}  // namespace
}  // namespace dezimo::audio
