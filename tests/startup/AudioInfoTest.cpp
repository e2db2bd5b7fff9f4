// The text of the audio information window.

#include <gtest/gtest.h>

#include "app/control/Readiness.h"
#include "app/startup/AudioInfo.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

TEST(AudioInfo, ShowsTheBackEndTheDeviceAndWhatCanBeChanged) {
    SetCurrentLang(kLangGerman);
    AudioInfoFacts f;
    f.soundLabel = "hw:CARD=USB,DEV=0 linker Eingang, 32Bit";
    f.ioMode = kIoModeAlsa;
    f.running = true;
    // The device facts are sample rate, buffer size and xrun count, in the order the expected text
    // shows them.
    f.device = {48000, 4096, 3};
    f.lostSamples = 96000;
    EXPECT_EQ(audioInfoText(f),
              "hw:CARD=USB,DEV=0 linker Eingang, 32Bit\r\n\r\n"
              "ALSA\r\nAuflösung 32 Bit / Sample\r\n"
              "Samplerate: 48 kSamples/s\r\nBuffer: 4096 Samples\r\nXruns: 3\r\nLost samples: 96000\r\n\r\n"
              "Zum Ändern der Audioeinstellungen klicken Sie auf AUDIOEINSTELLUNG.\r\n"
              "Änderungen sind nur möglich, solange keine Messung läuft.");

    // While measuring; a reason for an invalid calibration; a device that ended by itself.
    f.measuring = true;
    // Printed as four hexadecimal digits after NCID; the first text, where the value was not set,
    // has no NCID line.
    f.noCalReason = 0x108;
    f.running = false;
    f.endReason = "Open Wave In: Device or resource busy (hw:1)";
    // Emptied device facts drop the rate, buffer and xrun lines, while the lost-sample count
    // stays.
    f.device = {};
    EXPECT_EQ(audioInfoText(f),
              "AUDIO INPUT GESTOPPT!\r\nOpen Wave In: Device or resource busy (hw:1)\r\n\r\n"
              "ALSA\r\nAuflösung 32 Bit / Sample\r\nLost samples: 96000\r\n\r\n"
              "Die Audioeinstellungen können während einer laufenden Messung nicht geändert werden.\r\n"
              "NCID: 0108");
}

TEST(AudioInfo, NamesTheOtherBackEnds) {
    SetCurrentLang(kLangEnglish);
    AudioInfoFacts f;
    f.running = true;
    f.soundLabel = "label";
    f.ioMode = kIoModeJack;
    f.jackServer = "studio";
    // Only the back-end line changes between modes, and for JACK it names the server.
    EXPECT_NE(audioInfoText(f).find("\r\n\r\nJACK: studio\r\n"), std::string::npos);
    f.ioMode = kIoModePulse;
    EXPECT_NE(audioInfoText(f).find("\r\n\r\nPulseAudio\r\n"), std::string::npos);
    f.ioMode = -1;  // the file or the generator
    // With no back-end there is neither a back-end line nor a resolution line, so the label is
    // followed directly by the lost-sample count.
    EXPECT_TRUE(audioInfoText(f).starts_with("label\r\n\r\nLost samples: 0\r\n"));
}

}  // namespace
}  // namespace dezimo
