/*
 * Exercises the settings store against a real file inside a throwaway home. Each test builds a
 * SettingsStore on the settings path, then either writes values and saves them or writes raw bytes
 * with writeFile and loads those. Because the fixture's TemporaryHome redirects the XDG variables,
 * settingsFolder() and file() resolve into a fresh, empty folder for every test. Reads are judged
 * by whether read* returns the stored value or the caller's default and by how many entries
 * warnings() holds. Saves are judged by the bytes and the folder entries left on disk.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cmath>
#include <cstring>
#include <random>

#include "settings/SettingsLocation.h"
#include "settings/SettingsStore.h"
#include "settings/TemporaryHome.h"
#include "tests/fuzz/FuzzReplay.h"
#include "tests/fuzz/SettingsFuzzTarget.h"

namespace dezimo {
namespace {

using test::readFile;
using test::TemporaryHome;
using test::writeFile;

class SettingsStoreTest : public ::testing::Test {
protected:
    // Resolved again on every call from the environment that TemporaryHome set, so it always
    // points inside this test's folder.
    std::filesystem::path file() const { return settingsFile(settingsFolder()); }
    // Builds a second, independent store on the same file, so a check sees only what reached the
    // disk. A failed load is recorded as a non-fatal failure, and the store is returned anyway.
    SettingsStore reloaded() const {
        SettingsStore store(file());
        EXPECT_TRUE(store.load().ok());
        return store;
    }
    // Holds file names only, so comparing against a single expected name also catches any side
    // file left next to the settings file.
    std::vector<std::filesystem::path> folderEntries() const {
        std::vector<std::filesystem::path> entries;
        for (const auto& e : std::filesystem::directory_iterator(settingsFolder())) {
            entries.push_back(e.path().filename());
        }
        return entries;
    }

    // Constructed before each test body and destroyed after it, so the variables are restored and
    // the folder removed even when an assertion ends the test early.
    TemporaryHome m_home;
};

TEST_F(SettingsStoreTest, LivesInTheXdgConfigFolderOfTheTemporaryHome) {
    // XDG_CONFIG_HOME points at root/.config, so the expected path is that folder plus the fixed
    // vendor folder and file name.
    EXPECT_EQ(file(), m_home.root() / ".config/Varo Soft/Dezimo2026.conf");
}

TEST_F(SettingsStoreTest, EveryTypeSurvivesSaveAndLoadExactly) {
    const std::vector<std::uint8_t> bytes = {0x00, 0xFF, 0x10, 0x7F};
    // A leap day just before midnight with milliseconds, so dropping the fraction or mishandling
    // the 29th shows up as a mismatch.
    const TDateTime start = encodeDateTime({2024, 2, 29, 23, 59, 58, 123});
    // Backslashes, quotes, CR LF, a tab, a non-ASCII letter and the characters ; # [ ] = all sit
    // in one value, and each must come back intact.
    const std::string awkward = "C:\\Mess \"Köln\"\r\nzweite Zeile\t;#[x]=y";
    const std::string notUtf8 = "Caf\xe9";  // 8-bit text from an old file
    {
        SettingsStore store(file());
        // Written as -2147483647 - 1 because 2147483648 alone is not an int literal. Together with
        // 2147483647, this pins both ends of the 32-bit range.
        store.writeInteger("Messung", -2147483647 - 1);
        store.writeInteger("IpPort", 2147483647);
        store.writeBool("UseSSL", true);
        // 0.1 has no exact binary form, -1e-300 is near the bottom of the normal range, and
        // 4.9e-324 is the smallest subnormal double. EXPECT_EQ without a tolerance requires the
        // text form to carry every bit.
        store.writeFloat("RLZ", 0.1);
        store.writeFloat("RefVal", -1.0e-300);
        store.writeFloat("Tiny", 4.9e-324);
        store.writeString("Dateiname", awkward);
        store.writeString("Old", notUtf8);
        // The spaces must survive, so the reader may not trim values.
        store.writeString("Blank", "  padded  ");
        store.writeDateTime("Start", start);
        store.writeBinary("DMX Warn", bytes);
        ASSERT_TRUE(store.save().ok());
    }
    const SettingsStore store = reloaded();
    EXPECT_EQ(store.readInteger("Messung", 0), -2147483647 - 1);
    EXPECT_EQ(store.readInteger("IpPort", 0), 2147483647);
    EXPECT_TRUE(store.readBool("UseSSL", false));
    EXPECT_EQ(store.readFloat("RLZ", 0), 0.1);  // bit-exact
    EXPECT_EQ(store.readFloat("RefVal", 0), -1.0e-300);
    EXPECT_EQ(store.readFloat("Tiny", 0), 4.9e-324);
    EXPECT_EQ(store.readString("Dateiname", ""), awkward);
    EXPECT_EQ(store.readString("Old", ""), notUtf8);
    EXPECT_EQ(store.readString("Blank", ""), "  padded  ");
    // Both sides go through unixMsFromDateTime, so the read value is held to the written one at
    // that function's resolution rather than to identical floating-point bits.
    EXPECT_EQ(unixMsFromDateTime(store.readDateTime("Start", 0)), unixMsFromDateTime(start));
    EXPECT_EQ(store.readBinary("DMX Warn", {}), bytes);
    EXPECT_TRUE(store.warnings().empty());
}

TEST_F(SettingsStoreTest, NamesAreComparedWithoutRegardToCase) {
    SettingsStore store(file());
    store.writeInteger("LastPresetId", 3);
    store.writeInteger("LASTPRESETID", 4);  // replaces, does not add
    EXPECT_EQ(store.readInteger("lastpresetid", -2), 4);
    EXPECT_TRUE(store.contains("lastPresetID"));
    ASSERT_TRUE(store.save().ok());

    const std::string text = readFile(file());
    EXPECT_NE(text.find("LastPresetId=4\n"), std::string::npos);  // the first spelling stays
    EXPECT_EQ(text.find("LASTPRESETID"), std::string::npos);
    // Case-insensitive lookup also holds for a store loaded from disk, not only for the one in
    // memory.
    EXPECT_EQ(reloaded().readInteger("LastPRESETid", -2), 4);

    store.remove("LASTPRESETid");
    EXPECT_FALSE(store.contains("LastPresetId"));
}

TEST_F(SettingsStoreTest, MissingOrUnreadableValuesGiveTheDefaultAndUnreadableOnesAWarning) {
    // Every line is a well-formed name=value pair, but most values fail their type: a word for an
    // integer, one past the int maximum, a comma as decimal point, nan, month 13, abc as binary,
    // and an unknown escape \q.
    writeFile(file(),
              "Lang=zwei\nBig=2147483648\nUseSSL=vielleicht\nRLZ=1,5\nNan=nan\nStart=2024-13-01T00:00:00.000\n"
              "DMX=abc\nQuoted=\"bad \\q escape\"\nHand=written without quotes\nYes=yes\nOne=1\n");
    const SettingsStore store = reloaded();
    EXPECT_TRUE(store.warnings().empty());  // every line is well-formed; the values are checked when read

    // Each of the eight failing reads, Lang through Quoted, returns the caller's default and adds
    // exactly one warning, which is why the count is 8.
    EXPECT_EQ(store.readInteger("Lang", -1), -1);
    EXPECT_EQ(store.readInteger("Big", 7), 7);
    EXPECT_FALSE(store.readBool("UseSSL", false));
    EXPECT_EQ(store.readFloat("RLZ", 1.0), 1.0);
    EXPECT_EQ(store.readFloat("Nan", 2.0), 2.0);
    EXPECT_EQ(store.readDateTime("Start", 5.0), 5.0);
    EXPECT_EQ(store.readBinary("DMX", {1}), std::vector<std::uint8_t>{1});
    EXPECT_EQ(store.readString("Quoted", "dflt"), "dflt");
    EXPECT_EQ(store.warnings().size(), 8u);

    // Unquoted text is taken as it stands, yes and 1 count as true, and a missing name gives its
    // default silently, so the count stays at 8.
    EXPECT_EQ(store.readString("Hand", ""), "written without quotes");
    EXPECT_TRUE(store.readBool("Yes", false));
    EXPECT_TRUE(store.readBool("One", false));
    EXPECT_EQ(store.readInteger("Missing", 42), 42);
    EXPECT_EQ(store.readString("Missing", "text"), "text");
    EXPECT_EQ(store.warnings().size(), 8u);
}

TEST_F(SettingsStoreTest, DamagedFileIsReadAsFarAsItIsSound) {
    std::string text = "IpPort=8080\nLang=2\n";
    text += std::string(4096, '\0');  // blocks of zeros, as a crash on some file systems leaves them
    text += "\nUseIps=5\ntsHost=\"time.exam";  // cut off in the middle of a value
    writeFile(file(), text);

    const SettingsStore store = reloaded();
    // The lines before the zero block and the whole line after it are still read, so the reader
    // picks up again after the next newline.
    EXPECT_EQ(store.readInteger("IpPort", 80), 8080);
    EXPECT_EQ(store.readInteger("Lang", -1), 2);
    EXPECT_EQ(store.readInteger("UseIps", 0), 5);
    // The unterminated quoted value is not returned in part; the default comes back instead.
    EXPECT_EQ(store.readString("tsHost", "pool.ntp.org"), "pool.ntp.org");
    EXPECT_FALSE(store.warnings().empty());
}

// Far beyond any real settings file (a few KB): read up to the limit, in time linear in the size.
TEST_F(SettingsStoreTest, OversizedFileIsReadUpToItsLimit) {
    std::string text;
    // 3u << 19 is 1572864 bytes. Lines grow from 7 to 15 bytes, so about 106000 keys are written.
    // key70000 starts near byte 1027780 and key90000 near byte 1327780.
    for (int i = 0; text.size() < (3u << 19); ++i) {
        text += "key" + std::to_string(i) + "=" + std::to_string(i) + "\n";
    }
    writeFile(file(), text);
    const SettingsStore store = reloaded();
    // KEY0 in capitals finds key0. The checks on key70000 and key90000 place the read limit
    // between their two offsets.
    EXPECT_EQ(store.readInteger("KEY0", -1), 0);
    EXPECT_EQ(store.readInteger("key70000", -1), 70000);
    EXPECT_EQ(store.readInteger("key90000", -1), -1);
    // Stopping at the limit is reported as a warning, not as a load error.
    EXPECT_FALSE(store.warnings().empty());
}

TEST_F(SettingsStoreTest, RandomBytesNeverCrashTheReader) {
    // The fixed seed makes every run feed the same 50 files of 1 to 3000 random bytes, so a
    // failure can be repeated.
    std::mt19937 random(1234);
    for (int round = 0; round < 50; ++round) {
        std::string garbage(1 + random() % 3000, '\0');
        for (char& c : garbage) {
            c = static_cast<char>(random());
        }
        writeFile(file(), garbage);
        SettingsStore store(file());
        EXPECT_TRUE(store.load().ok());
        // Garbage is not a load error: load succeeds, the damage appears only as warnings, and
        // this test holds their number to 21 or fewer.
        EXPECT_LE(store.warnings().size(), 21u);
    }
}

TEST(SettingsFuzzInputs, CorpusAndCrashInputsReadCleanlyAndRoundTrip) {
    // Each saved input under the settings name goes to exerciseSettingsReader, which holds the
    // checks; this test only drives the replay.
    fuzz::replayFuzzInputs("settings", &fuzz::exerciseSettingsReader);
}

TEST_F(SettingsStoreTest, SaveCreatesTheFolderAndLeavesNoTemporaryFile) {
    SettingsStore store(file());
    store.writeInteger("IpPort", 81);
    ASSERT_TRUE(store.save().ok());
    // The folder did not exist before the save, so this shows that save created it. A single entry
    // means no side file is left.
    EXPECT_EQ(folderEntries(), std::vector<std::filesystem::path>{"Dezimo2026.conf"});
    // Others may not read the saved file.
    EXPECT_EQ(std::filesystem::status(file()).permissions() & std::filesystem::perms::others_read,
              std::filesystem::perms::none);
}

// A save that fails half way (here: the file size limit hit while writing) must leave the old
// file as it was and no temporary file behind.
TEST_F(SettingsStoreTest, FailedSaveLeavesTheOldFileIntact) {
    SettingsStore store(file());
    store.writeInteger("IpPort", 81);
    ASSERT_TRUE(store.save().ok());
    const std::string before = readFile(file());

    // 2000 values of about 100 bytes make a file near 200 KB, well over the 64 KiB limit set
    // below, so the write is cut off part way.
    for (int i = 0; i < 2000; ++i) {
        store.writeString("Value" + std::to_string(i), std::string(100, 'x'));
    }
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // Going past RLIMIT_FSIZE raises SIGXFSZ, whose default action ends the process. With the
    // signal ignored, the write fails with EFBIG instead, and save must report that.
    const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The old limit and handler are restored on the next lines, before any assertion could return
    // early.
    const Status status = store.save();
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(status.ok());
    // The old file must be byte for byte unchanged, with no partial or temporary file beside it.
    EXPECT_EQ(readFile(file()), before);
    EXPECT_EQ(folderEntries(), std::vector<std::filesystem::path>{"Dezimo2026.conf"});
    EXPECT_EQ(reloaded().readInteger("IpPort", 80), 81);
}

TEST_F(SettingsStoreTest, SaveThroughASymbolicLinkReplacesTheFileItNames) {
    const std::filesystem::path real = m_home.root() / "dotfiles/Dezimo2026.conf";
    writeFile(real, "IpPort=80\n");
    std::filesystem::create_directories(settingsFolder());
    std::filesystem::create_symlink(real, file());
    SettingsStore store(file());
    ASSERT_TRUE(store.load().ok());
    store.writeInteger("IpPort", 8080);
    ASSERT_TRUE(store.save().ok());
    // The path must still be a link afterwards, so the new content went into the file it names
    // instead of a regular file replacing the link.
    EXPECT_TRUE(std::filesystem::is_symlink(file()));
    EXPECT_EQ(reloaded().readInteger("IpPort", 0), 8080);
    EXPECT_NE(readFile(real).find("IpPort=8080\n"), std::string::npos);
}

TEST_F(SettingsStoreTest, SaveToAnImpossibleFolderFailsWithAMessage) {
    writeFile(m_home.root() / "plainfile", "x");
    // A regular file stands where the folder should be, so the folder cannot be created.
    SettingsStore store(m_home.root() / "plainfile" / "Dezimo2026.conf");
    store.writeInteger("IpPort", 81);
    const Status status = store.save();
    ASSERT_FALSE(status.ok());
    EXPECT_NE(status.error().find("plainfile"), std::string::npos);
}

TEST_F(SettingsStoreTest, MissingFileLoadsAsAnEmptyStore) {
    SettingsStore store(file());
    // A value written before load must be discarded: loading a missing file empties the store
    // rather than merging into it.
    store.writeInteger("Stale", 1);
    ASSERT_TRUE(store.load().ok());
    EXPECT_TRUE(store.isEmpty());
    EXPECT_TRUE(store.warnings().empty());
}

}  // namespace
}  // namespace dezimo
