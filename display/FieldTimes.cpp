/*
 * Turns a TDateTime into the clock and date texts of the value fields by splitting it with
 * decodeDateTime and printing the parts zero-padded; a non-finite time gives "--:--" as the clock
 * and an empty date.
 */
#include "display/FieldTimes.h"

#include <cmath>
#include <cstdio>

#include "texts/TextTable.h"

namespace dezimo {

std::string FormatClock(TDateTime t, bool withSeconds) {
    if (!std::isfinite(t)) {
        return "--:--";
    }
    const DateTimeParts p = decodeDateTime(t);
    char text[16];
    if (withSeconds) {
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", p.hour, p.minute, p.second);
    } else {
        std::snprintf(text, sizeof text, "%02d:%02d", p.hour, p.minute);
    }
    return text;
}

std::string FormatDate(TDateTime t, int lang) {
    if (!std::isfinite(t)) {
        return {};
    }
    const DateTimeParts p = decodeDateTime(t);
    char text[24];
    // Every language other than German gets the year-first order.
    if (lang == kLangGerman) {
        std::snprintf(text, sizeof text, "%02d.%02d.%04d", p.day, p.month, p.year);
    } else {
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", p.year, p.month, p.day);
    }
    return text;
}

}  // namespace dezimo
