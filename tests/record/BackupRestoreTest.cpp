// The evaluation of a backup folder and the measurement file rebuilt from it.

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>

#include "data/BackupFiles.h"
#include "data/BackupRestore.h"
#include "data/DzmImage.h"
#include "tests/fuzz/BackupFuzzTarget.h"
#include "tests/fuzz/FuzzReplay.h"
#include "tests/record/RecordFixture.h"

namespace dezimo::test {
namespace {

namespace fs = std::filesystem;

// Gives local time on the fixed test day `m` minutes after 20:00, with minutes past 59 carried
// into the hour: 0 gives 20:00, 64 gives 21:04 and 70 gives 21:10.
TDateTime minuteAfterEight(int m) {
    return localTime(2026, 5, 12, 20 + m / 60, m % 60, 0);
}

// The folder serves both as the backup folder and as the home of the restore target. The `using`
// declaration makes `record` public so the case lambdas, which receive the fixture by reference,
// can reach it.
class RestoreTest : public RecordTest {
public:
    using RecordTest::record;
    TestFolder folder;
    // The info text check in TheInfoNamesEventLocationStartAndLastRecording builds its expected
    // "Letzte Aufzeichnung" part with this same formatter, so both sides use the same day and time
    // patterns.
    const LocaleDateTimeFormatter dates{"%d.%m.%Y", "%H:%M:%S"};

    fs::path file(BackupKind kind, int number) const { return folder.path() / backupFileName(kind, number); }
    fs::path target() const { return folder.path() / "restored.dzm"; }

    // Backs the record up as a running measurement would, once with everything in it.
    void backUp() {
        // The content is copied before StartMessung and then added again value by value and block
        // by block. This way the backup files receive them the same way a running measurement adds
        // them.
        TDatenContent content = record.GetContent();
        ASSERT_TRUE(record.StartMessung(folder.path()));
        for (const TSaveIT6& w : content.werte) {
            record.AddWert(w);
        }
        for (const TBlockDaten7& b : content.blocks) {
            record.AddBlock(b);
        }
        ASSERT_TRUE(record.SecSave(true));
    }

    // Value file `number` with values 1..count and `tail` bytes of a record cut off, written
    // `age` seconds ago.
    void writeValues(int number, int count, int tail, int age) {
        // Each value is appended as the raw bytes of one TSaveIT6, kWert6Size long, with ids
        // 1..count at 20:01, 20:02 and so on.
        std::string bytes;
        for (int id = 1; id <= count; ++id) {
            const TSaveIT6 w = value(id, minuteAfterEight(id), 100.0 + id, 90.0, 85.0);
            bytes.append(reinterpret_cast<const char*>(&w), kWert6Size);
        }
        // The `tail` bytes of 0x55 act as a record cut off at the end. For example, count 5 with
        // tail 30 gives five whole records followed by 30 stray bytes.
        bytes.append(static_cast<std::size_t>(tail), '\x55');
        writeFileBytes(file(BackupKind::Values, number), bytes);
        // The write time is set `age` seconds back, so the file with the smaller age is the newer
        // one; this decides between two files with as many whole records.
        fs::last_write_time(file(BackupKind::Values, number),
                            fs::file_time_type::clock::now() - std::chrono::seconds(age));
    }

