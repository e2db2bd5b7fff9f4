#pragma once
// What a browser may do to the program: the test signal and the maxima of the loudest-location
// search, and the steps of the calibration and correction dialogs. The web server checks each
// command's condition against the published state and then calls this port.
//
// Thread affinity: called on the server's threads. An implementation only posts the action to the
// user-interface thread (or to the dialog); it never blocks and never throws.

namespace dezimo {

enum class CalibrationRemoteAction { Next, Cancel, Repeat };

enum class CorrectionRemoteAction {
    Next,       // the dialog's "Weiter"
    Cancel,     // the dialog's "Abbruch"
    Repeat,     // the dialog's centre button: repeat the measurement
    LevelUp,    // test-signal level 1 dB up
    LevelDown,  // test-signal level 1 dB down
    NoiseOn,    // use the internal noise generator
    NoiseOff,
};

class WebRemotePort {
public:
    virtual ~WebRemotePort() = default;

    // The loudest-location search: test signal on or off, reset its RMS maxima.
    virtual void SetSearchSignal(bool on) = 0;
    virtual void ResetSearchMaxima() = 0;

    virtual void Calibration(CalibrationRemoteAction action) = 0;

    virtual void Correction(CorrectionRemoteAction action) = 0;
    // Sets the correction dialog's test-signal level, in dB (-1..-99).
    virtual void SetCorrectionLevel(int levelDb) = 0;
};

}  // namespace dezimo
