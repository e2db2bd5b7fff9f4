// The audio configuration dialog without its window: the choice it opens with, when it may be
// confirmed, and what confirming or cancelling it does to the audio settings and their file.

#include <gtest/gtest.h>

#include "app/control/Readiness.h"
#include "app/startup/AudioChoice.h"
#include "audio/TestAudioFiles.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

// Two USB PCMs that record, one output that only plays, and a JACK and a PulseAudio server.
AudioDeviceOffer offer() {
    AudioDeviceOffer o;
    // Each entry is name, description and two flags, the first read below as records and the
    // second as plays: B records only, dmix plays only.
    o.alsa = {{"hw:CARD=A,DEV=0", "A", true, true},
              {"dmix", "mixer", false, true},
              {"hw:CARD=B,DEV=0", "B", true, false}};
    // A server at 48000 Hz with 1024-frame buffers, two capture ports and one playback port. The
    // port indices below count within these lists.
    o.jack = audio::JackServerInfo{"default",
                                   48000,
                                   1024,
                                   {{"system:capture_1", true}, {"system:capture_2", true}},
                                   {{"system:playback_1", true}}};
    // The server's default source is mic; mono is a one-channel source.
    o.pulse = audio::PulseServerInfo{
        "pulse", "mic", {{"mic", "Mic", 2, 48000}, {"mono", "Mono", 1, 48000}}, {{"out", "Out", 2, 48000}}};
    return o;
}

TEST(AudioChoice, OpensWithTheSettingsWhereTheDevicesStillExist) {
    AudioSettings a;
    a.ioMode = kIoModeAlsa;
    a.waveInName = "hw:CARD=B,DEV=0";
    a.waveOutName = "dmix";
    a.asioInputId = 1;
    a.asioInputIdV = 5;  // the server has two ports only
    // The source name gone matches no source, so the PulseAudio choice falls back to the server
    // default.
    a.wasIn = "gone";
    AudioDialogChoice c = choiceFromSettings(a, offer());
    EXPECT_EQ(c.alsaInput, "hw:CARD=B,DEV=0");
    EXPECT_EQ(c.alsaOutput, "dmix");
    EXPECT_EQ(c.jackServer, "default");
    EXPECT_EQ(c.jackInput, 1);
    // An index past the two capture ports becomes -1, meaning no port.
    EXPECT_EQ(c.jackInputV, -1);
    EXPECT_EQ(c.pulseInput, "mic");  // the server's default source

    // A PCM that is no longer there: the first one that records; an output that is gone: none.
    a.waveInName = "hw:CARD=Gone,DEV=0";
    a.waveOutName = "hw:CARD=B,DEV=0";  // records only
    c = choiceFromSettings(a, offer());
    EXPECT_EQ(c.alsaInput, "hw:CARD=A,DEV=0");
    EXPECT_EQ(c.alsaOutput, "");
}

TEST(AudioChoice, ConfirmIsOfferedForACompleteChoiceOnly) {
    AudioDialogChoice c;
    c.ioMode = kIoModeJack;
    c.jackInput = 0;
    c.jackInputV = 0;
    const AudioDeviceOffer o = offer();
    // The reference port is only checked when the second argument asks for it; then both ports at
    // 0 make the choice invalid.
    EXPECT_TRUE(choiceIsValid(c, false, o));
    EXPECT_FALSE(choiceIsValid(c, true, o));  // the reference input must differ
    c.jackInputV = 1;
    EXPECT_TRUE(choiceIsValid(c, true, o));
    AudioDeviceOffer noServer = o;
    noServer.jack.reset();
    // Without a JACK server in the offer, even a complete JACK choice cannot be confirmed.
    EXPECT_FALSE(choiceIsValid(c, true, noServer));
    c.ioMode = kIoModeAlsa;
    EXPECT_FALSE(choiceIsValid(c, false, o));  // no PCM chosen
    c.alsaInput = "hw:CARD=A,DEV=0";
    EXPECT_TRUE(choiceIsValid(c, false, o));
}

