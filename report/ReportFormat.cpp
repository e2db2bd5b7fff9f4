/*
 * Formats the numbers, levels, dates and times of a report in the chosen language: German with a
 * decimal comma and day-first dates, English with a decimal point and year-first dates. Times go
 * through Unix milliseconds and are split into day and time of day with floor division.
 */
#include "report/ReportFormat.h"

#include <cmath>
#include <cstdio>

#include "display/LevelFormat.h"
#include "texts/LevelNames.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

constexpr int kSecondsPerDay = 86'400;
constexpr double kSampleRate = 48'000.0;

std::int64_t msOfDay(TDateTime t) {
    const std::int64_t ms = unixMsFromDateTime(t);
    // floorDiv keeps the time of day in 0..kMsPerDay-1 before 1970 too: -1 ms gives kMsPerDay - 1.
    return ms - floorDiv(ms, kMsPerDay) * kMsPerDay;
}

std::int64_t dayOf(TDateTime t) {
    return floorDiv(unixMsFromDateTime(t), kMsPerDay);
}

std::string hms(std::int64_t seconds) {
    // Hours are taken modulo 24, so 90,000 s prints as 01:00:00.
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(seconds / 3600 % 24),
                  static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    return text;
}

}  // namespace

// Any language other than English falls back to German, and the decimal separator follows the
// language.
ReportFormat::ReportFormat(int langId, int decimals)
    : m_langId(langId == kLangEnglish ? kLangEnglish : kLangGerman),
      m_decimals(decimals),
      m_decimalSeparator(m_langId == kLangEnglish ? '.' : ',') {}

std::string ReportFormat::Number(double value, int decimals) const {
    return FormatFixed(value, decimals, m_decimalSeparator, true);
}

std::string ReportFormat::Level(double dB) const {
    if (!std::isfinite(dB) || dB <= 0.0) {
        return NoValueText;
    }
    return Number(dB, m_decimals) + " dB";
}

std::string ReportFormat::Deviation(double dB) const {
    const std::string digits = Number(dB, 1);
    // A value that rounds to zero at one decimal is written with ±, and a positive one with +.
    if (RoundToDecimals(dB, 1) == 0.0) {
        return "\u00b1" + digits + " dB";
    }
    return (dB > 0.0 ? "+" : "") + digits + " dB";
}

std::string ReportFormat::Correction(double dB, bool withSign) const {
    // Values at or below -100 dB and non-finite ones show NoValueText; the signed form has three
    // decimals and the unsigned form two.
    if (!std::isfinite(dB) || dB <= -100.0) {
        return NoValueText;
    }
    if (!withSign) {
        return Number(dB, 2) + " dB";
    }
    const std::string digits = Number(dB, 3);
    if (RoundToDecimals(dB, 3) == 0.0) {
        return "\u00b1" + digits + " dB";
    }
    return (dB > 0.0 ? "+" : "") + digits + " dB";
}

std::string ReportFormat::Date(TDateTime t) const {
    const DateTimeParts p = decodeDateTime(t);
    char text[16];
    if (m_langId == kLangEnglish) {
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", p.year, p.month, p.day);
    } else {
        std::snprintf(text, sizeof text, "%02d.%02d.%04d", p.day, p.month, p.year);
    }
    return text;
}

std::string ReportFormat::TimeHms(TDateTime t) const {
    // Rounded to the nearest second and wrapped at a day, so 23:59:59.6 shows 00:00:00.
    return hms((msOfDay(t) + 500) / 1000 % kSecondsPerDay);
}

std::string ReportFormat::DateTime(TDateTime t) const {
    return Date(t) + " " + TimeHms(t);
}

std::string ReportFormat::DateTimeHm(TDateTime t) const {
    // Seconds are cut, not rounded, before HH:MM is taken.
    return Date(t) + " " + hms(msOfDay(t) / 1000).substr(0, 5);
}

std::string ReportFormat::Duration(TDateTime from, TDateTime to) const {
    const std::int64_t ms = unixMsFromDateTime(to) - unixMsFromDateTime(from);
    // A zero or negative span gives 00:00:00.
    return hms(ms > 0 ? (ms + 500) / 1000 : 0);
}

std::string ReportFormat::BlockEnd(TDateTime start, TDateTime end) const {
    const std::int64_t seconds = msOfDay(end) / 1000;
    // An end exactly at midnight of a later day shows 24:00:00 instead of 00:00:00; other ends are
    // truncated to the second.
    if (seconds == 0 && dayOf(end) > dayOf(start)) {
        return "24:00:00";
    }
    return hms(seconds);
}

std::string ReportFormat::ClipDuration(std::int64_t samples) const {
    // Samples are counted at 48 kHz: 96,000 samples give 2 seconds, written with two decimals.
    return Number(static_cast<double>(samples) / kSampleRate, 2) + " s";
}

std::string ReportFormat::Version(std::int64_t versionId) {
    std::string text;
    // Four 16-bit fields, from high to low, joined by dots: 0x0001000200030004 gives 1.2.3.4.
    for (int shift = 48; shift >= 0; shift -= 16) {
        text += std::to_string((versionId >> shift) & 0xFFFF);
        if (shift > 0) {
            text += '.';
        }
    }
    return text;
}

std::size_t Utf8Length(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) {
        // Counts the bytes that are not UTF-8 continuation bytes, so each character counts once.
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}

}  // namespace dezimo
