// The test signal through a JACK server (`jackd -d dummy`, started by the test): the output port
// opens with the input of the same client, which is restarted for it, and the input runs on
// without the output once the signal is closed.

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/control/Readiness.h"
#include "app/startup/TestSignalControl.h"
#include "audio/JackTestServer.h"
#include "audio/TestAudioFiles.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

TEST(TestSignalControlJack, TheOutputPortOpensWithTheInputWhichRunsOnWithoutIt) {
    DEZIMO_REQUIRE_JACKD();
    SetCurrentLang(kLangEnglish);
    testing::JackTestServer server(48000, 1024);
    ASSERT_TRUE(server.running());
    testing::ScratchDir dir;
    SettingsStore store(dir.file("Dezimo2026.conf"));
    AudioSettings settings;
    SystemClock clock;
    SampleRings rings;
    AudioFlags flags;
    CommandQueue sink;
    settings.ioMode = kIoModeJack;
    settings.asioDeviceName = server.name();
    settings.asioInputId = 0;   // the dummy server's first capture port
    settings.asioOutputId = 0;  // its first playback port
    AudioControl audio(clock, rings, flags, &sink, store, settings);
    audio.StartAudio(1);
    ASSERT_TRUE(audio.input().IsRunning());
    ASSERT_FALSE(flags.test(OutputRunning));

    TestSignalControl signal(audio, flags, settings, sink);
    signal.SetLevel(-20);
    const Status started = signal.StartPinkNoise();
    ASSERT_TRUE(started.ok()) << started.error();
    EXPECT_TRUE(signal.OutputRunning());
    EXPECT_TRUE(audio.input().IsRunning());
    EXPECT_TRUE(signal.SwitchSignal(true));
    signal.StopAudioOut();
    EXPECT_FALSE(signal.OutputRunning());
    EXPECT_FALSE(signal.SignalOn());
    EXPECT_TRUE(audio.input().IsRunning());  // the input ran before: it runs again
}

}  // namespace
}  // namespace dezimo