TEST(AudioChoice, ConfirmedChoiceIsStoredAndOpensTheDialogTheSameWayAgain) {
    SetCurrentLang(kLangEnglish);
    testing::ScratchDir dir;
    const AudioDeviceOffer o = offer();
    AudioDialogChoice c;
    c.ioMode = kIoModeJack;
    c.alsaInput = "hw:CARD=B,DEV=0";
    c.alsaOutput = "hw:CARD=A,DEV=0";
    // Fields of the other back-ends are set too, so the round trip shows they are kept while JACK
    // is the active mode.
    c.kanal = true;
    c.jackServer = "default";
    c.jackInput = 1;
    c.jackInputV = 0;
    c.jackOutput = 0;
    c.jack96 = true;
    c.pulseInput = "mono";
    c.wasKanal = true;
    DezimoSettings settings = defaultSettings(dir.file(""));
    // No message means the choice was accepted and written into settings.audio.
    EXPECT_FALSE(applyAudioChoice(c, true, true, o, settings.audio).has_value());
    SettingsStore store(dir.file("Dezimo2026.conf"));
    // The choice goes through a real file and a second, fresh store, so only what reached the disk
    // counts.
    storeSettings(settings, store);
    ASSERT_TRUE(store.save().ok());

    SettingsStore reread(dir.file("Dezimo2026.conf"));
    ASSERT_TRUE(reread.load().ok());
    const AudioSettings a = loadSettings(reread, dir.file("")).audio;
    EXPECT_EQ(a.ioMode, kIoModeJack);
    EXPECT_EQ(a.waveInName, "hw:CARD=B,DEV=0");
    // The JACK server is stored under asioDeviceName and its ports under the asioInputId fields.
    EXPECT_EQ(a.asioDeviceName, "default");
    EXPECT_EQ(a.asioInputId, 1);
    EXPECT_EQ(a.asioInputIdV, 0);
    // Choosing again from the reloaded settings must reproduce every field that was confirmed.
    const AudioDialogChoice back = choiceFromSettings(a, o);
    EXPECT_EQ(back.ioMode, c.ioMode);
    EXPECT_EQ(back.alsaInput, c.alsaInput);
    EXPECT_EQ(back.alsaOutput, c.alsaOutput);
    EXPECT_EQ(back.kanal, c.kanal);
    EXPECT_EQ(back.jackInput, c.jackInput);
    EXPECT_EQ(back.jackInputV, c.jackInputV);
    EXPECT_EQ(back.jackOutput, c.jackOutput);
    EXPECT_EQ(back.jack96, c.jack96);
    EXPECT_EQ(back.wasKanal, c.wasKanal);
}

TEST(AudioChoice, AnIncompleteJackChoiceFallsBackToAlsaWithItsMessage) {
    SetCurrentLang(kLangGerman);
    AudioSettings a;
    a.asioDeviceName = "studio";
    AudioDialogChoice c;
    c.ioMode = kIoModeJack;
    c.jackServer = "default";
    c.jackInput = 0;
    c.jackInputV = 0;  // two microphones on one port
    // The JACK choice is replaced by ALSA on the first PCM that records, and the server name and
    // port ids are cleared to empty and -1. The message joins texts 46 and 47 with a blank line
    // between them.
    const std::optional<AudioDialogMessage> message = applyAudioChoice(c, true, true, offer(), a);
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(message->text, GetText(46) + "\r\n\r\n" + GetText(47));
    EXPECT_EQ(a.ioMode, kIoModeAlsa);
    EXPECT_EQ(a.waveInName, "hw:CARD=A,DEV=0");
    EXPECT_EQ(a.asioDeviceName, "");
    EXPECT_EQ(a.asioInputId, -1);
    EXPECT_EQ(a.asioOutputId, -1);
}

TEST(AudioChoice, ACancelledDialogKeepsTheDeviceButTakesTheChannelAssignments) {
    AudioSettings a;
    a.ioMode = kIoModeAlsa;
    a.waveInName = "hw:CARD=B,DEV=0";
    AudioDialogChoice c = choiceFromSettings(a, offer());
    c.alsaInput = "hw:CARD=A,DEV=0";
    c.kanal = true;
    c.wasKanal = true;
    // With both flags false, the stored device name stays, while kanal and wasKanal still take the
    // dialog's values.
    EXPECT_FALSE(applyAudioChoice(c, false, false, offer(), a).has_value());
    EXPECT_EQ(a.waveInName, "hw:CARD=B,DEV=0");
    EXPECT_TRUE(a.kanal);
    EXPECT_TRUE(a.wasKanal);

    // Without any PCM that records there is nothing to fall back to.
    AudioDeviceOffer none = offer();
    none.alsa.clear();
    a.waveInName.clear();
    const std::optional<AudioDialogMessage> message = applyAudioChoice(c, false, false, none, a);
    ASSERT_TRUE(message.has_value());
    // The message and caption are checked by text id, not by wording.
    EXPECT_EQ(message->text, GetText(48));
    EXPECT_EQ(message->captionId, 49);
}

TEST(AudioChoice, PulseAudioWithoutASourceLeavesNoBackEnd) {
    AudioSettings a;
    AudioDialogChoice c;
    c.ioMode = kIoModePulse;
    c.pulseInput = "mic";
    c.pulseOutput = "out";
    (void)applyAudioChoice(c, true, false, offer(), a);
    EXPECT_EQ(a.ioMode, kIoModePulse);
    EXPECT_EQ(a.wasIn, "mic");
    EXPECT_EQ(a.wasOut, "out");
    c.pulseInput.clear();
    (void)applyAudioChoice(c, true, false, offer(), a);
    // With no source the mode becomes -1, meaning no back-end. Both names are cleared together,
    // including the output that was still chosen.
    EXPECT_EQ(a.ioMode, -1);
    EXPECT_EQ(a.wasIn, "");
    EXPECT_EQ(a.wasOut, "");
}

}  // namespace
}  // namespace dezimo
