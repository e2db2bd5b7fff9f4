/*
 * Pure helpers behind the single-value list: one mark word per value, searches over those marks,
 * hour and time-search jumps turned into value indices, the overload text and a per-pixel
 * overview. Indices count values, so a span of time becomes a count by dividing it by the value
 * interval. Callers pass the marks from ValueMarks into the searches and into BuildOverview.
 */
#include "report/ValueList.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "display/LevelFormat.h"
#include "report/SingleValues.h"

namespace dezimo {
namespace {

constexpr double kSampleRate = 48'000.0;

// Nearest integer, a half going to the even neighbour.
int roundEven(double x) {
    // nearbyint follows the current rounding mode, which by default sends halves to even, so 2.5
    // gives 2.
    return static_cast<int>(std::nearbyint(x));
}

int secondOfHour(TDateTime t) {
    const DateTimeParts p = decodeDateTime(t);
    return p.minute * 60 + p.second;
}

}  // namespace

std::vector<int> ValueMarks(const TDaten& record) {
    const ExceedanceMarks marks(record);
    const int count = record.GetWerteAnzahl();
    std::vector<int> words(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        words[static_cast<std::size_t>(i)] = marks.MarkWord(record.GetWert(i));
    }
    return words;
}

int PreviousExceedance(const std::vector<int>& marks, int start) {
    const auto marked = [&](int i) { return marks[static_cast<std::size_t>(i)] != 0; };
    // Skips the marked run at start, then the unmarked gap, then walks the earlier run back to its
    // first value: marks 0,1,1,0,0,1,1 from 6 give 1. A start past the end begins at the last
    // value; no values or a negative start give 0.
    int i = std::min(start, static_cast<int>(marks.size()) - 1);
    while (i >= 0 && marked(i)) {
        --i;
    }
    while (i >= 0 && !marked(i)) {
        --i;
    }
    if (i < 0) {
        return 0;
    }
    while (i >= 0 && marked(i)) {
        --i;
    }
    return i + 1;
}

int NextExceedance(const std::vector<int>& marks, int start) {
    const int last = static_cast<int>(marks.size()) - 1;
    const auto marked = [&](int i) { return marks[static_cast<std::size_t>(i)] != 0; };
    int i = std::max(start, 0);
    // Both loops stop at the last index, so the result never passes it: marks 0,1,1,0,0,1,1 from 1
    // give 5. With no values last is -1 and start itself, at least 0, comes back.
    while (i < last && marked(i)) {
        ++i;
    }
    while (i < last && !marked(i)) {
        ++i;
    }
    return std::max(i, 0);
}

namespace {

TDateTime startOfDay(TDateTime t) {
    DateTimeParts day = decodeDateTime(t);
    day.hour = day.minute = day.second = day.millisecond = 0;
    return encodeDateTime(day);
}

}  // namespace

TDateTime TimeSearchMoment(TDateTime start, TDateTime stop, int dayOffset, int secondOfDay) {
    const TDateTime moment = startOfDay(start) + dayOffset + secondOfDay * kOneSecond;
    return std::max(start, std::min(moment, stop));
}

int TimeSearchDays(TDateTime start, TDateTime stop) {
    // lround absorbs rounding in the difference: 23:00 on one day to 01:00 two days later gives 2.
    return std::max(0, static_cast<int>(std::lround(startOfDay(stop) - startOfDay(start))));
}

int TimeSearchIndex(TDateTime moment, TDateTime start, int intervalSeconds) {
    if (intervalSeconds <= 0) {
        return -1;
    }
    const std::int64_t ms = unixMsFromDateTime(moment) - unixMsFromDateTime(start);
    // The division truncates: 95 s after start with 10 s values gives 9; moments before start give
    // 0.
    return static_cast<int>(std::max<std::int64_t>(0, ms / (std::int64_t{intervalSeconds} * 1000)));
}

int HourOfValues(int intervalSeconds) {
    // An interval of 0 or less counts as 1 s; 7 s gives 514.29, so 514.
    return roundEven(3600.0 / std::max(intervalSeconds, 1));
}

int PreviousHour(int start, TDateTime firstShown, int intervalSeconds) {
    const int s = secondOfHour(firstShown);
    if (s == 0) {
        return start - HourOfValues(intervalSeconds);
    }
    // At 10:12:30 with 10 s values this steps back 75 values, to 10:00:00; the result can be
    // negative.
    return start - roundEven(static_cast<double>(s) / std::max(intervalSeconds, 1));
}

int NextHour(int start, TDateTime firstShown, int intervalSeconds) {
    // At 10:12:30 with 10 s values this moves 285 values on, to 11:00:00.
    return start +
           roundEven(static_cast<double>(3600 - secondOfHour(firstShown)) / std::max(intervalSeconds, 1));
}

int ClampListStart(int index, int count) {
    return std::max(std::min(index, count - 1), 0);
}

std::string OverloadText(int samples, char decimalSeparator) {
    const double seconds = samples / kSampleRate;
    if (seconds < 0.01) {
        return FormatFixed(seconds * 1000.0, 1, decimalSeparator) + "ms";
    }
    if (seconds < 0.1) {
        return std::to_string(static_cast<int>(std::lround(seconds * 1000.0))) + "ms";
    }
    return FormatFixed(seconds, 2, decimalSeparator) + "s";
}

std::vector<OverviewColumn> BuildOverview(const TDaten& record, const std::vector<int>& marks, int width) {
    const int count = static_cast<int>(marks.size());
    std::vector<OverviewColumn> columns(1);
    // Fewer than two values or no width leave one empty column.
    if (count < 2 || width < 1) {
        return columns;
    }
    columns.reserve(static_cast<std::size_t>(width) + 1);
    int column = 0;
    for (int i = 0; i < count; ++i) {
        // Value i falls at pixel i·width/(count−1), the first in column 0 and the last in column
        // width; each value opens at most one column, so 3 values over 10 pixels give 3 columns.
        if (roundEven(static_cast<double>(i) * width / (count - 1)) > column) {
            columns.emplace_back();
            ++column;
        }
        // The record is packed: its fields are copied out before std::max takes references.
        const TSaveIT6 value = record.GetWert(i);
        const double leq = value.leq;
        const double peak = value.Peak;
        const double leqK = value.LeqK;
        OverviewColumn& c = columns.back();
        c.leq = std::max(c.leq, leq);
        c.peak = std::max(c.peak, peak);
        c.leqK = std::max(c.leqK, leqK);
        c.mark |= marks[static_cast<std::size_t>(i)];
    }
    return columns;
}

}  // namespace dezimo
