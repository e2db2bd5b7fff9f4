#pragma once
// The command codes the run controller handles or posts (`PostCommand(code, arg)` on the
// program's command sink). The numbers are fixed: every thread and window uses them.

namespace dezimo {

inline constexpr int kCmdRedrawGraph = 2;            // redraw the graph from the display record
inline constexpr int kCmdApproachAlarm = 4;          // a monitored level came close to its limit
inline constexpr int kCmdInputAssign = 8;            // (1 or 3) set the channel mode
inline constexpr int kCmdRefreshMaxima = 11;         // refresh the maxima panel
inline constexpr int kCmdReadiness = 15;             // re-evaluate the readiness
inline constexpr int kCmdDefaultRecordMissing = 26;  // the event data record could not be read
inline constexpr int kCmdNewLevels = 45;             // (15) new levels: refresh the level displays
inline constexpr int kCmdNewMaxPeak = 46;            // a new maximum peak
inline constexpr int kCmdValueRecords = 47;          // (n) value records up to number n exist
inline constexpr int kCmdNewMaxLeq = 48;             // a new maximum Leq
inline constexpr int kCmdBlockClosed = 49;           // (n) n > 0: a fixed block closed; 0: block grid set up
inline constexpr int kCmdTimedStop = 52;             // (mode) the timed measurement reached its end
inline constexpr int kCmdLeqOverLimitInBlock = 54;   // the Leq exceeded its limit first in this block
inline constexpr int kCmdPeakState = 55;             // (state) new peak limit state
inline constexpr int kCmdLeqKState = 56;             // (state) new short-Leq limit state
inline constexpr int kCmdLeqState = 57;              // (state) new Leq limit state
inline constexpr int kCmdEngineError = 72;           // (reason) the calculator or the recorder failed
inline constexpr int kCmdSecureSave = 258;           // back the running record up

// Argument of kCmdNewLevels when at least one 125 ms block completed.
inline constexpr int kNewLevelsWithValues = 15;

}  // namespace dezimo
