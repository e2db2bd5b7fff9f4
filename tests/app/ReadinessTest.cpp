// Readiness for a measurement: status, reasons of an invalid calibration, hint and enabled
// actions, for the states the audio input, the calibration and the correction can be in.

#include <gtest/gtest.h>

#include "app/control/Readiness.h"
#include "regulation/Preset.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

constexpr TDateTime kNow = 46154.8;  // 2026-05-12 19:12
// Ages in the table are multiplied by this to become TDateTime offsets from kNow.
constexpr double kDay = 1.0;

// The defaults describe a ready state: input running, one input, calibration one day old,
// reference calibration ten days old, the same input at calibration and now, and corrections for A
// and C. Each instance overrides only what differs.
struct ReadinessCase {
    const char* name;
    bool inputRunning = true;
    bool twoInputs = false;
    bool referenceInputProblem = false;
    double calibrationAgeDays = 1.0;            // < 0: never calibrated
    double referenceCalibrationAgeDays = 10.0;  // < 0: never
    // Fields in order: I/O mode, device, channel or port, volume; the volume is compared for Pulse
    // sources.
    InputIdentity calibrationInput{kIoModeAlsa, "0", "1", kVolumeUnknown};
    InputIdentity currentInput{kIoModeAlsa, "0", "1", kVolumeUnknown};
    bool correctionForC = true;  // the peak slot of DIN 15905-5 is C weighted
    ReadinessStatus status;
    // Reasons combine as bits: the ALSA case with another device and channel expects 1 | 2.
    int noCalReason;
    // Id of the text that StatusHint must begin with.
    int hintId;
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const ReadinessCase& c, std::ostream* out) {
    *out << c.name;
}

class ReadinessTable : public ::testing::TestWithParam<ReadinessCase> {};

TEST_P(ReadinessTable, StatusReasonHintAndActions) {
    SetCurrentLang(kLangGerman);
    const ReadinessCase& c = GetParam();
    VirtualClock clock(unixMsFromDateTime(kNow));
    TDaten record(clock);
    // A negative age skips both calls, which leaves the record never calibrated.
    if (c.calibrationAgeDays >= 0) {
        record.SetCalVal(120.0);
        record.SetCalTime(kNow - c.calibrationAgeDays * kDay);
    }
    if (c.referenceCalibrationAgeDays >= 0) {
        record.SetVMicCalTime(kNow - c.referenceCalibrationAgeDays * kDay);
    }
    // The A-filter correction is always present, two days old, so only the C correction decides
    // the correction cases.
    record.SetKorrTime(kFilterA, kNow - 2 * kDay);
    if (c.correctionForC) {
        record.SetKorrTime(kFilterC, kNow - 2 * kDay);
    }

    ReadinessInput input;
    input.inputRunning = c.inputRunning;
    input.twoInputs = c.twoInputs;
    input.referenceInputProblem = c.referenceInputProblem;
    input.calibrationInput = c.calibrationInput;
    input.currentInput = c.currentInput;
    input.now = kNow;
    // The DIN preset's slots decide which weighting needs a correction.
    input.regulationSlots = dinPreset().messungen;

    const Readiness r = UpdateReadiness(input, record);
    EXPECT_EQ(r.StatusID, c.status);
    EXPECT_EQ(r.noCalReason, c.noCalReason);
    EXPECT_EQ(r.StatusHint.rfind(GetText(c.hintId), 0), 0u) << r.StatusHint;
    // Start only for Ready and ReadyTwoMicProblem, free start always, calibration and correction
    // whenever input runs, reference search only for Ready.
    EXPECT_EQ(r.startEnabled,
              c.status == ReadinessStatus::Ready || c.status == ReadinessStatus::ReadyTwoMicProblem);
    EXPECT_TRUE(r.freeStartEnabled);
    EXPECT_EQ(r.calibrationEnabled, c.inputRunning);
    EXPECT_EQ(r.correctionEnabled, c.inputRunning);
    EXPECT_EQ(r.searchReferenceEnabled, c.status == ReadinessStatus::Ready);
}

