#pragma once
// The report viewer's list of single values, GUI-free: the mark words of all values, where the
// navigation buttons lead (previous and next exceedance, hour steps), the overview of one column
// per pixel, and the overload duration as the list shows it. Pure functions over the record's
// values; any thread.

#include <string>
#include <vector>

#include "data/TDaten.h"

namespace dezimo {

// One mark word per value of the record (kMarkLeq ... kMarkClip of SingleValues.h).
std::vector<int> ValueMarks(const TDaten& record);

// The first value of the run of marked values before the one that holds or precedes `start`
// (0 when the list's start is reached first).
int PreviousExceedance(const std::vector<int>& marks, int start);
// The first marked value after the marked run at `start`, or the last value.
int NextExceedance(const std::vector<int>& marks, int start);

// Hour steps from the first shown value at `start` whose time of day is `firstShown`, for values
// `intervalSeconds` apart: to the start of this hour (of the previous one on a full hour), and to
// the start of the next hour. Counts are rounded half to even.
int PreviousHour(int start, TDateTime firstShown, int intervalSeconds);
int NextHour(int start, TDateTime firstShown, int intervalSeconds);
// One hour of values.
int HourOfValues(int intervalSeconds);

// The time search: the moment on the day `dayOffset` days after the start's day at `secondOfDay`,
// raised to the start when earlier and lowered to the stop when later; the number of days from
// the start's day to the stop's day; and the value the list starts at for a moment, whole value
// intervals after the start (the moment to the millisecond; -1 without an interval).
TDateTime TimeSearchMoment(TDateTime start, TDateTime stop, int dayOffset, int secondOfDay);
int TimeSearchDays(TDateTime start, TDateTime stop);
int TimeSearchIndex(TDateTime moment, TDateTime start, int intervalSeconds);

// `index` lowered to count - 1, then raised to 0.
int ClampListStart(int index, int count);

// The overload duration of `samples` at 48 kHz: below 10 ms "2,0ms", below 100 ms "50ms",
// otherwise "0,20s".
std::string OverloadText(int samples, char decimalSeparator);

// The overview: the highest levels and the OR of the marks of the values in each of `width`
// pixel columns.
struct OverviewColumn {
    double leq = 0.0, peak = 0.0, leqK = 0.0;
    int mark = 0;
};
std::vector<OverviewColumn> BuildOverview(const TDaten& record, const std::vector<int>& marks, int width);

}  // namespace dezimo
