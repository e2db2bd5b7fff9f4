#pragma once
// Shared set-up of the record tests: a virtual clock at 12 May 2026 20:15:00 local time (UTC+2),
// German texts, and small builders for values and blocks.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

#include "common/Clock.h"
#include "common/DateTime.h"
#include "data/TDaten.h"
#include "texts/TextTable.h"

namespace dezimo::test {

inline constexpr std::int64_t kTwoHoursMs = 2 * 3'600'000;

inline TDateTime localTime(int year, int month, int day, int hour, int minute, int second, int ms = 0) {
    return encodeDateTime({year, month, day, hour, minute, second, ms});
}

inline std::int64_t utcMsOfLocal(TDateTime local) {
    return unixMsFromDateTime(local) - kTwoHoursMs;
}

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

// The value of a field of a packed record. Binding a reference to such a field (as EXPECT_EQ
// does) would point at a misaligned double; passing it by value does not.
template <typename T>
T packed(T fieldValue) {
    return fieldValue;
}

inline std::string readFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFileBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// A fresh empty folder for one test, named after it; removed by the destructor.
class TestFolder {
public:
    TestFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_path =
            std::filesystem::temp_directory_path() / ("dezimo-" + std::string(info->test_suite_name()) + "-" +
                                                      info->name() + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~TestFolder() { std::filesystem::remove_all(m_path); }
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// The record of the expected CSV file: Leq A over fixed 30-minute periods, short Leq A over
// 10 s, peak-type level C impulse, four values (a missing level, a negative one, one a few
// microseconds before midnight).
inline void fillExportRecord(TDaten& record) {
    record.SetFilter(0, kFilterA);
    record.SetFilter(1, kFilterA);
    record.SetFilter(2, kFilterC);
    record.SetLEQDauer(1800);
    record.SetLEQKurzDauer(10);
    record.SetPeakWerte(kPeakWeightingImpulse);
    record.AddWert(value(0, localTime(2026, 5, 12, 20, 15, 0), 121.27, 98.04, 96.95, 0));
    record.AddWert(value(1, localTime(2026, 5, 12, 20, 16, 0), 0.0, 0.0, 0.0, 3));
    record.AddWert(value(2, localTime(2026, 5, 12, 20, 17, 0), 134.96, 101.449,
                         std::numeric_limits<double>::quiet_NaN(), 12));
    record.AddWert(value(3, localTime(2026, 5, 13, 0, 0, 0) - 1e-10, 95.06, -3.46, -0.04, 7));
}

// The exact bytes that fillExportRecord gives with ';', ',', a label line, German texts and the
// formats "%d.%m.%Y" and "%H:%M:%S".
inline constexpr char kExpectedExportFile[] = "tests/record/export_semicolon_comma_labels.csv";

class RecordTest : public ::testing::Test {
protected:
    // German before the record is built: its defaults take texts of the current language.
    const bool germanTexts = SetCurrentLang(kLangGerman);
    VirtualClock clock{utcMsOfLocal(localTime(2026, 5, 12, 20, 15, 0)), kTwoHoursMs};
    TDaten record{clock};
};

}  // namespace dezimo::test
