#pragma once
// The quantities a report covers and their names, limits and maxima. Quantities are numbered by
// messId: 0 the Leq, 1 the short Leq, 2 the peak-type level. Reads the record under its lock;
// any thread.

#include <string>
#include <vector>

#include "common/DateTime.h"
#include "data/TDaten.h"

namespace dezimo {

inline constexpr int kQuantityLeq = 0;
inline constexpr int kQuantityLeqK = 1;
inline constexpr int kQuantityPeak = 2;

// The quantities the record puts in its report (evaluated or informative), in messId order.
std::vector<int> ReportQuantities(const TDaten& record);

// "LAeq30min (Raster)" (withMode) or "LAeq30min", "LAeq10s", "LCpeak".
std::string QuantityLabel(const TDaten& record, int messId, int langId, bool withMode);

int QuantityLimit(const TDaten& record, int messId);  // whole dB
double QuantityMax(const TMaxInfo& maxima, int messId);
TDateTime QuantityMaxTime(const TMaxInfo& maxima, int messId);

// The weightings of the report's quantities as correction ids, in the order A (1), C (2), Z (4).
std::vector<int> ReportWeightings(const TDaten& record);

}  // namespace dezimo
