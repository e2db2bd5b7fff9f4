#pragma once
// Pieces of the texts the run control composes for its memo, event list, hints and messages:
// the time of day "HH:MM:SS", date and time in the user's locale, and the filling of a text
// table entry's "%s". Any thread.

#include <string>

#include "common/DateTime.h"

namespace dezimo {

// "HH:MM:SS" of a local date-time; "--:--:--" when t is not a plausible date-time.
std::string FormatTimeOfDay(TDateTime t);
// The date in the locale's short format, a blank and FormatTimeOfDay.
std::string FormatDateAndTime(TDateTime t);

// `text` with its first "%s" replaced by `value` (unchanged when it has none).
std::string FillPlaceholder(const std::string& text, const std::string& value);

}  // namespace dezimo
