/*
 * Compares the input a calibration was made with against the input in use, and from that, the
 * calibration and the correction times, works out the readiness status, hint and enabled actions.
 * Input identities are built per audio mode, either from the calibration settings or from the
 * audio settings. RememberCalibrationInput writes the current input back after a calibration so
 * that both sides compare equal. UpdateReadiness starts from Ready or the two-microphone problem
 * and downgrades the status step by step. Only at the end does it derive from the final status
 * which start actions are enabled.
 */
#include "app/control/Readiness.h"

#include <string>

#include "app/control/RunTexts.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

// ALSA and PulseAudio channels are kept as flag strings, so every mode compares its channel as
// text.
std::string channelFlag(bool flag) {
    return flag ? "1" : "0";
}

bool isReady(ReadinessStatus status) {
    return status == ReadinessStatus::Ready || status == ReadinessStatus::ReadyTwoMicProblem;
}

}  // namespace

InputIdentity CalibrationInputIdentity(const CalibrationSettings& c) {
    switch (c.kalIoMode) {
        case kIoModeAlsa:
            return {c.kalIoMode, c.kalIoDev, channelFlag(c.kalC1), kVolumeUnknown};
        case kIoModeJack:
            return {c.kalIoMode, c.kalAsioGuid, c.kalAsioIn, kVolumeUnknown};
        case kIoModePulse:
            return {c.kalIoMode, c.kalWasIn, channelFlag(c.kalC1), c.kalWasVol};
        // An unknown mode keeps only the mode number, so two such identities match whenever their
        // modes agree.
        default:
            return {c.kalIoMode, {}, {}, kVolumeUnknown};
    }
}

InputIdentity ConfiguredInputIdentity(const AudioSettings& a, int inputVolume) {
    switch (a.ioMode) {
        case kIoModeAlsa:
            return {a.ioMode, a.waveInName, channelFlag(a.kanal), kVolumeUnknown};
        case kIoModeJack:
            // The configured JACK port number as text; RememberCalibrationInput stores kalAsioIn
            // in the same form, so the two compare equal.
            return {a.ioMode, a.asioGuid, std::to_string(a.asioInputId), kVolumeUnknown};
        case kIoModePulse:
            return {a.ioMode, a.wasIn, channelFlag(a.wasKanal), inputVolume};
        default:
            return {a.ioMode, {}, {}, kVolumeUnknown};
    }
}

void RememberCalibrationInput(CalibrationSettings& c, const AudioSettings& a, int inputVolume) {
    // Only the fields of the current mode are written, and those of other modes keep their old
    // values. kalC1 is shared by ALSA and PulseAudio.
    c.kalIoMode = a.ioMode;
    switch (a.ioMode) {
        case kIoModeAlsa:
            // ALSA devices are kept by their PCM name; the number is only the old settings'.
            c.kalIoId = a.waveId;
            c.kalIoDev = a.waveInName;
            c.kalC1 = a.kanal;
            break;
        case kIoModeJack:
            c.kalAsioGuid = a.asioGuid;
            c.kalAsioIn = std::to_string(a.asioInputId);
            break;
        case kIoModePulse:
            c.kalWasIn = a.wasIn;
            c.kalC1 = a.wasKanal;
            c.kalWasVol = inputVolume;
            break;
        default:
            break;
    }
}

int CalibrationInputMismatch(const InputIdentity& calibration, const InputIdentity& current) {
    // Another mode reports only the device-kind bit and skips the finer checks. Otherwise the bits
    // add up: another device and another channel give 1 | 2 = 3.
    if (calibration.ioMode != current.ioMode) {
        return kNoCalOtherDeviceKind;
    }
    int reasons = 0;
    if (calibration.device != current.device) {
        reasons |= kNoCalOtherDevice;
    }
    if (calibration.channel != current.channel) {
        reasons |= kNoCalOtherChannel;
    }
    // Volume counts only for PulseAudio, the only mode whose identities carry a real volume.
    if (current.ioMode == kIoModePulse && calibration.volume != current.volume) {
        reasons |= kNoCalOtherVolume;
    }
    return reasons;
}

Readiness UpdateReadiness(const ReadinessInput& input, const TDaten& record) {
    Readiness r;
    r.StatusID = input.twoInputs && input.referenceInputProblem ? ReadinessStatus::ReadyTwoMicProblem
                                                                : ReadinessStatus::Ready;
    r.calibrationEnabled = input.inputRunning;
    r.searchMeasuringEnabled = input.inputRunning;
    r.freeStartEnabled = true;

    // Without a running input nothing else is judged. The calibration and search actions stay
    // disabled, and start stays off by its default.
    if (!input.inputRunning) {
        r.StatusID = ReadinessStatus::NoAudioInput;
        r.StatusHint = GetText(kTextAudioInputStopped);
        return r;
    }

    if (!record.IsValidCal()) {
        r.StatusID = ReadinessStatus::CalibrationMissing;
        r.noCalReason |= kNoCalInvalid;
    }
    // The reference calibration is judged only while nothing worse has been found. For example,
    // now at day 400 with a reference date of day 30 is a gap of 370 days, more than 360, so the
    // status becomes ReadyTwoMicProblem.
    if (input.twoInputs && r.StatusID == ReadinessStatus::Ready) {
        const TDateTime referenceCalibration = record.GetVMicCalDate();
        if (referenceCalibration <= 0.0 || input.now - referenceCalibration > kReferenceCalibrationMaxDays) {
            r.StatusID = ReadinessStatus::ReadyTwoMicProblem;
        }
    }
    // A mismatch overrides even ReadyTwoMicProblem and adds its bits to a kNoCalInvalid already
    // set: an invalid calibration plus another channel gives 8 | 2 = 10.
    if (const int mismatch = CalibrationInputMismatch(input.calibrationInput, input.currentInput);
        mismatch != 0) {
        r.StatusID = ReadinessStatus::CalibrationMissing;
        r.noCalReason |= mismatch;
    }

    r.correctionEnabled = true;  // StatusID is Ready, CalibrationMissing or ReadyTwoMicProblem here
    bool correctionMissing = false;
    TDateTime correctionTime = 0.0;
    // Every slot that is not off needs a correction time for its weighting; the hint shows the
    // first positive time in slot order.
    for (const TPresetMessung& slot : input.regulationSlots) {
        if (slot.Status == kStatusOff) {
            continue;
        }
        const TDateTime t = record.GetKorrTime(slot.Filter);
        if (t <= 0.0) {
            correctionMissing = true;
        } else if (correctionTime <= 0.0) {
            correctionTime = t;
        }
    }
    // CalibrationMissing stays as it is, but the hint still says that the correction is missing.
    if (correctionMissing) {
        if (r.StatusID == ReadinessStatus::Ready) {
            r.StatusID = ReadinessStatus::CorrectionMissing;
        } else if (r.StatusID == ReadinessStatus::ReadyTwoMicProblem) {
            r.StatusID = ReadinessStatus::CorrectionMissingTwoMicProblem;
        }
        r.StatusHint = GetText(kTextCorrectionMissing);
    } else {
        r.StatusHint = GetText(kTextCorrectionDetermined) + FormatDateAndTime(correctionTime);
    }

    // Reference search needs a plain Ready. Start also accepts ReadyTwoMicProblem, so a missing
    // calibration or correction disables it.
    r.searchReferenceEnabled = r.StatusID == ReadinessStatus::Ready;
    r.startEnabled = isReady(r.StatusID);
    return r;
}

}  // namespace dezimo
