// The calibration log: its file written and read back byte for byte, damaged and old files, and
// the figures the table shows.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "calibration/CalLog.h"
#include "tests/audio/TestAudioFiles.h"

namespace dezimo {
namespace {

// Reads the whole file as raw bytes; a missing file gives an empty string.
std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, const std::string& bytes) {
    // The temporary stream truncates the file and flushes and closes it at the end of the
    // statement.
    std::ofstream(path, std::ios::binary) << bytes;
}

// UTF-16LE bytes of an ASCII text.
std::string utf16le(const std::string& ascii) {
    // Each ASCII character is followed by a zero byte; for example, "ok" becomes 'o', 0, 'k', 0,
    // which is the 4-byte count used in the old-format test.
    std::string out;
    for (const char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

template <typename T>
std::string le(T value) {
    // The value's bytes in host memory order; the expected file bytes are built with it, so they
    // are little-endian only on a little-endian host.
    std::string out(sizeof value, '\0');
    std::memcpy(out.data(), &value, sizeof value);
    return out;
}

void addFirst(TCalLog& log) {
    // The texts hold non-ASCII characters (•, ü) so that the UTF-16 conversion is exercised. The
    // calibrator text is 27 characters long.
    log.AddKal(124.25, "Kalibrator Typ 4231 • Nr. 1", "Bühne links", "Scarlett 2i2", kCalLogCalibration,
               65551.0, 46000.5);
}

void addThree(TCalLog& log) {
    addFirst(log);
    log.AddOff(0.3, "Kalibrator Typ 4231 • Nr. 1", "", "Scarlett 2i2", kCalLogCheckBefore, -120.0, 46000.75);
    log.AddOff(-0.2, "", "nach dem Konzert", "jack:system", kCalLogCheckAfter, 65551.0, 46001.125);
}

TEST(CalLogFile, WrittenInItsLayoutAndReadBack) {
    testing::ScratchDir dir;
    const std::string path = dir.file("sub/CalLog.DZL");
    TCalLog log;
    addThree(log);
    ASSERT_TRUE(log.SaveData(path));  // the folder is created

    const std::string bytes = readBytes(path);
    // Version 1, three entries; the first header: Zeit, RefVal, cMode, RefVol; then the
    // calibrator text as a byte count and UTF-16LE.
    EXPECT_EQ(bytes.substr(0, 8), le<std::int32_t>(1) + le<std::int32_t>(3));
    // The header is 8 + 8 + 4 + 8 = 28 bytes at offsets 8 to 35; the calibration entry's mode is
    // stored as 1.
    EXPECT_EQ(bytes.substr(8, 28), le(46000.5) + le(124.25) + le<std::int32_t>(1) + le(65551.0));
    // 27 UTF-16 units make 54 bytes; the bullet takes one unit.
    EXPECT_EQ(bytes.substr(36, 4), le<std::int32_t>(2 * 27));

    TCalLog back;
    const CalLogRead read = back.LoadData(path);
    EXPECT_TRUE(read.exists);
    EXPECT_TRUE(read.damage.empty()) << read.damage;
    ASSERT_EQ(back.NumEntries(), 3);
    for (int i = 0; i < 3; ++i) {
        const TCalLogData a = *log.entry(i), b = *back.entry(i);
        EXPECT_EQ(a.Zeit, b.Zeit);
        EXPECT_EQ(a.RefVal, b.RefVal);
        EXPECT_EQ(a.cMode, b.cMode);
        EXPECT_EQ(a.RefVol, b.RefVol);
        EXPECT_EQ(a.calibrator, b.calibrator);
        EXPECT_EQ(a.Remark, b.Remark);
        EXPECT_EQ(a.Device, b.Device);
    }
    // The in-memory image equals the file just written.
    EXPECT_EQ(back.fileImage(), bytes);
}

TEST(CalLogFile, OverlongTextIsCutSoThatTheFileStaysReadable) {
    testing::ScratchDir dir;
    const std::string path = dir.file("CalLog.DZL");
    TCalLog log;
    // 1300 'x' plus 'ü' is cut to 1250 'x', so the 'ü' is lost too. The second entry is still read
    // correctly after the cut text.
    log.AddKal(120.0, std::string(1300, 'x') + "ü", "remark", "device", kCalLogCalibration, 65551.0, 46000.0);
    log.AddOff(0.1, "cal", "", "device", kCalLogCheckBefore, 65551.0, 46000.5);
    ASSERT_TRUE(log.SaveData(path));
    TCalLog back;
    EXPECT_TRUE(back.LoadData(path).damage.empty());
    ASSERT_EQ(back.NumEntries(), 2);
    EXPECT_EQ(back.GetEntryCalStr(0), std::string(1250, 'x'));
    EXPECT_EQ(back.GetEntryRemark(0), "remark");
    EXPECT_EQ(back.GetEntryVal(1), 0.1);
}

TEST(CalLogFile, DamagedFileGivesTheEntriesBeforeTheDamage) {
    testing::ScratchDir dir;
    const std::string path = dir.file("CalLog.DZL");
    TCalLog three;
    addThree(three);
    ASSERT_TRUE(three.SaveData(path));
    const std::string whole = readBytes(path);

    struct Damage {
        const char* name;
        std::string bytes;
        int entries;
    };
    TCalLog first;
    addFirst(first);
    // The length of a file holding only the first entry, including the 8-byte version-and-count
    // start, so in `whole` the second entry begins here and firstEnd + 10 lies inside its 28-byte
    // header.
    const std::size_t firstEnd = first.fileImage().size();
    std::string countTooHigh = whole;
    // The count at bytes 4–7 claims 5 entries while 3 follow: all 3 are read and the shortfall is
    // reported as damage.
    countTooHigh.replace(4, 4, le<std::int32_t>(5));
    const Damage damages[] = {
        {"cut_in_last_text", whole.substr(0, whole.size() - 3), 2},
        {"cut_in_second_header", whole.substr(0, firstEnd + 10), 1},
        {"count_too_high", countTooHigh, 3},
        {"only_the_version", whole.substr(0, 6), 0},
    };
    for (const Damage& d : damages) {
        writeBytes(path, d.bytes);
        TCalLog log;
        const CalLogRead read = log.LoadData(path);
        EXPECT_TRUE(read.exists) << d.name;
        EXPECT_FALSE(read.damage.empty()) << d.name;
        EXPECT_EQ(log.NumEntries(), d.entries) << d.name;
        if (d.entries > 0) {
            EXPECT_EQ(log.GetEntryVal(0), 124.25) << d.name;
        }
    }
}

TEST(CalLogFile, MissingFileGivesAnEmptyLog) {
    testing::ScratchDir dir;
    TCalLog log;
    addThree(log);
    const CalLogRead read = log.LoadData(dir.file("none.DZL"));
    EXPECT_FALSE(read.exists);
    EXPECT_EQ(log.NumEntries(), 0);
}

TEST(CalLogFile, OldFormatIsConvertedAndWrittenInTheCurrentOne) {
    testing::ScratchDir dir;
    const std::string path = dir.file("CalLog.DZL");
    // Two old records: header (Zeit, RefVal, cMode, calibrator bytes, remark bytes), the remark,
    // then the calibrator text.
    const std::string old = le(45000.25) + le(121.5) + le<std::int32_t>(1) + le<std::int32_t>(8) +
                            le<std::int32_t>(4) + utf16le("ok") + utf16le("B&K1") + le(45001.0) + le(0.4) +
                            le<std::int32_t>(8) + le<std::int32_t>(0) + le<std::int32_t>(-2);
    // The second record's mode (8) and its counts of 0 and -2 bytes must load without damage; its
    // calibrator text comes back empty.
    writeBytes(path, old);
    TCalLog log;
    const CalLogRead read = log.LoadData(path);
    EXPECT_TRUE(read.oldFormat);
    EXPECT_TRUE(read.damage.empty()) << read.damage;
    ASSERT_EQ(log.NumEntries(), 2);
    EXPECT_EQ(log.GetEntryCalStr(0), "B&K1");
    EXPECT_EQ(log.GetEntryRemark(0), "ok");
    // Fields the old format lacks come back as device "---" and RefVol -1.0.
    EXPECT_EQ(log.GetDevice(0), "---");
    EXPECT_EQ(log.entry(0)->RefVol, -1.0);
    EXPECT_EQ(log.GetEntryMode(1), kCalLogCheckBefore);
    EXPECT_EQ(log.GetEntryCalStr(1), "");

    // Saved again, the file gets version 1 and a count of 2, and reading it back no longer reports
    // the old format.
    ASSERT_TRUE(log.SaveData(path));
    EXPECT_EQ(readBytes(path).substr(0, 8), le<std::int32_t>(1) + le<std::int32_t>(2));
    TCalLog back;
    EXPECT_FALSE(back.LoadData(path).oldFormat);
    EXPECT_EQ(back.GetEntryRemark(0), "ok");
}

TEST(CalLog, DeltasFollowTheirOwnGroup) {
    TCalLog log;
    // AddKal returns the change against the previous calibration: 0.0 for the first, then 10.4 −
    // 10.0 = 0.4.
    EXPECT_EQ(log.AddKal(10.0, "", "", "d", kCalLogCalibration, 65551.0, 1.0), 0.0);
    log.AddOff(0.7, "", "", "d", kCalLogCheckBefore, 65551.0, 2.0);
    EXPECT_NEAR(log.AddKal(10.4, "", "", "d", kCalLogCalibration, 65551.0, 3.0), 0.4, 1e-12);
    log.AddOff(0.5, "", "", "d", kCalLogCheckAfter, 65551.0, 4.0);
    EXPECT_NEAR(log.GetDelta(2), 0.4, 1e-12);
    // The second check compares with the first check, not with the calibration between them: 0.5 −
    // 0.7 = -0.2.
    EXPECT_NEAR(log.GetDelta(3), -0.2, 1e-12);
    EXPECT_EQ(log.GetDelta(0), kCalLogNoDelta);
    EXPECT_EQ(log.GetDelta(1), kCalLogNoDelta);
    EXPECT_EQ(log.GetLastCalId(kCalLogFilterCalibrations), 2);
    EXPECT_EQ(log.GetLastOffId(), 3);
    EXPECT_EQ(log.GetLastCalDate(kCalLogFilterCalibrations), 3.0);
    // The given value minus the last calibration's: 10.0 − 10.4 = -0.4.
    EXPECT_NEAR(log.GetDifference(kCalLogFilterCalibrations, 10.0), -0.4, 1e-12);
    EXPECT_EQ(log.NumEntriesF(kCalLogFilterChecks), 2);
    EXPECT_TRUE(log.GetEntryIsPre(1));
    EXPECT_FALSE(log.GetEntryIsPre(3));
}

TEST(CalLog, AverageAndStandardDeviation) {
    TCalLog log;
    // With no entries the average is 0, and with one entry the deviation is 0.
    EXPECT_EQ(log.GetAverage(), 0.0);
    log.AddKal(10.0, "", "", "d", kCalLogCalibration, 65551.0, 1.0);
    EXPECT_EQ(log.GetSD(), 0.0);
    log.AddKal(10.0, "", "", "d", kCalLogCalibration, 65551.0, 2.0);
    log.AddKal(13.0, "", "", "d", kCalLogCalibration, 65551.0, 3.0);
    EXPECT_NEAR(log.GetAverage(), 11.0, 1e-12);
    // Mean 11; deviations -1, -1 and 2 give squares 1, 1 and 4. Dividing their sum of 6 by the
    // count 3 gives 2.
    EXPECT_NEAR(log.GetSD(), std::sqrt(2.0), 1e-12);  // squares 1, 1, 4 over 3
}

TEST(CalLog, InvalidIndexChangesNothing) {
    TCalLog log;
    addThree(log);
    // -1 and 3, one past the last of three entries, are both out of range: getters give their
    // defaults and setters and removal change nothing.
    for (const int id : {-1, 3}) {
        EXPECT_FALSE(log.IsIdValid(id));
        EXPECT_EQ(log.GetEntryCalStr(id), "---");
        EXPECT_EQ(log.GetEntryVal(id), 0.0);
        EXPECT_EQ(log.GetEntryMode(id), 0);
        EXPECT_EQ(log.GetDelta(id), kCalLogNoDelta);
        EXPECT_FALSE(log.RemoveEntry(id));
        log.SetEntryRemark(id, "x");
    }
    EXPECT_EQ(log.NumEntries(), 3);
    // Leading and trailing spaces, tabs and line ends are trimmed.
    log.SetEntryRemark(1, "  \t neu \r\n");
    EXPECT_EQ(log.GetEntryRemark(1), "neu");
    EXPECT_TRUE(log.RemoveEntry(0));
    // Removing entry 0 shifts the later entries down, so the former entry 1 (0.3) is now at index
    // 0.
    EXPECT_EQ(log.GetEntryVal(0), 0.3);
}

TEST(CalLog, FilterByKindAndDevice) {
    TCalLog log;
    addThree(log);
    // Devices are listed once each in order of first appearance, so the two "Scarlett 2i2" entries
    // give one item.
    EXPECT_EQ(log.GetDevicesList(), (std::vector<std::string>{"Scarlett 2i2", "jack:system"}));
    EXPECT_EQ(log.Filter(kCalLogFilterAll, std::nullopt), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(log.Filter(kCalLogFilterCalibrations, std::nullopt), (std::vector<int>{0}));
    // The device name matches regardless of case.
    EXPECT_EQ(log.Filter(kCalLogFilterChecks, std::string("SCARLETT 2I2")), (std::vector<int>{1}));
    TCalLog oneDevice;
    oneDevice.AddKal(120.0, "", "", "a", kCalLogCalibration, 65551.0, 1.0);
    // With only one device in the log, filtering by another device still returns its entry.
    EXPECT_EQ(oneDevice.Filter(kCalLogFilterAll, std::string("b")), (std::vector<int>{0}));
}

TEST(CalLog, RemarkRules) {
    const struct {
        int rule;
        double delta;
        bool open;
    } cases[] = {{1, 0.0, true},  {2, 0.6, true},  {2, -0.5, false},  {3, 0.6, false}, {3, -1.01, true},
                 {0, 5.0, false}, {7, 5.0, false}, {3, -1000.0, true}};  // -1000: not computed
    for (const auto& c : cases) {
        // Each row gives the rule, the delta and whether the remark editor should open; the -1000
        // row stands for a delta that was not computed.
        EXPECT_EQ(ShowEdit(c.delta, c.rule), c.open) << c.rule << " " << c.delta;
    }
}

TEST(CalLog, RemarkPresetJoinsTheChosenParts) {
    EXPECT_EQ(CalLogRemarkPreset(4099, "Open Air", "Wiese", "M. Muster"), "Open Air • Wiese");
    EXPECT_EQ(CalLogRemarkPreset(4096 | 7, "", "Wiese", "M. Muster"), "Wiese • M. Muster");
    // With 7 alone the preset is empty; with 4096 set (the second call), the empty first text is
    // left out and the rest are joined by " • ".
    EXPECT_EQ(CalLogRemarkPreset(7, "Open Air", "Wiese", "M. Muster"), "");
}

}  // namespace
}  // namespace dezimo
