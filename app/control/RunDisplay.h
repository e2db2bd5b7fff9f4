#pragma once
// What the run control tells the displays: the program window repaints and rearranges itself on
// these calls; dezimo-cli prints some of them. Every call has an empty default, so a display
// overrides only what it shows. The event list and the memo themselves are kept by the
// controller (RunController::EventList, RunController::Memo).
//
// Thread affinity: called on the user-interface thread.

#include <string>

#include "app/control/Readiness.h"
#include "common/DateTime.h"

namespace dezimo {

class RunDisplay {
public:
    virtual ~RunDisplay() = default;

    // A line was inserted at the top of the event list ("HH:MM:SS: text").
    virtual void EventAdded(const std::string& /*line*/) {}
    // A line was appended to the memo.
    virtual void MemoLine(const std::string& /*line*/) {}
    // The memo and the event list were emptied (measurement start).
    virtual void LogsCleared() {}
    // A tray balloon with the text and the time of the event.
    virtual void Balloon(const std::string& /*text*/, TDateTime /*time*/) {}
    // The status text (text id).
    virtual void StatusText(int /*textId*/) {}
    // The end of the current fixed block (local time).
    virtual void NextBlockEnd(TDateTime /*local*/) {}
    // Command 2: redraw the graph from the display record.
    virtual void RedrawGraph() {}
    // Command 11: refresh the maxima panel.
    virtual void RefreshMaxima() {}
    // Command 45: new level values were read (RunController::GetMainValues).
    virtual void LevelsChanged() {}
    // Command 4 while measuring: bring the window forward as `AEMode` says (3, 4 maximise; 2, 4
    // to the front when it is not; otherwise restore it from the task bar).
    virtual void ApproachAlarm(int /*aeMode*/) {}
    // The run state changed (`statusMessung`): menus, start and stop actions, tray icon.
    virtual void RunStateChanged(int /*statusMessung*/, bool /*measuring*/) {}
    // Measurement start: reset the info panel and the per-measurement display counters; assign
    // the value fields and level labels to the regulation.
    virtual void ResetInfoPanel() {}
    virtual void AssignDisplayFields() {}
    // The measurement file was written (its path) at the end of a measurement.
    virtual void MeasurementSaved(const std::string& /*file*/) {}
    // The readiness was evaluated again.
    virtual void ReadinessChanged(const Readiness& /*readiness*/) {}
};

}  // namespace dezimo
