#pragma once
// The values a preset may hold: those the preset editor offers. Presets from files, from the
// settings and from the command line are checked against them before they are listed or become
// the active regulation, so that a damaged or hand-edited value never reaches a measurement (a
// duration of 0 s would record nothing, a huge one would overflow the engine's sample counts).
//
//   LEQ slot     Dauer -7200, -3600, -1800, -900, -600, -300, -60 (moving window), 60, 300, 600,
//                900, 1800, 3600, 7200 (fixed grid) or -2 (the whole measurement)
//   LEQ_K slot   Dauer 2, 5, 10, 20, 30, 60, 120, 300, 600, 900, 1200 or 1800 s
//   PEAK slot    Dauer (time weighting code) 2, 1680, 6000, 48000, -6000, -48000 or -1680
//   every slot   Filter 1, 2 or 4; Gelb and Rot from 30 to 170 dB; Status 0, 1 or 2; ART 1 for
//                the two equivalent levels and 2 for the PEAK slot
//   the preset   naKoS 0, 1 or 2; leqColorMode 1, 2 or 3; lastModDate a number of days of
//                magnitude below 2958466 (10000-01-01; negative: unknown); names on one line
//                without control characters
//
// Pure function; any thread.

#include "common/Result.h"
#include "regulation/Preset.h"

namespace dezimo {

// OK, or the first value outside its range, named with its slot and the values allowed.
Status checkPreset(const TDZPreset& preset);

}  // namespace dezimo