const InputIdentity kAlsa0Right{kIoModeAlsa, "0", "1", kVolumeUnknown};

// The calibration age limit lies between 359.5 days (Ready) and 360.5 days (CalibrationMissing,
// reason 8). A missing calibration outranks a missing correction in the status, while the hint
// then shows the correction text. The lambda turns each case name into its test name.
INSTANTIATE_TEST_SUITE_P(
    States, ReadinessTable,
    ::testing::Values(
        ReadinessCase{.name = "ready", .status = ReadinessStatus::Ready, .noCalReason = 0, .hintId = 198},
        ReadinessCase{.name = "no_audio_input",
                      .inputRunning = false,
                      .status = ReadinessStatus::NoAudioInput,
                      .noCalReason = 0,
                      .hintId = 6},
        ReadinessCase{.name = "never_calibrated",
                      .calibrationAgeDays = -1,
                      .status = ReadinessStatus::CalibrationMissing,
                      .noCalReason = 8,
                      .hintId = 198},
        ReadinessCase{.name = "calibration_360_days_old",
                      .calibrationAgeDays = 360.5,
                      .status = ReadinessStatus::CalibrationMissing,
                      .noCalReason = 8,
                      .hintId = 198},
        ReadinessCase{.name = "calibration_359_days_old",
                      .calibrationAgeDays = 359.5,
                      .status = ReadinessStatus::Ready,
                      .noCalReason = 0,
                      .hintId = 198},
        ReadinessCase{.name = "other_device_kind",
                      .calibrationInput = {kIoModePulse, "src", "1", 100},
                      .status = ReadinessStatus::CalibrationMissing,
                      .noCalReason = 32,
                      .hintId = 198},
        ReadinessCase{.name = "other_alsa_device_and_channel",
                      .calibrationInput = {kIoModeAlsa, "1", "0", kVolumeUnknown},
                      .status = ReadinessStatus::CalibrationMissing,
                      .noCalReason = 1 | 2,
                      .hintId = 198},
        ReadinessCase{.name = "other_pulse_volume",
                      .calibrationInput = {kIoModePulse, "src", "1", 100},
                      .currentInput = {kIoModePulse, "src", "1", 90},
                      .status = ReadinessStatus::CalibrationMissing,
                      .noCalReason = 4,
                      .hintId = 198},
        ReadinessCase{.name = "other_jack_port",
                      .calibrationInput = {kIoModeJack, "jack", "system:capture_1"},
                      .currentInput = {kIoModeJack, "jack", "system:capture_2"},
                      .status = ReadinessStatus::CalibrationMissing,
                      .noCalReason = 2,
                      .hintId = 198},
        ReadinessCase{.name = "correction_missing_for_monitored_c",
                      .correctionForC = false,
                      .status = ReadinessStatus::CorrectionMissing,
                      .noCalReason = 0,
                      .hintId = 195},
        ReadinessCase{.name = "calibration_invalid_and_correction_missing",
                      .calibrationAgeDays = -1,
                      .correctionForC = false,
                      .status = ReadinessStatus::CalibrationMissing,
                      .noCalReason = 8,
                      .hintId = 195},
        ReadinessCase{.name = "two_inputs_reference_never_calibrated",
                      .twoInputs = true,
                      .referenceCalibrationAgeDays = -1,
                      .status = ReadinessStatus::ReadyTwoMicProblem,
                      .noCalReason = 0,
                      .hintId = 198},
        ReadinessCase{.name = "two_inputs_reference_too_old",
                      .twoInputs = true,
                      .referenceCalibrationAgeDays = 361,
                      .correctionForC = false,
                      .status = ReadinessStatus::CorrectionMissingTwoMicProblem,
                      .noCalReason = 0,
                      .hintId = 195},
        ReadinessCase{.name = "two_inputs_fresh_reference",
                      .twoInputs = true,
                      .status = ReadinessStatus::Ready,
                      .noCalReason = 0,
                      .hintId = 198},
        ReadinessCase{.name = "jack_reference_port_missing",
                      .twoInputs = true,
                      .referenceInputProblem = true,
                      .status = ReadinessStatus::ReadyTwoMicProblem,
                      .noCalReason = 0,
                      .hintId = 198}),
    [](const ::testing::TestParamInfo<ReadinessCase>& info) { return std::string(info.param.name); });

