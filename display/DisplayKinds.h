#pragma once
// The catalogue of what a main value field can show (the display kinds): their ids, the order of
// the selection lists, the names in those lists, which kinds need a running measurement, and which
// regulation slot's warning level and limit colour a kind. Pure data and functions, any thread
// (texts come in the current language).

#include <array>
#include <string>

namespace dezimo {

// Display kind ids; the numbers are stored in the settings ("Oben", "Mitte", "UntenL", "UntenR").
inline constexpr int kKindNone = 0;
inline constexpr int kKindLeqShort = 1;         // short-term Leq
inline constexpr int kKindLeq = 2;              // the regulation's Leq
inline constexpr int kKindLeqPercent = 3;       // Leq as a percentage of the limit's energy
inline constexpr int kKindPreviewLeq = 4;       // expected Leq at the end of the window
inline constexpr int kKindPreviewLeqShort = 5;  // expected Leq from Leq and short-term Leq
inline constexpr int kKindMaxLeqShort = 6;
inline constexpr int kKindMaxLeq = 7;
inline constexpr int kKindLeqRest = 8;            // limit minus Leq
inline constexpr int kKindLeqShortRest = 9;       // limit minus short-term Leq
inline constexpr int kKindPreviewRest = 10;       // limit minus expected Leq
inline constexpr int kKindPreviewShortRest = 11;  // limit minus expected Leq from both values
inline constexpr int kKindLeq120 = 12;
inline constexpr int kKindRmsFast = 13;  // weighting of the Leq slot
inline constexpr int kKindRmsSlow = 14;
inline constexpr int kKindLeqFull = 15;  // Leq of the whole measurement
inline constexpr int kKindPeak = 16;
inline constexpr int kKindMaxPeakInterval = 17;
inline constexpr int kKindMaxPeakMeasurement = 18;
inline constexpr int kKindRmsFastPeakSlot = 19;  // weighting of the peak slot
inline constexpr int kKindRmsSlowPeakSlot = 20;
inline constexpr int kKindRmsDelta = 102;          // loudest-location search, Leq-slot weighting
inline constexpr int kKindRmsDeltaPeakSlot = 103;  // loudest-location search, peak-slot weighting
inline constexpr int kKindClockSeconds = 201;      // hh:nn:ss
inline constexpr int kKindClockMinutes = 202;      // hh:nn

// The kinds the selection lists offer, in their order (102 and 103 are never offered).
inline constexpr std::array<int, 23> kSelectableKinds{0,  1,  2,  3,  12, 15, 4,  5,  6,  7,   8,  9,
                                                      10, 11, 13, 14, 19, 20, 16, 17, 18, 201, 202};

// True for every kind of the catalogue, including 102 and 103.
bool IsKnownKind(int kind);

// A stored kind as a field shows it: unknown ids become kKindNone.
int KnownKindOr0(int kind);

// Kinds that show "---" while no measurement runs.
bool IsMeasuringOnly(int kind);

// Which slot's warning level and limit decide the state of a kind: the short-Leq slot for 1, 6
// and 9, the peak slot for 16, 17 and 18, the Leq slot for every other kind.
int LimitSlotOf(int kind);

// Kinds that measure the sound pressure with the peak slot's weighting (19, 20, 103); the others
// of their family use the Leq slot's weighting.
bool UsesPeakSlotWeighting(int kind);

// The kind's name in the selection lists, in the current language; the RMS kinds are filled with
// the weighting letter of their slot ("RMS A Fast (125 ms)"). Kinds 102 and 103 have no name
// there and give their field caption.
std::string DisplayKindName(int kind, const std::string& leqLetter, const std::string& peakLetter);

}  // namespace dezimo
