#pragma once
// How the report writes its numbers, dates and times in one language: German with a decimal
// comma and "dd.mm.yyyy", English with a decimal point and ISO dates ("yyyy-mm-dd"), so that a
// report reads the same on every computer whatever its locale. Times are the record's local
// times. Read-only after construction; any thread.

#include <cstdint>
#include <string>
#include <string_view>

#include "common/DateTime.h"

namespace dezimo {

class ReportFormat {
public:
    // langId 1 German, 2 English (any other: German); `decimals` of levels (the record's NKS).
    ReportFormat(int langId, int decimals);

    int LangId() const { return m_langId; }
    char DecimalSeparator() const { return m_decimalSeparator; }

    // "98,4 dB" with the level decimals; "---" for 0, negative or non-finite levels.
    std::string Level(double dB) const;
    // One decimal, "+" before a positive value and "±" before exactly 0: "+0,3 dB", "±0,0 dB".
    std::string Deviation(double dB) const;
    // A correction factor: signed like a deviation with 3 decimals ("-2,125 dB"), or with
    // withSign false 2 decimals and only a minus sign; "---" at -100 dB or below (not determined).
    std::string Correction(double dB, bool withSign) const;
    // Fixed-point number without unit.
    std::string Number(double value, int decimals) const;

    // The date; "hh:mm:ss" of the time of day (seconds rounded); "hh:mm" (truncated).
    std::string Date(TDateTime t) const;
    std::string DateTime(TDateTime t) const;    // date and hh:mm:ss
    std::string DateTimeHm(TDateTime t) const;  // date and hh:mm
    std::string TimeHms(TDateTime t) const;
    // hh:mm:ss of a span, seconds rounded (hours wrap at 24).
    std::string Duration(TDateTime from, TDateTime to) const;
    // The end of a block: hh:mm:ss with the seconds truncated, "24:00:00" for midnight on a later
    // day than `start`.
    std::string BlockEnd(TDateTime start, TDateTime end) const;
    // Overload samples at 48 kHz as seconds with 2 decimals: "0,02 s".
    std::string ClipDuration(std::int64_t samples) const;
    // The program version "major.minor.patch.build" from its 64-bit id.
    static std::string Version(std::int64_t versionId);

private:
    int m_langId;
    int m_decimals;
    char m_decimalSeparator;
};

// Characters (code points) of a UTF-8 text: what the report's length rules count.
std::size_t Utf8Length(std::string_view text);

}  // namespace dezimo
