#pragma once
// Reads what the main value fields show at one update: the run controller's current values, the
// further levels of the value accumulator (expected Leq, maxima, RMS, the interval peak), the
// active regulation's slots and the event data record's limits, decimals and calibration.
//
// Thread affinity: the user-interface thread (UpdateLevelDisplays, after the run controller has
// read the new values on command 45). Every source takes its own lock for its reads.

#include "app/control/RunController.h"
#include "common/Clock.h"
#include "data/TDaten.h"
#include "display/FieldInputs.h"
#include "engine/WertCreate.h"
#include "settings/DezimoSettings.h"

namespace dezimo {

struct FieldSources {
    const RunController& controller;
    const TWertCreate& levels;
    const RunEngineSettings& engine;
    const TDaten& current;  // the event data record: limits, decimals, calibration
    const Clock& clock;
    const DisplaySettings& display;
};

FieldInputs ReadFieldInputs(const FieldSources& sources);

}  // namespace dezimo
