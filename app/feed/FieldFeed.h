#pragma once
// Reads what the main value fields show at one update: the run controller's current values, the
// further levels of the value accumulator (expected Leq, maxima, RMS, the interval peak), the
// active regulation's slots and the event data record's limits, decimals and calibration (of the
// measuring or of the reference microphone).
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

// Whose 1 s RMS values the fields show: the measuring microphone's, or during the loudest-place
// search with the reference microphone on its own input the reference microphone's (channel 2,
// with its calibration value). Channel 2 has no 125 ms value and only the Leq slot's weighting;
// the kinds it cannot give show no value rather than another microphone's.
enum class FieldMicrophone { Measuring, Reference };

FieldInputs ReadFieldInputs(const FieldSources& sources,
                            FieldMicrophone microphone = FieldMicrophone::Measuring);

}  // namespace dezimo
