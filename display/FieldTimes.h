#pragma once
// Dates and times as the value fields write them: "hh:nn:ss" or "hh:nn", and the date as
// "dd.mm.yyyy" in German and "yyyy-mm-dd" in English. Pure functions, any thread.

#include <string>

#include "common/DateTime.h"

namespace dezimo {

// The time of day of t, with or without seconds.
std::string FormatClock(TDateTime t, bool withSeconds);

// The date of t in language `lang`.
std::string FormatDate(TDateTime t, int lang);

}  // namespace dezimo