// Every stored field is set once, so each mode shows which fields it reads. ALSA takes kalIoDev
// with "1" from kalC1, JACK takes kalAsioGuid and kalAsioIn, and Pulse takes kalWasIn, "1" and
// kalWasVol.
TEST(CalibrationInputIdentity, FollowsTheStoredFieldsOfEachDeviceKind) {
    CalibrationSettings c;
    c.kalIoDev = "hw:2";
    c.kalC1 = true;
    c.kalAsioGuid = "jackd";
    c.kalAsioIn = "system:capture_1";
    c.kalWasIn = "alsa_input.usb";
    c.kalWasVol = 42;
    c.kalIoMode = kIoModeAlsa;
    EXPECT_EQ(CalibrationInputIdentity(c), (InputIdentity{kIoModeAlsa, "hw:2", "1", kVolumeUnknown}));
    c.kalIoMode = kIoModeJack;
    EXPECT_EQ(CalibrationInputIdentity(c),
              (InputIdentity{kIoModeJack, "jackd", "system:capture_1", kVolumeUnknown}));
    c.kalIoMode = kIoModePulse;
    EXPECT_EQ(CalibrationInputIdentity(c), (InputIdentity{kIoModePulse, "alsa_input.usb", "1", 42}));
}

// A round trip per mode: the identity remembered from the audio settings must equal the configured
// one and give mismatch 0.
TEST(CalibrationInputIdentity, RememberedInputMatchesTheInputInUseOfEachDeviceKind) {
    AudioSettings a;
    a.waveInName = "plughw:CARD=USB,DEV=0";
    a.kanal = true;
    a.asioGuid = "jackd";
    a.asioInputId = 2;
    a.wasIn = "alsa_input.usb";
    a.wasKanal = true;
    constexpr int kVolume = 17;  // tenths of a dB
    for (const int mode : {kIoModeAlsa, kIoModeJack, kIoModePulse}) {
        a.ioMode = mode;
        CalibrationSettings c;
        RememberCalibrationInput(c, a, kVolume);
        EXPECT_EQ(CalibrationInputIdentity(c), ConfiguredInputIdentity(a, kVolume)) << mode;
        EXPECT_EQ(CalibrationInputMismatch(CalibrationInputIdentity(c), ConfiguredInputIdentity(a, kVolume)),
                  0)
            << mode;
    }
    // The source's volume changed since the calibration (also when it is set back later, the
    // calibration it was made with no longer holds while it differs).
    a.ioMode = kIoModePulse;
    CalibrationSettings pulse;
    RememberCalibrationInput(pulse, a, kVolume);
    // A volume of 17 against -13 gives exactly kNoCalOtherVolume and no other reason bit.
    EXPECT_EQ(
        CalibrationInputMismatch(CalibrationInputIdentity(pulse), ConfiguredInputIdentity(a, kVolume - 30)),
        kNoCalOtherVolume);
    // Another ALSA PCM than the calibrated one.
    a.ioMode = kIoModeAlsa;
    CalibrationSettings c;
    RememberCalibrationInput(c, a, kVolumeUnknown);
    // Only a nonzero mismatch is required here, not which reason bits are set.
    a.waveInName = "plughw:CARD=PCH,DEV=0";
    EXPECT_NE(
        CalibrationInputMismatch(CalibrationInputIdentity(c), ConfiguredInputIdentity(a, kVolumeUnknown)), 0);
}

}  // namespace
}  // namespace dezimo
