/*
 * Tests choosing and opening the audio input, and running it live. readInputSourceChoice reads a
 * file path and a signal spec from the settings, with pink noise at -30 dBFS as the default
 * signal. openInputSource opens the file, falls back to a generator when it can't, and returns
 * text for the user and the log. LiveInput runs the opened source on its own thread and writes
 * frames into SampleRings. It keeps AudioFlags set while running and posts a command to the sink
 * when the source ends by itself. The eventually helper polls for results of that thread.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/startup/InputSource.h"
#include "app/startup/LiveInput.h"
#include "audio/TestAudioFiles.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

using dezimo::testing::ScratchDir;
using dezimo::testing::sineSignal;
using dezimo::testing::writeAudioFile;

TEST(InputSource, ChoiceFromTheSettingsWithTheGeneratorAsDefault) {
    // The settings file does not exist, so both values come from the defaults.
    SettingsStore store("/nonexistent/settings.conf");
    InputSourceChoice choice = readInputSourceChoice(store);
    EXPECT_EQ(choice.file, "");
    EXPECT_EQ(choice.signal, "pink:-30");

    store.writeString("inputsourcefile", "/music/a.flac");  // names are compared without case
    store.writeString("InputSignal", "sine:1000:-20");
    choice = readInputSourceChoice(store);
    EXPECT_EQ(choice.file, "/music/a.flac");
    EXPECT_EQ(choice.signal, "sine:1000:-20");
}

// A named file wins over the signal. A file that cannot be opened falls back to the chosen signal,
// with a message for the user and a log line. An invalid signal spec falls back to the default
// pink noise and is only logged. A generator reports -1 total frames, where a file reports its
// length.
TEST(InputSource, FallsBackToTheDefaultGeneratorAndSaysWhy) {
    SetCurrentLang(kLangGerman);
    ScratchDir dir;
    const std::string wav = dir.file("tone.wav");
    ASSERT_TRUE(
        writeAudioFile(wav, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 2, 4800, sineSignal(1000, -20, 48000)));

    OpenedInput file = openInputSource({.file = wav, .signal = "silence"}, 2);
    EXPECT_EQ(file.source->totalFrames(), 4800);
    EXPECT_EQ(file.source->channelCount(), 2);
    EXPECT_TRUE(file.userMessage.empty());
    EXPECT_TRUE(file.logMessage.empty());

    OpenedInput missing = openInputSource({.file = dir.file("gone.wav"), .signal = "sine:1000:-20"}, 1);
    EXPECT_EQ(missing.userMessage, "Die folgende Datei kann nicht geöffnet werden: " + dir.file("gone.wav"));
    EXPECT_NE(missing.logMessage.find("gone.wav"), std::string::npos);
    EXPECT_EQ(missing.source->describe(), "sine 1000 Hz at -20 dBFS");  // the chosen signal
    EXPECT_EQ(missing.source->totalFrames(), -1);

    OpenedInput badSignal = openInputSource({.file = "", .signal = "square:1000"}, 1);
    EXPECT_TRUE(badSignal.userMessage.empty());
    EXPECT_NE(badSignal.logMessage.find("square:1000"), std::string::npos);
    EXPECT_EQ(badSignal.source->describe(), "pink noise at -30 dBFS");
}

// Waits up to 5 s for a condition that a real-time thread brings about.
template <typename F>
bool eventually(F condition) {
    // 500 tries of 10 ms give about 5 s. The condition is evaluated once more after the loop, so a
    // state reached during the last sleep still counts.
    for (int i = 0; i < 500 && !condition(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

// Stopping clears every flag, posts no command and leaves no end reason. The write position is
// read again after 50 ms to show that nothing writes after Stop.
TEST(LiveInput, FeedsTheGeneratorUntilStopped) {
    SystemClock clock;
    SampleRings rings;
    AudioFlags flags;
    CommandQueue sink;
    LiveInput input(clock, rings, flags, &sink);
    input.Start(openInputSource({}, 1).source);
    EXPECT_EQ(input.Describe(), "pink noise at -30 dBFS");
    ASSERT_TRUE(eventually([&] { return rings.InWritePos.load() >= 4800; }));
    EXPECT_TRUE(flags.test(InputRunning));
    EXPECT_FALSE(flags.test(SecondInput));
    EXPECT_TRUE(input.IsRunning());

    input.Stop();
    EXPECT_FALSE(input.IsRunning());
    EXPECT_EQ(flags.bits(), 0u);
    EXPECT_TRUE(sink.drain().empty());  // a requested stop is no news for the window
    EXPECT_EQ(input.endReason(), "");
    const std::int32_t stoppedAt = rings.InWritePos.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(rings.InWritePos.load(), stoppedAt);
}

// The file has 9600 frames, 200 ms at 48000 Hz. Running out stops the input by itself and posts a
// single command with code 15.
TEST(LiveInput, AFileThatEndsStopsTheInputAndTellsTheWindow) {
    ScratchDir dir;
    const std::string wav = dir.file("short.wav");
    ASSERT_TRUE(
        writeAudioFile(wav, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000, 1, 9600, sineSignal(1000, -6, 48000)));
    SystemClock clock;
    SampleRings rings;
    AudioFlags flags;
    CommandQueue sink;
    LiveInput input(clock, rings, flags, &sink);
    input.Start(openInputSource({.file = wav}, 1).source);

    // Waits at most 5000 ms for the command that announces the end of the file.
    ASSERT_TRUE(sink.waitForCommand(5000));
    const std::vector<Command> commands = sink.drain();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].code, 15);
    EXPECT_EQ(input.endReason(), "end of the source");
    EXPECT_FALSE(input.IsRunning());
    EXPECT_EQ(flags.bits(), 0u);
    EXPECT_EQ(rings.InWritePos.load(), 9600);  // 200 ms at 48000 frames/s, every frame once
    // A 1000 Hz sine at 48000 Hz has 48 samples per period, so its first crest is sample 12. -6
    // dBFS is 10^(-6/20), about 0.501.
    EXPECT_NEAR(rings.InRing1[12], std::pow(10.0, -6.0 / 20.0), 1e-6);  // the crest of the first period
}

}  // namespace
}  // namespace dezimo
