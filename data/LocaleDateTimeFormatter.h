#pragma once
// Dates and times as the user's locale writes them (the short date and long time formats of
// LC_TIME), for exported files. Read-only after construction; any thread.

#include <memory>
#include <string>

#include "common/DateTime.h"

namespace dezimo {

class LocaleDateTimeFormatter {
public:
    // The formats of the user's time locale: the first non-empty of LC_ALL, LC_TIME, LANG, as
    // nl_langinfo gives them (D_FMT and T_FMT: "%d.%m.%Y" and "%H:%M:%S" for de_DE). An unset,
    // "C", "C.UTF-8" or "POSIX" locale, or one that is not installed, gives ISO 8601 ("%Y-%m-%d",
    // "%H:%M:%S") rather than the ambiguous two-digit-year form of the C locale.
    static LocaleDateTimeFormatter FromEnvironment();
    // Fixed strftime formats in the C locale (output is ASCII for numeric formats).
    LocaleDateTimeFormatter(std::string dateFormat, std::string timeFormat);

    // The date and the time of day of t; empty when t is not a date (NaN, beyond year 9999).
    std::string FormatDate(TDateTime t) const;
    std::string FormatTime(TDateTime t) const;

    const std::string& DateFormat() const { return m_dateFormat; }
    const std::string& TimeFormat() const { return m_timeFormat; }
    // Character set of the formatted texts (an iconv name).
    const std::string& Codeset() const { return m_codeset; }

private:
    struct LocaleHandle;
    LocaleDateTimeFormatter(std::shared_ptr<LocaleHandle> locale, std::string dateFormat,
                            std::string timeFormat, std::string codeset);
    std::string format(TDateTime t, const std::string& fmt) const;

    std::shared_ptr<LocaleHandle> m_locale;
    std::string m_dateFormat;
    std::string m_timeFormat;
    std::string m_codeset;
};

}  // namespace dezimo
