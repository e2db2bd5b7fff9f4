// The start-up check for an interrupted measurement and the moving of its backup files.

#include <gtest/gtest.h>

#include <fstream>

#include "app/startup/InterruptedMeasurement.h"
#include "data/BackupFiles.h"
#include "settings/DezimoSettings.h"
#include "settings/TemporaryHome.h"

namespace dezimo::test {
namespace {

namespace fs = std::filesystem;

// Writes one byte so that the file exists with some content.
void touch(const fs::path& p) {
    std::ofstream(p) << "x";
}

// A run counts as interrupted only if a DatenBackup file and a werteBackup file both exist, and
// the marker is not 0. Names are matched without case, and their numbers need not agree. A missing
// marker counts as unfinished. Two header files alone, or two value files alone, are not enough.
TEST(InterruptedMeasurement, OfferedOnlyWithHeaderAndValuesOfAnUnfinishedRun) {
    struct Case {
        std::vector<std::string> files;
        int marker;
        bool interrupted;
    };
    const Case cases[] = {
        {{"DatenBackup1.dzb", "werteBackup1.dzb"}, 1, true},
        {{"DatenBackup2.dzb", "werteBackup2.dzb"}, 2, true},
        {{"DATENBACKUP1.DZB", "WerteBackup2.DZB"}, kRunMarkerMissing, true},
        {{"DatenBackup1.dzb", "werteBackup1.dzb"}, 0, false},  // finished: not offered again
        {{"DatenBackup1.dzb", "DatenBackup2.dzb", "SBU1.dzb"}, 1, false},
        {{"werteBackup1.dzb", "werteBackup2.dzb"}, 1, false},
    };
    for (const Case& c : cases) {
        // A fresh home for each case keeps files from one row out of the next.
        TemporaryHome home;
        for (const std::string& name : c.files) {
            touch(home.root() / name);
        }
        EXPECT_EQ(FindInterruptedMeasurement(home.root(), c.marker), c.interrupted)
            << c.files[0] << " " << c.files[1] << " marker " << c.marker;
    }
}

TEST(InterruptedMeasurement, FilesMoveIntoTheNextFreeDatedFolder) {
    TemporaryHome home;
    const fs::path basis = home.root() / "data";
    const fs::path user = home.root() / "user";
    fs::create_directories(basis);
    fs::create_directories(user / "Backup_2026_03_07_0001");
    for (const char* name :
         {"DatenBackup1.dzb", "DatenBackup2.dzb", "WERTEBACKUP1.DZB", "SBU1.dzb", "Default.dzm"}) {
        touch(basis / name);
    }
    const Result<fs::path> moved = MoveBackupFiles(basis, user, encodeDateTime({2026, 3, 7, 23, 59, 0, 0}));
    ASSERT_TRUE(moved) << moved.error();
    EXPECT_EQ(moved.value(), user / "Backup_2026_03_07_0002");
    for (const char* name : {"DatenBackup1.dzb", "DatenBackup2.dzb", "WERTEBACKUP1.DZB", "SBU1.dzb"}) {
        EXPECT_TRUE(fs::exists(moved.value() / name)) << name;
        EXPECT_FALSE(fs::exists(basis / name)) << name;
    }
    EXPECT_TRUE(fs::exists(basis / "Default.dzm"));
}

// A plain file where the user folder belongs makes the folder impossible to create. The call fails
// and the backup file is still in its old place.
TEST(InterruptedMeasurement, NothingMovesWhenTheFolderCannotBeCreated) {
    TemporaryHome home;
    const fs::path basis = home.root() / "data";
    fs::create_directories(basis);
    touch(basis / "DatenBackup1.dzb");
    touch(home.root() / "user");  // a file where the user folder should be
    const Result<fs::path> moved =
        MoveBackupFiles(basis, home.root() / "user", encodeDateTime({2026, 3, 7, 12, 0, 0, 0}));
    EXPECT_FALSE(moved);
    EXPECT_TRUE(fs::exists(basis / "DatenBackup1.dzb"));
}

}  // namespace
}  // namespace dezimo::test
