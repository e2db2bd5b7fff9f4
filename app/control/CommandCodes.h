#pragma once
// The command codes the run controller handles or posts (`PostCommand(code, arg)` on the
// program's command sink). The numbers are fixed: every thread and window uses them. The
// engine's notifications take their numbers and arguments (kNewLevelsWithValues, ...) from
// engine/EngineNotifications.h.

#include "engine/EngineNotifications.h"

namespace dezimo {

inline constexpr int kCmdRedrawGraph = 2;            // redraw the graph from the display record
inline constexpr int kCmdApproachAlarm = 4;          // a monitored level came close to its limit
inline constexpr int kCmdInputAssign = 8;            // (1 or 3) set the channel mode
inline constexpr int kCmdRefreshMaxima = 11;         // refresh the maxima panel
inline constexpr int kCmdReadiness = 15;             // re-evaluate the readiness
inline constexpr int kCmdDefaultRecordMissing = 26;  // the event data record could not be read
inline constexpr int kCmdMeterRepaint = notificationCode(EngineNotification::MeterRepaint);
inline constexpr int kCmdNewLevels = notificationCode(EngineNotification::NewLevels);
inline constexpr int kCmdNewMaxPeak = notificationCode(EngineNotification::NewMaxPeak);
inline constexpr int kCmdValueRecords = notificationCode(EngineNotification::ValueRecords);
inline constexpr int kCmdNewMaxLeq = notificationCode(EngineNotification::NewMaxLeq);
inline constexpr int kCmdBlockClosed = notificationCode(EngineNotification::BlockClosed);
inline constexpr int kCmdTimedStop = notificationCode(EngineNotification::TimedStop);
inline constexpr int kCmdLeqOverLimitInBlock = notificationCode(EngineNotification::LeqOverLimitInBlock);
inline constexpr int kCmdPeakState = notificationCode(EngineNotification::PeakState);
inline constexpr int kCmdLeqKState = notificationCode(EngineNotification::LeqKState);
inline constexpr int kCmdLeqState = notificationCode(EngineNotification::LeqState);
// Also posted by the recorder, with its own reasons.
inline constexpr int kCmdEngineError = notificationCode(EngineNotification::EngineError);
inline constexpr int kCmdSecureSave = 258;  // back the running record up
// The correction dialog's steps, from browsers: 302 repeat, 303 next, 305 cancel, 306 generator
// level (0 down 1 dB, 1 up 1 dB, n > 1: -n dB), 307 generator (1 on, 0 off).
inline constexpr int kCmdCorrectionRepeat = 302;
inline constexpr int kCmdCorrectionNext = 303;
inline constexpr int kCmdCorrectionCancel = 305;
inline constexpr int kCmdCorrectionLevel = 306;
inline constexpr int kCmdCorrectionNoise = 307;
inline constexpr int kCmdArtNetSwitch = 512;   // (1 or 2) start Art-Net, (other) stop it
inline constexpr int kCmdArtNetPreview = 513;  // (frame mode) show a frame on the node at once

}  // namespace dezimo
