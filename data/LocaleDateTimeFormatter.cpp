/*
 * Turns a TDateTime day number into text with strftime_l under a chosen locale. FromEnvironment
 * picks the locale from the environment, reads its date format, time format and codeset with
 * nl_langinfo_l, and falls back to ISO formats in the C locale. The public constructor uses the C
 * locale with given formats. The locale_t is held by a shared LocaleHandle, so copies of a
 * formatter share one locale that is freed with the last copy.
 */
#include "data/LocaleDateTimeFormatter.h"

#include <langinfo.h>
#include <locale.h>

#include <cmath>
#include <cstdlib>
#include <ctime>

namespace dezimo {

// Owns one locale_t and frees it on destruction. Copying is deleted, so only the shared_ptr
// holding the handle decides when freelocale runs. A null handle is never freed.
struct LocaleDateTimeFormatter::LocaleHandle {
    explicit LocaleHandle(locale_t l) : loc(l) {}
    ~LocaleHandle() {
        if (loc != nullptr) {
            freelocale(loc);
        }
    }
    LocaleHandle(const LocaleHandle&) = delete;
    LocaleHandle& operator=(const LocaleHandle&) = delete;
    locale_t loc;
};

namespace {

constexpr char kIsoDate[] = "%Y-%m-%d";
constexpr char kIsoTime[] = "%H:%M:%S";

std::string timeLocaleName() {
    // Checked in the POSIX order of precedence; a variable set to an empty string counts as unset.
    for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            return value;
        }
    }
    return {};
}

}  // namespace

LocaleDateTimeFormatter::LocaleDateTimeFormatter(std::string dateFormat, std::string timeFormat)
    : LocaleDateTimeFormatter(std::make_shared<LocaleHandle>(newlocale(LC_ALL_MASK, "C", nullptr)),
                              std::move(dateFormat), std::move(timeFormat), "ANSI_X3.4-1968") {}

LocaleDateTimeFormatter::LocaleDateTimeFormatter(std::shared_ptr<LocaleHandle> locale, std::string dateFormat,
                                                 std::string timeFormat, std::string codeset)
    : m_locale(std::move(locale)),
      m_dateFormat(std::move(dateFormat)),
      m_timeFormat(std::move(timeFormat)),
      m_codeset(std::move(codeset)) {}

LocaleDateTimeFormatter LocaleDateTimeFormatter::FromEnvironment() {
    const std::string name = timeLocaleName();
    if (name.empty() || name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0) {
        return LocaleDateTimeFormatter(kIsoDate, kIsoTime);
    }
    // LC_CTYPE is loaded with LC_TIME so that CODESET reports the locale's character set rather
    // than that of the C locale.
    const locale_t loc = newlocale(LC_TIME_MASK | LC_CTYPE_MASK, name.c_str(), nullptr);
    if (loc == nullptr) {
        return LocaleDateTimeFormatter(kIsoDate, kIsoTime);
    }
    auto handle = std::make_shared<LocaleHandle>(loc);
    // The strings are copied out at once, because nl_langinfo_l returns memory that belongs to the
    // locale.
    std::string dateFormat = nl_langinfo_l(D_FMT, loc);
    std::string timeFormat = nl_langinfo_l(T_FMT, loc);
    std::string codeset = nl_langinfo_l(CODESET, loc);
    if (dateFormat.empty()) {
        dateFormat = kIsoDate;
    }
    if (timeFormat.empty()) {
        timeFormat = kIsoTime;
    }
    return LocaleDateTimeFormatter(std::move(handle), std::move(dateFormat), std::move(timeFormat),
                                   std::move(codeset));
}

std::string LocaleDateTimeFormatter::FormatDate(TDateTime t) const {
    return format(t, m_dateFormat);
}

std::string LocaleDateTimeFormatter::FormatTime(TDateTime t) const {
    return format(t, m_timeFormat);
}

std::string LocaleDateTimeFormatter::format(TDateTime t, const std::string& fmt) const {
    // Day 0 (1899-12-30) to day 2958465 (9999-12-31).
    if (!std::isfinite(t) || t < -693593.0 || t >= 2958466.0) {
        return {};
    }
    const DateTimeParts parts = decodeDateTime(t);
    std::tm tm{};
    tm.tm_year = parts.year - 1900;
    tm.tm_mon = parts.month - 1;
    tm.tm_mday = parts.day;
    tm.tm_hour = parts.hour;
    tm.tm_min = parts.minute;
    tm.tm_sec = parts.second;
    const auto day = static_cast<long long>(std::floor(t));
    // Example: day 0 gives (0 + 6) % 7 = 6, Saturday in tm_wday's Sunday-based count. Day -1 gives
    // 5, Friday; the outer + 7 and % 7 keep negative days within 0..6.
    tm.tm_wday = static_cast<int>(((day + 6) % 7 + 7) % 7);  // day 0 was a Saturday
    tm.tm_isdst = -1;

    char buffer[256];
    // strftime_l returns 0 when the text and its terminator do not fit in 256 bytes, so such a
    // result comes back empty.
    const std::size_t n = strftime_l(buffer, sizeof buffer, fmt.c_str(), &tm, m_locale->loc);
    return std::string(buffer, n);
}

}  // namespace dezimo
