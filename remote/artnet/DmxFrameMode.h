#pragma once
// Which DMX frame the Art-Net output sends now, from the run's limit states and the options
// dialog's preview. Plain function, no state of its own.

namespace dezimo {

// The limit states of a measurement as the main window last saw them: -1 before the first report,
// then 0 below the warning level, 1 above it, 2 above the limit.
struct LevelStates {
    bool measuring = false;  // `MessungLaeuft`
    int peak = -1;           // `statusPeak`
    int leqK = -1;           // `statusLeqK`
    int leq = -1;            // `statusLeq`
};

// `artNetSetupMode` values besides 0 and the editing modes (16, 17, 18, 20).
inline constexpr int kSetupBlankWhileOpen = 255;  // blank frames while the options dialog is open
inline constexpr int kSetupBlankOnce = 254;       // one blank frame, then normal operation

// The frame mode (TDMXData) of the next send. During a measurement: the highest state of the
// quantities selected in `dmxShow`, blank when none is selected or none has reported yet. Outside
// one: the no-measurement frame, or the options dialog's setup mode; a one-shot blank
// (kSetupBlankOnce) sets `setupMode` back to 0.
int dmxFrameMode(const LevelStates& states, int dmxShow, int& setupMode);

}  // namespace dezimo
