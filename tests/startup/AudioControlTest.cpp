// The audio back-end after the settings: the development input while no device is chosen, an ALSA
// PCM (ALSA's built-in "null" PCM, which records silence as fast as it is read) with one and two
// microphones, a chosen device that fails staying stopped with its message, the `IOStart`
// mark of a start that never finished, and a recording of loud moments ending with the input.

#include <alsa/asoundlib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "app/control/ExceedanceRecorder.h"
#include "app/control/Readiness.h"
#include "app/startup/AudioControl.h"
#include "audio/TestAudioFiles.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

using dezimo::testing::ScratchDir;

class AudioControlTest : public ::testing::Test {
protected:
    AudioControlTest() : m_store(m_dir.file("Dezimo2026.conf")) {
        SetCurrentLang(kLangGerman);
        // No sound server of the machine takes part: ALSA's own configuration only.
        ::setenv("PULSE_SERVER", "unix:/nonexistent", 1);
        ::setenv("JACK_NO_START_SERVER", "1", 1);
    }

    std::vector<int> codes() {
        std::vector<int> posted;
        for (const Command& command : m_sink.drain()) {
            posted.push_back(command.code);
        }
        return posted;
    }

    ScratchDir m_dir;
    SettingsStore m_store;
    AudioSettings m_audio;
    SystemClock m_clock;
    SampleRings m_rings;
    AudioFlags m_flags;
    CommandQueue m_sink;
};

TEST_F(AudioControlTest, WithoutAChosenDeviceTheDevelopmentInputRuns) {
    m_store.writeString("InputSignal", "sine:1000:-20");
    for (const std::string& noDevice : {std::string(), GetTextLang(kTextNoSoundCard, kLangEnglish)}) {
        m_audio.waveInName = noDevice;
        EXPECT_FALSE(ChoosesDevice(m_audio));
        AudioControl control(m_clock, m_rings, m_flags, &m_sink, m_store, m_audio);
        const AudioStartOutcome outcome = control.StartAudio(1);
        EXPECT_EQ(outcome.userMessage, "");
        EXPECT_EQ(control.runningMode(), -1);
        EXPECT_FALSE(control.input().IsDevice());
        EXPECT_EQ(control.soundLabel(), "sine 1000 Hz at -20 dBFS");
        EXPECT_TRUE(control.input().WaitForStart(2000));
        EXPECT_FALSE(m_store.contains("IOStart"));  // no device, no start to mark
    }
}

TEST_F(AudioControlTest, AnAlsaPcmRunsWithOneOrTwoMicrophones) {
    m_audio.ioMode = kIoModeAlsa;
    m_audio.waveInName = "null";
    m_audio.kanal = false;
    AudioControl control(m_clock, m_rings, m_flags, &m_sink, m_store, m_audio);
    for (const int inputAssign : {1, 3}) {
        SCOPED_TRACE(inputAssign);
        control.StartAudio(inputAssign);
        EXPECT_TRUE(control.input().IsDevice());
        EXPECT_TRUE(control.input().IsRunning());
        EXPECT_TRUE(m_flags.test(InputRunning));
        EXPECT_EQ(m_flags.test(SecondInput), inputAssign == 3);
        EXPECT_EQ(control.runningMode(), kIoModeAlsa);
        EXPECT_EQ(control.soundLabel(), "null rechter Eingang, 32Bit");
        const audio::DeviceFacts facts = control.input().facts();
        EXPECT_EQ(facts.sampleRate, 48000);
        EXPECT_GE(facts.bufferFrames, 2 * 2048);
        // The start was marked in the settings file and the mark cleared again.
        SettingsStore written(m_store.file());
        ASSERT_TRUE(written.load().ok());
        EXPECT_FALSE(written.readBool("IOStart", true));
    }
    control.StopAudio();
    EXPECT_EQ(m_flags.bits(), 0u);
    EXPECT_EQ(control.runningMode(), -1);
    EXPECT_TRUE(codes().empty());  // stopping is no news for the window
}

TEST_F(AudioControlTest, AChosenDeviceThatFailsStaysStoppedWithItsMessage) {
    m_audio.ioMode = kIoModeAlsa;
    m_audio.waveInName = "dezimo_no_such_pcm";
    AudioControl control(m_clock, m_rings, m_flags, &m_sink, m_store, m_audio);
    control.StartAudio(1);
    EXPECT_FALSE(control.input().IsRunning());
    EXPECT_EQ(m_flags.bits(), 0u);
    EXPECT_NE(control.input().endReason().find("Open Wave In"), std::string::npos)
        << control.input().endReason();
    const std::vector<int> posted = codes();
    EXPECT_NE(std::find(posted.begin(), posted.end(), kCmdDeviceLost), posted.end());
    EXPECT_FALSE(m_store.readBool("IOStart", true));
}

TEST_F(AudioControlTest, AStartThatNeverFinishedLeavesNoDeviceChosen) {
    m_audio.ioMode = kIoModePulse;
    m_audio.ioStart = true;
    AudioControl control(m_clock, m_rings, m_flags, &m_sink, m_store, m_audio);
    EXPECT_TRUE(control.startHung());
    EXPECT_EQ(m_audio.ioMode, kIoModeAlsa);
    EXPECT_FALSE(ChoosesDevice(m_audio));
    EXPECT_FALSE(m_audio.ioStart);
    EXPECT_FALSE(m_store.readBool("IOStart", true));
    control.StartAudio(1);
    EXPECT_FALSE(control.input().IsDevice());
}

// The recorder reads the input's raw ring: the main window ends it whenever the audio stops
// outside a measurement, through the stop listener; its file is still written.
TEST_F(AudioControlTest, TheStopListenerEndsARunningRecordingWithTheInput) {
    m_store.writeString("InputSignal", "silence");
    WerteVars werte;
    VirtualClock clock(1'000'000);
    RecorderSettings recordings;
    recordings.recordOnExceedance = true;
    ExceedanceRecorder recorder(werte, m_sink, clock, recordings, ExceedanceRecorder::Pacing::Stepped);
    AudioControl control(m_clock, m_rings, m_flags, &m_sink, m_store, m_audio);
    int stops = 0;
    control.SetStopListener([&] {
        ++stops;
        recorder.StopRecorder();
    });
    control.StartAudio(1);
    EXPECT_EQ(stops, 1);  // a start stops what ran first
    recorder.ClearRecorderCounter();
    ASSERT_EQ(recorder.StartRecording(m_dir.file("Fest.dzm")).size(), 1u);
    ASSERT_TRUE(recorder.RecorderRunning());

    control.StopAudio();
    EXPECT_EQ(stops, 2);
    EXPECT_FALSE(recorder.RecorderRunning());
    EXPECT_TRUE(std::filesystem::exists(m_dir.file("Fest_REC_1.WAV")));
}

}  // namespace
}  // namespace dezimo
