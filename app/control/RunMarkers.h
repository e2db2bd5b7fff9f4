#pragma once
// The settings markers of a measurement run, which tell the next start of the program whether a
// measurement was interrupted: "Messung" (1 set at the start, 2 after the stop, 0 after the
// finish), "Laeuft" (true from start to stop) and "Start" (local date-time of the start). Each
// change goes into the settings model and the store, and the store is saved at once.
// Thread affinity: the user-interface thread.

#include "common/DateTime.h"
#include "common/Result.h"
#include "settings/DezimoSettings.h"
#include "settings/SettingsStore.h"

namespace dezimo {

inline constexpr int kMarkerRunning = 1;
inline constexpr int kMarkerStopped = 2;
inline constexpr int kMarkerFinished = 0;

class RunMarkers {
public:
    RunMarkers(DezimoSettings& settings, SettingsStore& store) : m_settings(settings), m_store(store) {}

    Status setMessung(int value);
    // "Laeuft" = true and "Start" = start.
    Status setStarted(TDateTime start);
    Status setLaeuft(bool running);

private:
    DezimoSettings& m_settings;
    SettingsStore& m_store;
};

}  // namespace dezimo
