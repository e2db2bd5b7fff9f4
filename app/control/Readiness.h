#pragma once
// Readiness for a measurement (`UpdateReadiness`): from the state of the audio input, the
// calibration and the correction factors, the status `StatusID`, the reasons why the calibration
// counts as invalid (`noCalReason`), the hint of the start actions (`StatusHint`) and which
// actions are enabled.
//
//   noCalReason bits: 8 the record's calibration is invalid (older than 360 days or never made);
//   32 made with another kind of device; 1 another device (or driver); 2 another channel;
//   4 another input volume (sound server input only).
//
// Pure function; any thread.

#include <array>
#include <string>

#include "common/DateTime.h"
#include "data/TDaten.h"
#include "regulation/Preset.h"
#include "settings/DezimoSettings.h"

namespace dezimo {

// `StatusID`. The values cross no boundary: the user sees the hint, never the status itself.
enum class ReadinessStatus {
    Ready,
    CalibrationMissing,  // or invalid
    CorrectionMissing,   // correction factors missing
    NoAudioInput,
    ReadyTwoMicProblem,
    CorrectionMissingTwoMicProblem,
};

inline constexpr int kNoCalOtherDevice = 1;
inline constexpr int kNoCalOtherChannel = 2;
inline constexpr int kNoCalOtherVolume = 4;
inline constexpr int kNoCalInvalid = 8;
inline constexpr int kNoCalOtherDeviceKind = 32;

// Audio modes (`IOMode`): the ALSA device, a JACK server, a PulseAudio source.
inline constexpr int kIoModeAlsa = 0;
inline constexpr int kIoModeJack = 1;
inline constexpr int kIoModePulse = 2;

// The input a calibration was made with, or the input in use: the device kind and, by kind, the
// device (ALSA device number, JACK driver id, PulseAudio source id), the channel (ALSA and
// PulseAudio: the channel flag "0"/"1"; JACK: the port name) and the PulseAudio input volume.
struct InputIdentity {
    int ioMode = -1;
    std::string device;
    std::string channel;
    int volume = kVolumeUnknown;

    bool operator==(const InputIdentity&) const = default;
};

// The input the last calibration was made with (stored with the calibration).
InputIdentity CalibrationInputIdentity(const CalibrationSettings& calibration);
// The configured input as the settings describe it, with the input volume of the running
// PulseAudio source (kVolumeUnknown when it is not known). JACK port names are known only to the
// running back-end; this gives the configured port number instead.
InputIdentity ConfiguredInputIdentity(const AudioSettings& audio, int inputVolume);

// Stores the input in use as the input of the calibration just made (the inverse of
// CalibrationInputIdentity): afterwards CalibrationInputIdentity gives ConfiguredInputIdentity
// with the same volume.
void RememberCalibrationInput(CalibrationSettings& calibration, const AudioSettings& audio, int inputVolume);

// noCalReason bits for a calibration made with `calibration` while `current` is in use.
int CalibrationInputMismatch(const InputIdentity& calibration, const InputIdentity& current);

struct ReadinessInput {
    bool inputRunning = false;
    bool twoInputs = false;              // InputAssign 3
    bool referenceInputProblem = false;  // two inputs on JACK with no or the same reference port
    InputIdentity calibrationInput;
    InputIdentity currentInput;
    TDateTime now = 0.0;                              // corrected local time
    std::array<TPresetMessung, 3> regulationSlots{};  // of the active regulation ("slots" is a Qt macro)
};

struct Readiness {
    ReadinessStatus StatusID = ReadinessStatus::NoAudioInput;
    int noCalReason = 0;
    std::string StatusHint;
    bool calibrationEnabled = false;      // the calibration action
    bool searchMeasuringEnabled = false;  // loudest-place search with the measuring microphone
    bool searchReferenceEnabled = false;  // ... with the reference microphone
    bool correctionEnabled = false;       // the correction action
    bool freeStartEnabled = true;         // `aFreeStart`
    bool startEnabled = false;            // `aMessungStarten`
};

// Days after which the reference microphone's calibration counts as too old.
inline constexpr double kReferenceCalibrationMaxDays = 360.0;

Readiness UpdateReadiness(const ReadinessInput& input, const TDaten& record);

}  // namespace dezimo
