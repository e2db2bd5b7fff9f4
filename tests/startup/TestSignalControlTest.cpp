// The test signal's control: nothing opens without a chosen output device, an ALSA output opens
// silent and is switched audible and closed, the level steps stop at the ends of the range.

#include <alsa/asoundlib.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/control/Readiness.h"
#include "app/startup/TestSignalControl.h"
#include "audio/TestAudioFiles.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

using dezimo::testing::ScratchDir;

class TestSignalControlTest : public ::testing::Test {
protected:
    TestSignalControlTest() : m_store(m_dir.file("Dezimo2026.conf")) {
        SetCurrentLang(kLangEnglish);
        ::setenv("PULSE_SERVER", "unix:/nonexistent", 1);
        ::setenv("JACK_NO_START_SERVER", "1", 1);
        m_store.writeString("InputSignal", "silence");
    }

    ScratchDir m_dir;
    SettingsStore m_store;
    AudioSettings m_audio;
    SystemClock m_clock;
    SampleRings m_rings;
    AudioFlags m_flags;
    CommandQueue m_sink;
};

TEST_F(TestSignalControlTest, WithoutAChosenOutputNothingOpensAndTheSignalStaysSilent) {
    struct Case {
        int ioMode;
        const char* what;
    };
    for (const Case& c :
         {Case{kIoModeAlsa, "ALSA without WaveOutName"}, Case{kIoModeJack, "JACK with ASIOOutputID -1"},
          Case{kIoModePulse, "PulseAudio without wasOut"}}) {
        SCOPED_TRACE(c.what);
        m_audio.ioMode = c.ioMode;
        m_audio.waveOutName.clear();
        m_audio.asioOutputId = -1;
        m_audio.wasOut.clear();
        AudioControl audio(m_clock, m_rings, m_flags, &m_sink, m_store, m_audio);
        TestSignalControl signal(audio, m_flags, m_audio, m_sink);
        EXPECT_FALSE(signal.OutputChosen());
        EXPECT_TRUE(signal.StartPinkNoise().ok());
        EXPECT_FALSE(signal.OutputRunning());
        EXPECT_FALSE(signal.SwitchSignal(true));
        EXPECT_FALSE(audio.input().IsRunning());  // the JACK case did not restart the input
    }
}

TEST_F(TestSignalControlTest, AnAlsaOutputOpensSilentIsSwitchedAndCloses) {
    m_audio.ioMode = kIoModeAlsa;
    m_audio.waveOutName = "null";
    AudioControl audio(m_clock, m_rings, m_flags, &m_sink, m_store, m_audio);
    TestSignalControl signal(audio, m_flags, m_audio, m_sink);
    ASSERT_TRUE(signal.StartPinkNoise().ok());
    EXPECT_TRUE(signal.OutputRunning());
    EXPECT_FALSE(signal.SignalOn());
    EXPECT_TRUE(signal.SwitchSignal(true));
    EXPECT_FALSE(signal.SwitchSignal(false));
    EXPECT_TRUE(signal.SwitchSignal(true));
    signal.StopAudioOut();
    EXPECT_FALSE(signal.OutputRunning());
    EXPECT_FALSE(signal.SignalOn());
    EXPECT_FALSE(signal.SwitchSignal(true));  // no output: stays silent

    // A PCM that is not there: the start says why and nothing runs.
    m_audio.waveOutName = "dezimo_no_such_pcm";
    const Status refused = signal.StartPinkNoise();
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.error().find("dezimo_no_such_pcm"), std::string::npos) << refused.error();
    EXPECT_FALSE(signal.OutputRunning());
}

TEST_F(TestSignalControlTest, LevelStartsAtMinus60AndIsRoundedAndClampedToItsRange) {
    AudioControl audio(m_clock, m_rings, m_flags, &m_sink, m_store, m_audio);
    TestSignalControl signal(audio, m_flags, m_audio, m_sink);
    EXPECT_EQ(signal.LevelDb(), -60);
    struct Case {
        double setDb;
        int levelDb;
    };
    for (const Case c : {Case{-59.0, -59}, Case{-59.6, -60}, Case{-100.0, -80}, Case{5.0, 0}, Case{-0.4, 0}}) {
        signal.SetLevel(c.setDb);
        EXPECT_EQ(signal.LevelDb(), c.levelDb) << c.setDb;
    }
}

// Every level change, from the main display, the correction dialog or a browser, is followed by
// code 16, which repaints the meter and the test signal's controls.
TEST_F(TestSignalControlTest, ALevelChangePostsTheRepaintCode) {
    AudioControl audio(m_clock, m_rings, m_flags, &m_sink, m_store, m_audio);
    TestSignalControl signal(audio, m_flags, m_audio, m_sink);
    (void)m_sink.drain();
    signal.SetLevel(-30.4);
    const std::vector<Command> posted = m_sink.drain();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].code, 16);
    EXPECT_EQ(signal.LevelDb(), -30);
}

}  // namespace
}  // namespace dezimo
