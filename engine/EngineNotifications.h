#pragma once
// The notifications the engine posts to the program's command sink (`PostCommand(code, arg)`).
// Their numbers cross to the program, which handles them under the same values
// (app/control/CommandCodes.h takes them from here).
//
// The level calculator posts everything from NewLevels to EngineError, the meter thread posts
// MeterRepaint. The informational ones are posted only while EngineSettings::NotificationsOn(),
// the rest always.
//
// Thread affinity: none; constants.

namespace dezimo {

enum class EngineNotification : int {
    MeterRepaint = 16,         // (kMeterRepaintArg) the meter took new samples: repaint it
    NewLevels = 45,            // (kNewLevelsWithValues) at least one 125 ms block completed
    NewMaxPeak = 46,           // (0) a new maximum peak
    ValueRecords = 47,         // (n) value records up to number n exist
    NewMaxLeq = 48,            // (0) a new maximum Leq, in a pass that completed a block
    BlockClosed = 49,          // (n) fixed block closed, block counter now n; (0) block grid set up
    TimedStop = 52,            // (kTimedStopMode) the timed measurement reached its end
    LeqOverLimitInBlock = 54,  // (OverLimit) the Leq exceeded its limit first in this fixed block
    PeakState = 55,            // (ThresholdState) the peak's state changed
    LeqKState = 56,            // (ThresholdState) the short Leq's state changed
    LeqState = 57,             // (ThresholdState) the Leq's state changed
    EngineError = 72,          // (0) the calculator thread stopped on an error
};

// The number a notification crosses to the program with.
constexpr int notificationCode(EngineNotification notification) {
    return static_cast<int>(notification);
}

// Posted only while the notification switch is on: MeterRepaint and NewLevels to BlockClosed.
constexpr bool isInformational(EngineNotification notification) {
    switch (notification) {
        case EngineNotification::MeterRepaint:
        case EngineNotification::NewLevels:
        case EngineNotification::NewMaxPeak:
        case EngineNotification::ValueRecords:
        case EngineNotification::NewMaxLeq:
        case EngineNotification::BlockClosed:
            return true;
        default:
            return false;
    }
}

// Argument of NewLevels: the new levels include completed 125 ms blocks.
inline constexpr int kNewLevelsWithValues = 15;
// Argument of BlockClosed at a reset: the grid of fixed blocks was set up.
inline constexpr int kBlockGridSetUp = 0;
// Argument of TimedStop: the stop mode of a timed end.
inline constexpr int kTimedStopMode = 3;
// Argument of MeterRepaint.
inline constexpr int kMeterRepaintArg = 2;

// A monitored level against its warning and limit levels: the argument of PeakState, LeqKState,
// LeqState and LeqOverLimitInBlock.
enum class ThresholdState : int {
    BelowWarning = 0,
    Warning = 1,
    OverLimit = 2,
};

}  // namespace dezimo
