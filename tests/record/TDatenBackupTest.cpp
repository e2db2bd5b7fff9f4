// The backup files of a running measurement as TDaten writes them: the alternating twins, their
// appends from their own length, the header image and the texts, and what a write error or a
// write cut off by an interruption leaves behind.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "data/BackupFiles.h"
#include "data/ByteStream.h"
#include "data/DzmImage.h"
#include "tests/record/RecordFixture.h"

namespace dezimo::test {
namespace {

namespace fs = std::filesystem;

class BackupTest : public RecordTest {
protected:
    TestFolder folder;

    fs::path file(BackupKind kind, int number) const { return folder.path() / backupFileName(kind, number); }

    // The ids of the records of a value or block file, in file order; -99 for a cut-off tail.
    std::vector<int> ids(BackupKind kind, int number) const {
        const std::string bytes = readFileBytes(file(kind, number));
        const std::size_t size = kind == BackupKind::Values ? kWert6Size : kBlock7Size;
        std::vector<int> out;
        for (std::size_t at = 0; at < bytes.size(); at += size) {
            std::int32_t id = -99;
            if (at + size <= bytes.size()) {
                std::memcpy(&id, bytes.data() + at, 4);
            }
            out.push_back(id);
        }
        return out;
    }

    void addValues(int upTo) {
        for (int id = record.GetWerteAnzahl(); id < upTo; ++id) {
            record.AddWert(value(id, localTime(2026, 5, 12, 20, 16 + id, 0), 120.0 + id, 95.0, 90.0));
        }
    }