    // Failures are reported with EXPECT rather than ASSERT, so the helper still returns: an empty
    // content on a parse failure, which then fails the caller's size checks.
    TDatenContent restore() {
        const BackupFolderCheck check = CheckBackupFolder(folder.path(), dates);
        EXPECT_TRUE(check.restorable()) << check.infoText;
        const Result<RestoredMeasurement> restored = RestoreToFile(check, target(), clock);
        EXPECT_TRUE(restored) << (restored ? "" : restored.error());
        const std::string bytes = readFileBytes(target());
        const Result<ParsedImage> parsed =
            parseFileImage(Bytes(bytes.begin(), bytes.end()), LoadMode::Full, TsaveItHeader13{});
        EXPECT_TRUE(parsed) << (parsed ? "" : parsed.error());
        return parsed ? parsed.value().content : TDatenContent{};
    }
};

TEST_F(RestoreTest, FoldersThatCannotBeRestoredSayWhy) {
    struct Case {
        const char* name;
        std::function<void(RestoreTest&)> prepare;
        BackupFolderVerdict verdict;
        int textId;
    };
    // Each case empties the folder first. Running backUp on an empty record writes only the header
    // files, which is why the second case ends with NoValues.
    const Case cases[] = {
        {"empty folder", [](RestoreTest&) {}, BackupFolderVerdict::NoHeader, 817},
        {"header but no value files", [](RestoreTest& t) { t.backUp(); }, BackupFolderVerdict::NoValues, 816},
        {"header of an earlier version",
         [](RestoreTest& t) {
             t.record.AddWert(value(1, minuteAfterEight(1), 100.0, 90.0, 85.0));
             t.backUp();
             std::string image = readFileBytes(t.file(BackupKind::Header, 1));
             // Overwriting the first byte with 12 and writing it to both header copies leaves no
             // copy of the current version, so the folder is refused with OtherVersion.
             image[0] = 12;
             for (int n : {1, 2}) {
                 writeFileBytes(t.file(BackupKind::Header, n), image);
             }
         },
         BackupFolderVerdict::OtherVersion, 867},
    };
    for (const Case& c : cases) {
        fs::remove_all(folder.path());
        fs::create_directories(folder.path());
        c.prepare(*this);
        const BackupFolderCheck check = CheckBackupFolder(folder.path(), dates);
        EXPECT_EQ(check.verdict, c.verdict) << c.name;
        EXPECT_EQ(verdictTextId(check.verdict), c.textId) << c.name;
        EXPECT_EQ(check.infoText, GetText(c.textId)) << c.name;
        // A refused folder names no restore folder, and RestoreToFile fails without creating the
        // target file.
        EXPECT_TRUE(check.restoreDir.empty()) << c.name;
        EXPECT_FALSE(RestoreToFile(check, target(), clock)) << c.name;
        EXPECT_FALSE(fs::exists(target())) << c.name;
    }
}

TEST_F(RestoreTest, TheInfoNamesEventLocationStartAndLastRecording) {
    record.SetVeranstaltung("Sommerfest");
    record.SetLocationText("Stadthalle");
    record.SetStartTime(minuteAfterEight(0));
    record.AddWert(value(1, minuteAfterEight(1), 100.0, 90.0, 85.0));
    backUp();
    // The last recording time in the info text is the last write time of value file 1, so the
    // expectation reads it from that file instead of using a fixed time.
    const TDateTime written = lastWriteTimeLocal(file(BackupKind::Values, 1));
    const BackupFolderCheck check = CheckBackupFolder(folder.path(), dates);
    ASSERT_TRUE(check.restorable());
    EXPECT_EQ(check.restoreDir, folder.path());
    EXPECT_EQ(check.infoText,
              "Sommerfest\n\nStadthalle\nBeginn der Messung: 12.05.2026 20:00:00\n"
              "Letzte Aufzeichnung: " +
                  dates.FormatDate(written) + " " + dates.FormatTime(written));
    EXPECT_EQ(check.header.Veranstaltung, "Sommerfest");
}

// Both files of a kind are prefixes of the same list; the one with more whole records wins, the
// later written one when both hold as many. A record cut off at the end is left out.
TEST_F(RestoreTest, TheValueFileWithMoreWholeRecordsIsRead) {
    struct Case {
        const char* name;
        int count1, tail1, age1;
        int count2, tail2, age2;
        int values;
        const char* source;
    };
    // Traced cases: 3 vs 5 records gives 5 from file 2; 5 records plus 30 bytes still counts 5; 0
    // whole records against 3 falls back to file 1; 4 vs 4 picks file 1, written 10 s ago against
    // 20 s.
    const Case cases[] = {
        {"file 2 newer and longer", 3, 0, 20, 5, 0, 10, 5, "werteBackup2.dzb"},
        {"file 2 newer, cut off in its last record", 3, 0, 20, 5, 30, 10, 5, "werteBackup2.dzb"},
        {"file 2 created, then cut off before its first record", 3, 0, 20, 0, 12, 10, 3, "werteBackup1.dzb"},
        {"file 1 newer, as long as file 2", 4, 0, 10, 4, 0, 20, 4, "werteBackup1.dzb"},
    };
    for (const Case& c : cases) {
        fs::remove_all(folder.path());
        fs::create_directories(folder.path());
        backUp();  // the header files
        writeValues(1, c.count1, c.tail1, c.age1);
        writeValues(2, c.count2, c.tail2, c.age2);
        const TDatenContent restored = restore();
        ASSERT_EQ(restored.werte.size(), static_cast<std::size_t>(c.values)) << c.name;
        EXPECT_EQ(restored.werte.back().id, c.values) << c.name;
        // STOP of the restored header is the time of the last value restored, so with 5 values it
        // is 20:05.
        EXPECT_EQ(packed(restored.header.theData.STOP), minuteAfterEight(c.values)) << c.name;
        ASSERT_EQ(restored.sms.size(), 1u) << c.name;
        EXPECT_EQ(restored.sms[0].meldung, "Wiederhergestellt " + (folder.path() / c.source).string())
            << c.name;
    }
}

// 30-minute periods from 20:00, interrupted at 21:10: the blocks up to 20:30 and 21:00 come from
// the block file, the third is closed from the values of 21:00 on.
TEST_F(RestoreTest, AnInterruptedPeriodGetsAClosingBlockFromItsValues) {
    // A duration of 1800 seconds gives the 30-minute periods described in the comment above.
    record.SetLEQDauer(1800);
    record.SetStartTime(minuteAfterEight(0));
    for (int m = 1; m <= 70; ++m) {
        // Leq is 99 at minute 15, 97 at minute 64, and otherwise 80 + m % 7, which never exceeds
        // 86. Those two minutes are therefore the only maxima.
        const double leq = m == 15 ? 99.0 : m == 64 ? 97.0 : 80.0 + m % 7;
        record.AddWert(value(m, minuteAfterEight(m), 100.0 + m % 11, 85.0 + m % 5, leq, m >= 60 ? 1 : 2));
    }
    // Two closed blocks are added, 20:00–20:30 and 20:30–21:00. The block file ends there, so the
    // third period must be rebuilt from the values.
    for (int b = 1; b <= 2; ++b) {
        TBlockDaten7 closed = block(b, 95.0);
        closed.start = minuteAfterEight(30 * (b - 1));
        closed.ende = minuteAfterEight(30 * b);
        record.AddBlock(closed);
    }
    backUp();

    const TDatenContent restored = restore();
    ASSERT_EQ(restored.blocks.size(), 3u);
    EXPECT_EQ(packed(restored.blocks[1].ende), minuteAfterEight(60));
    const TBlockDaten7& closing = restored.blocks[2];
    EXPECT_EQ(closing.id, 3);
    EXPECT_EQ(packed(closing.start), minuteAfterEight(60));
    EXPECT_EQ(packed(closing.ende), minuteAfterEight(70));
    // Minutes 60-70: leq 97 at 21:04; short Leq 85 + 4 first at 21:04; peak 100 + 10 at 21:05.
    EXPECT_EQ(packed(closing.leq), 97.0);
    EXPECT_EQ(packed(closing.LeqHighTime), minuteAfterEight(64));
    EXPECT_EQ(packed(closing.leqK), 89.0);
    EXPECT_EQ(packed(closing.LeqKHighTime), minuteAfterEight(64));
    EXPECT_EQ(packed(closing.dBCMax), 110.0);
    EXPECT_EQ(packed(closing.PeakHighTime), minuteAfterEight(65));
    // Minutes 60 to 70 are 11 values, matching the clip count of the closing block.
    EXPECT_EQ(closing.clipCount, 11);
    EXPECT_EQ(closing.valDif, 0);
    EXPECT_EQ(closing.remark.str(), "");
    // The maxima of the record come from all values: leq 99 at 20:15, the first short Leq of 89.
    const TSaveData13& d = restored.header.theData;
    EXPECT_EQ(packed(d.LEQMaxVal), 99.0);
    EXPECT_EQ(packed(d.LEQMaxTime), minuteAfterEight(15));
    EXPECT_EQ(packed(d.LEQKMaxVal), 89.0);
    EXPECT_EQ(packed(d.LEQKMaxTime), minuteAfterEight(4));
    // The message names block file 1 as the source, because the blocks were read from it.
    EXPECT_EQ(restored.sms[0].meldung, "Wiederhergestellt " + file(BackupKind::Blocks, 1).string());
}

TEST_F(RestoreTest, AMovingLeqIsRestoredWithoutBlocks) {
    // A negative duration is used here for the moving Leq. Its block file is still backed up, but
    // the restore yields no blocks, just as the fuzz target expects when DAUERLEQ is not positive.
    record.SetLEQDauer(-900);
    record.AddWert(value(1, minuteAfterEight(1), 100.0, 90.0, 85.0));
    record.AddBlock(block(1, 95.0));
    backUp();
    EXPECT_TRUE(fs::exists(file(BackupKind::Blocks, 1)));
    const TDatenContent restored = restore();
    EXPECT_TRUE(restored.blocks.empty());
    EXPECT_EQ(restored.werte.size(), 1u);
    EXPECT_EQ(restored.sms[0].meldung, "Wiederhergestellt " + file(BackupKind::Values, 1).string());
}

// This runs the seed corpus and every recorded regression of the "backup" fuzz target through the
// same function the fuzzer calls.
TEST(BackupFuzzInputs, EverySeedAndFoundInputIsReadWithoutFailing) {
    fuzz::replayFuzzInputs("backup", &fuzz::exerciseBackupReaders);
}

}  // namespace
}  // namespace dezimo::test
