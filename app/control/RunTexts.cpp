/*
 * Formats a clock time, or a date and time in the user's locale, for display texts, and fills one
 * "%s" placeholder. The date formatter is built from the environment only once.
 */
#include "app/control/RunTexts.h"

#include <cmath>
#include <cstdio>

#include "data/LocaleDateTimeFormatter.h"

namespace dezimo {
namespace {

// Year 1 to 9999 as TDateTime.
constexpr double kFirstDay = -693593.0;
constexpr double kLastDay = 2958466.0;

}  // namespace

std::string FormatTimeOfDay(TDateTime t) {
    // NaN, infinities and values outside years 1 to 9999 get the dashes before decodeDateTime ever
    // sees them.
    if (!std::isfinite(t) || t < kFirstDay || t >= kLastDay) {
        return "--:--:--";
    }
    const DateTimeParts p = decodeDateTime(t);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", p.hour, p.minute, p.second);
    return text;
}

std::string FormatDateAndTime(TDateTime t) {
    static const LocaleDateTimeFormatter formatter = LocaleDateTimeFormatter::FromEnvironment();
    return formatter.FormatDate(t) + " " + FormatTimeOfDay(t);
}

std::string FillPlaceholder(const std::string& text, const std::string& value) {
    const std::size_t at = text.find("%s");
    if (at == std::string::npos) {
        return text;
    }
    // Only the first "%s" is replaced, so "%s of %s" with "5" gives "5 of %s".
    return text.substr(0, at) + value + text.substr(at + 2);
}

}  // namespace dezimo