    TSaveData13 headerOf(int number) const {
        const std::string bytes = readFileBytes(file(BackupKind::Header, number));
        TSaveData13 d{};
        std::memcpy(&d, bytes.data(), kHeader13Size);
        return d;
    }
};

std::vector<int> range(int from, int to) {
    std::vector<int> v;
    for (int i = from; i < to; ++i) {
        v.push_back(i);
    }
    return v;
}

TEST_F(BackupTest, StartWritesBothHeaderImagesAndTheTextsAndDeletesOldListsInAnySpelling) {
    writeFileBytes(folder.path() / "WERTEBACKUP1.DZB", "old values");
    writeFileBytes(file(BackupKind::Blocks, 2), "old blocks");
    writeFileBytes(file(BackupKind::Header, 1), std::string(2000, 'x'));
    record.SetVeranstaltung("Sommerfest");
    record.AddWert(value(0, localTime(2026, 5, 12, 20, 16, 0), 120.0, 95.0, 90.0));

    ASSERT_TRUE(record.StartMessung(folder.path()));

    EXPECT_EQ(record.GetWerteAnzahl(), 0);
    for (const std::string& name : {"WERTEBACKUP1.DZB", "BlockBackup2.dzb", "werteBackup1.dzb"}) {
        EXPECT_FALSE(fs::exists(folder.path() / name)) << name;
    }
    for (int n : {1, 2}) {
        EXPECT_EQ(fs::file_size(file(BackupKind::Header, n)), kBackupHeaderImageSize);
        EXPECT_EQ(headerOf(n).Version, kCurrentRecordVersion);
        EXPECT_EQ(headerOf(n).NumWerte, 0);
    }
    const std::string texts = readFileBytes(folder.path() / "SBU1.dzb");
    ByteReader reader(reinterpret_cast<const std::uint8_t*>(texts.data()), texts.size());
    TsaveItHeader13 read;
    readHeaderTexts(reader, read);
    EXPECT_TRUE(reader.ok());
    EXPECT_TRUE(reader.atEnd());
    EXPECT_EQ(read.Veranstaltung, "Sommerfest");
    EXPECT_EQ(read.Ort, record.GetORT());
}

// Three values, then five, then six: file 1 holds 0-2, file 2 0-4, then file 1 gains 3-5.
TEST_F(BackupTest, ValueTwinsAlternateAndEachIsBroughtUpToDateFromItsOwnCount) {
    ASSERT_TRUE(record.StartMessung(folder.path()));
    struct Step {
        int values;
        std::vector<int> file1, file2;
    };
    const Step steps[] = {{3, range(0, 3), {}}, {5, range(0, 3), range(0, 5)}, {6, range(0, 6), range(0, 5)}};
    for (const Step& s : steps) {
        addValues(s.values);
        const Result<bool> saved = record.SecSave(true);
        ASSERT_TRUE(saved);
        EXPECT_TRUE(saved.value());
        EXPECT_EQ(ids(BackupKind::Values, 1), s.file1) << s.values;
        EXPECT_EQ(ids(BackupKind::Values, 2), s.file2) << s.values;
    }
    // The header went to file 1, 2, 1 in turn: file 1 has the count of the last call.
    EXPECT_EQ(headerOf(1).NumWerte, 6);
    EXPECT_EQ(headerOf(2).NumWerte, 5);
}

TEST_F(BackupTest, WithoutTheFullBackupOnlyAChangedHeaderIsWritten) {
    ASSERT_TRUE(record.StartMessung(folder.path()));
    EXPECT_FALSE(record.SecSave(false).value());  // nothing changed since the start
    addValues(2);
    EXPECT_TRUE(record.SecSave(false).value());
    EXPECT_FALSE(fs::exists(file(BackupKind::Values, 1)));
    EXPECT_EQ(headerOf(1).NumWerte, 2);
    EXPECT_FALSE(record.SecSave(false).value());
}

// Block file 1 is created with block 0, file 2 with blocks 0-1; file 1 then gets 1-2 appended.
TEST_F(BackupTest, BlockTwinsAppendFromTheirOwnLength) {
    ASSERT_TRUE(record.StartMessung(folder.path()));
    const std::vector<std::vector<int>> file1{{1}, {1}, {1, 2, 3}};
    const std::vector<std::vector<int>> file2{{}, {1, 2}, {1, 2}};
    for (int n = 0; n < 3; ++n) {
        record.AddBlock(block(n + 1, 95.0));
        ASSERT_TRUE(record.SecSave(true));
        EXPECT_EQ(ids(BackupKind::Blocks, 1), file1[n]) << n;
        EXPECT_EQ(ids(BackupKind::Blocks, 2), file2[n]) << n;
    }
}

// A write cut off in the middle leaves a partial record; the next write to that file cuts it
// away and appends whole records from there.
TEST_F(BackupTest, APartialRecordLeftByAnInterruptionIsCutAwayBeforeTheNextAppend) {
    ASSERT_TRUE(record.StartMessung(folder.path()));
    addValues(3);
    ASSERT_TRUE(record.SecSave(true));  // file 1: 0-2
    addValues(4);
    ASSERT_TRUE(record.SecSave(true));  // file 2: 0-3
    std::string torn = readFileBytes(file(BackupKind::Values, 1)) + std::string(20, '\x7f');
    writeFileBytes(file(BackupKind::Values, 1), torn);
    addValues(5);
    ASSERT_TRUE(record.SecSave(true));
    EXPECT_EQ(ids(BackupKind::Values, 1), range(0, 5));
}

// A file that cannot be written ends the call with an error; its twin is not touched, and the
// same file is tried again by the next call.
TEST_F(BackupTest, AWriteErrorKeepsTheTurnAndTheNextCallCatchesUp) {
    ASSERT_TRUE(record.StartMessung(folder.path()));
    addValues(2);
    ASSERT_TRUE(record.SecSave(true));                  // file 1: 0-1
    fs::create_directory(file(BackupKind::Values, 2));  // cannot be opened as a file
    addValues(3);
    const Result<bool> failed = record.SecSave(true);
    ASSERT_FALSE(failed);
    EXPECT_NE(failed.error().find("werteBackup2.dzb"), std::string::npos) << failed.error();
    EXPECT_EQ(ids(BackupKind::Values, 1), range(0, 2));
    EXPECT_TRUE(record.GetSaveDaten());  // the header is still to be written

    fs::remove(file(BackupKind::Values, 2));
    addValues(4);
    ASSERT_TRUE(record.SecSave(true));
    EXPECT_EQ(ids(BackupKind::Values, 2), range(0, 4));
    EXPECT_EQ(ids(BackupKind::Values, 1), range(0, 2));
}

TEST_F(BackupTest, WithoutAStartedBackupNothingIsWritten) {
    addValues(2);
    const Result<bool> saved = record.SecSave(true);
    ASSERT_TRUE(saved);
    EXPECT_FALSE(saved.value());
}

}  // namespace
}  // namespace dezimo::test
