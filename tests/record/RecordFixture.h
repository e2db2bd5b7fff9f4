#pragma once
// Shared set-up of the record tests: a virtual clock at 12 May 2026 20:15:00 local time (UTC+2),
// German texts, and small builders for values and blocks.

#include <gtest/gtest.h>

#include "common/Clock.h"
#include "common/DateTime.h"
#include "data/TDaten.h"
#include "display/TextTable.h"

namespace dezimo::test {

inline constexpr std::int64_t kTwoHoursMs = 2 * 3'600'000;

inline TDateTime localTime(int year, int month, int day, int hour, int minute, int second, int ms = 0) {
    return encodeDateTime({year, month, day, hour, minute, second, ms});
}

inline std::int64_t utcMsOfLocal(TDateTime local) { return unixMsFromDateTime(local) - kTwoHoursMs; }

inline TSaveIT6 value(int id, TDateTime time, double peak, double leqK, double leq, int clips = 0) {
    TSaveIT6 w{};
    w.id = id;
    w.TimeStamp = time;
    w.Peak = peak;
    w.LeqK = leqK;
    w.leq = leq;
    w.clipCount = clips;
    return w;
}

inline TBlockDaten7 block(int id, double leq) {
    TBlockDaten7 b{};
    b.id = id;
    b.leq = leq;
    b.remark.assign("---");
    return b;
}

class RecordTest : public ::testing::Test {
protected:
    void SetUp() override { SetCurrentLang(kLangGerman); }

    VirtualClock clock{utcMsOfLocal(localTime(2026, 5, 12, 20, 15, 0)), kTwoHoursMs};
    TDaten record{clock};
};

}  // namespace dezimo::test
