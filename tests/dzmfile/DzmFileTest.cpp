// Saving and loading measurement files with their dialogs: round trips with and without a
// password, the wrong-password dialog, load modes, missing and unreadable files, the conversion
// of an old version, long texts and failed saves.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "common/Clock.h"
#include "data/DzmCrypto.h"
#include "data/DzmFile.h"
#include "data/DzmImage.h"
#include "tests/dzmfile/DzmTestSupport.h"
#include "texts/TextTable.h"

namespace dezimo::test {
namespace {

// SetUp chooses German, because the tests compare dialog texts in that language word for word.
class DzmFileTest : public ::testing::Test {
protected:
    void SetUp() override { SetCurrentLang(kLangGerman); }

    // A small measurement: header set through the accessors, 2 blocks, 3 values, 2 messages.
    void fill(TDaten& r) {
        // Every setter used here has a getter that the round-trip tests read back or compare
        // through the file image.
        r.SetVeranstaltung("Sommerfest");
        r.SetORT("Leipzig");
        r.SetHinweisText("Erste Zeile\r\nZweite Zeile");
        r.SetLEQDauer(1800);
        r.SetStartTime(46154.8125);
        r.SetStopTime(46154.9375);
        r.SetCalTime(46154.5);
        r.SetCalVal(101.25);
        for (int k = 1; k <= 3; ++k) {
            TSaveIT6 w{};
            w.id = k;
            // `k / 1440.0` is one minute per value if timestamps count days, so the three values
            // have distinct, rising times.
            w.TimeStamp = 46154.8125 + k / 1440.0;
            w.Peak = 120.5 + k;
            w.LeqK = 95.25 + k;
            w.leq = 93.125 + k;
            r.AddWert(w);
        }
        for (int k = 1; k <= 2; ++k) {
            TBlockDaten7 b{};
            b.id = k;
            b.leq = 96.5 + k;
            b.remark.assign("---");
            r.AddBlock(b);
        }
        // The literal is split because 'b' is a hex digit. Written as one piece, `\xBC` would go
        // on to swallow "be", and the UTF-8 of "ü" would be lost.
        r.AddSms(
            "Grenzwert \xC3\xBC"
            "berschritten");
        // Moving the virtual clock on 5 s means the second message is added at a later clock time
        // than the first.
        clock.advanceMs(5000);
        r.AddSms("Messung beendet");
        r.CheckValues();  // as every load does: the checks "not done" (-1) read back as 0
    }

    // Building the whole file image compares every saved field at once. value() assumes the build
    // succeeds for these records.
    Bytes imageOf(const TDaten& r) { return buildFileImage(r.GetContent()).value(); }

    std::string path(const std::string& name) { return (folder / name).string(); }

    TempFolder folder;
    // A fixed start value in milliseconds makes anything stamped from the clock the same on every
    // run.
    VirtualClock clock{1'780'000'000'000};
    TDaten saved{clock};
    TDaten loaded{clock};
    ScriptedFileDialogs dialogs;
};

// A save without a password, loaded into a second record, must rebuild the identical image and
// raise no dialog.
TEST_F(DzmFileTest, PlainRoundTripKeepsEverything) {
    fill(saved);
    ASSERT_TRUE(SaveToFile(saved, path("a.dzm"), "").ok());
    std::string why;
    ASSERT_EQ(LoadFromFile(loaded, path("a.dzm"), LoadMode::Full, dialogs, &why), LoadResult::Succeeded)
        << why;
    // firstDifference names where the two images diverge, which a bare byte comparison would not
    // show.
    EXPECT_EQ(imageOf(loaded), imageOf(saved)) << firstDifference(imageOf(loaded), imageOf(saved));
    EXPECT_EQ(loaded.GetStatus(), RecordStatus::Complete);
    EXPECT_EQ(loaded.GetWerteAnzahl(), 3);
    EXPECT_EQ(loaded.GetNumBlocks(), 2);
    EXPECT_EQ(loaded.GetSmsCount(), 2);
    EXPECT_EQ(loaded.GetHinweisText(), "Erste Zeile\r\nZweite Zeile");
    EXPECT_EQ(loaded.GetSms(0).meldung,
              "Grenzwert \xC3\xBC"
              "berschritten");
    EXPECT_TRUE(dialogs.asked().empty());
    EXPECT_TRUE(dialogs.passwordPrompts().empty());
}

// The codes of the exponential time weightings pass the checks of a load unchanged.
TEST_F(DzmFileTest, ExponentialTimeWeightingsReadBack) {
    fill(saved);
    // Each code is saved to the same file and loaded into the same record, so the last load
    // decides each check.
    for (const int code : {kPeakWeightingIecFast, kPeakWeightingIecSlow, kPeakWeightingIecImpulse}) {
        SCOPED_TRACE(code);
        saved.SetPeakWerte(code);
        ASSERT_TRUE(SaveToFile(saved, path("iec.dzm"), "").ok());
        ASSERT_EQ(LoadFromFile(loaded, path("iec.dzm"), LoadMode::Full, dialogs), LoadResult::Succeeded);
        EXPECT_EQ(loaded.GetPeakWerte(), code);
    }
}

TEST_F(DzmFileTest, EncryptedRoundTrip) {
    fill(saved);
    ASSERT_TRUE(SaveToFile(saved, path("geheim.dzm"), "Pa\xC3\x9Fwort").ok());
    const ByteVector file = readFileBytes(folder / "geheim.dzm");
    const Bytes plain = imageOf(saved);
    // An encrypted file is exactly 8 bytes longer than the plain image: a 4-byte signature in the
    // clear plus the encrypted signature.
    ASSERT_EQ(file.size(), plain.size() + 8);  // signature in the clear + encrypted signature
    EXPECT_EQ(ByteVector(file.begin(), file.begin() + 4), (ByteVector{0x9F, 0x97, 0x85, 0x09}));
    // Bytes 368 to 400 of the plain image hold header text. Finding that run anywhere in the file
    // would mean it was stored unencrypted.
    EXPECT_EQ(std::search(file.begin(), file.end(), plain.begin() + 368, plain.begin() + 400), file.end())
        << "the texts must not appear in the clear";

    // "Paßwort" in UTF-8 checks a password with a non-ASCII character.
    dialogs.addPassword("Pa\xC3\x9Fwort");
    ASSERT_EQ(LoadFromFile(loaded, path("geheim.dzm"), LoadMode::Full, dialogs), LoadResult::Succeeded);
    EXPECT_EQ(imageOf(loaded), plain) << firstDifference(imageOf(loaded), plain);
    // The password prompt gets the bare file name, not the full path.
    EXPECT_EQ(dialogs.passwordPrompts(), std::vector<std::string>{"geheim.dzm"});
    EXPECT_TRUE(dialogs.asked().empty());
}

TEST_F(DzmFileTest, WrongPasswordThenTheRightOne) {
    fill(saved);
    ASSERT_TRUE(SaveToFile(saved, path("g.dzm"), "richtig").ok());
    dialogs.addPassword("falsch");
    // Right is the retry button, so a second password prompt follows.
    dialogs.addAnswer(MessageButton::Right);  // "Wiederholen"
    dialogs.addPassword("richtig");
    ASSERT_EQ(LoadFromFile(loaded, path("g.dzm"), LoadMode::Full, dialogs), LoadResult::Succeeded);
    EXPECT_EQ(imageOf(loaded), imageOf(saved)) << firstDifference(imageOf(loaded), imageOf(saved));
    ASSERT_EQ(dialogs.asked().size(), 1u);
    const auto& q = dialogs.asked()[0];
    // The wrong-password question names the file without its folder. Left (403) gives up, and
    // right (938) retries.
    EXPECT_EQ(q.text, "Das Passwort f\xC3\xBCr die Datei g.dzm ist leider nicht korrekt.");
    EXPECT_EQ(q.captionId, 998);
    EXPECT_EQ(q.leftId, 403);
    EXPECT_EQ(q.rightId, 938);
    EXPECT_TRUE(dialogs.pauses().empty()) << "no pause after the first wrong password";
}

// Every way of giving up must leave the previous record untouched. Its image is taken before the
// loads and compared after each one.
TEST_F(DzmFileTest, GivingUpLeavesTheRecordExactlyAsItWas) {
    fill(saved);
    ASSERT_TRUE(SaveToFile(saved, path("g.dzm"), "richtig").ok());
    TDaten other(clock);
    other.SetVeranstaltung("Vorherige Messung");
    TSaveIT6 w{};
    w.id = 1;
    w.leq = 90.0;
    other.AddWert(w);
    other.SetStatus(RecordStatus::Complete);
    const Bytes before = imageOf(other);

    struct Case {
        const char* name;
        std::vector<std::optional<std::string>> passwords;
        std::vector<MessageButton> answers;
    } cases[] = {
        {"cancelled prompt", {std::nullopt}, {}},
        {"declined retry", {"falsch"}, {MessageButton::Left}},
        {"closed retry question", {"falsch"}, {MessageButton::Closed}},
    };
    // Each case gets a fresh script, so unused answers from one case cannot leak into the next.
    for (const Case& c : cases) {
        ScriptedFileDialogs script;
        for (const auto& pw : c.passwords) {
            script.addPassword(pw);
        }
        for (const MessageButton a : c.answers) {
            script.addAnswer(a);
        }
        std::string why;
        EXPECT_EQ(LoadFromFile(other, path("g.dzm"), LoadMode::Full, script, &why), LoadResult::Cancelled)
            << c.name;
        // Even a cancelled load must return a reason through the optional message argument.
        EXPECT_FALSE(why.empty()) << c.name;
        EXPECT_EQ(imageOf(other), before) << c.name;
        EXPECT_EQ(other.GetWerteAnzahl(), 1) << c.name;
        EXPECT_EQ(other.GetStatus(), RecordStatus::Complete) << c.name;
    }
}

// Seven wrong passwords and then the right one take 8 prompts. Only the first 5 wrong passwords
// bring the retry question, which is answered with Right each time. The recorded pauses grow by
// one per wrong answer, starting from the second.
TEST_F(DzmFileTest, RepeatedWrongPasswordsPauseLongerAndThenStopAsking) {
    fill(saved);
    ASSERT_TRUE(SaveToFile(saved, path("g.dzm"), "richtig").ok());
    for (int k = 0; k < 7; ++k) {
        dialogs.addPassword("falsch" + std::to_string(k));
    }
    dialogs.addPassword("richtig");
    for (int k = 0; k < 5; ++k) {
        dialogs.addAnswer(MessageButton::Right);
    }
    ASSERT_EQ(LoadFromFile(loaded, path("g.dzm"), LoadMode::Full, dialogs), LoadResult::Succeeded);
    EXPECT_EQ(dialogs.passwordPrompts().size(), 8u);
    EXPECT_EQ(dialogs.asked().size(), 5u) << "from the 6th wrong password on, no question";
    EXPECT_EQ(dialogs.pauses(), (std::vector<int>{2, 3, 4, 5}));
}

TEST_F(DzmFileTest, LoadModesOfAnEncryptedFile) {
    fill(saved);
    ASSERT_TRUE(SaveToFile(saved, path("g.dzm"), "richtig").ok());

    // Header only: fails at once, without a prompt and without the reset question.
    std::string why;
    EXPECT_EQ(LoadFromFile(loaded, path("g.dzm"), LoadMode::Header, dialogs, &why), LoadResult::Failed);
    EXPECT_NE(why.find("encrypted"), std::string::npos) << why;
    EXPECT_TRUE(dialogs.passwordPrompts().empty());
    EXPECT_TRUE(dialogs.asked().empty());
    // The failed header load leaves the record in the Empty state.
    EXPECT_EQ(loaded.GetStatus(), RecordStatus::Empty);

    // Header with password: asks, reads header and texts only.
    dialogs.addPassword("richtig");
    // HeaderWithPassword asks for the password but sets only the header and texts. The record
    // reports Header, and the lists stay empty.
    EXPECT_EQ(LoadFromFile(loaded, path("g.dzm"), LoadMode::HeaderWithPassword, dialogs),
              LoadResult::Succeeded);
    EXPECT_EQ(loaded.GetStatus(), RecordStatus::Header);
    EXPECT_EQ(loaded.GetVeranstaltung(), "Sommerfest");
    EXPECT_EQ(loaded.GetWerteAnzahl(), 0);
    EXPECT_EQ(loaded.GetNumBlocks(), 0);
    EXPECT_EQ(loaded.GetSmsCount(), 0);
}

// Filling the record first makes the reset visible: a missing file empties it in every mode
// without asking anything.
TEST_F(DzmFileTest, MissingFileFailsSilentlyAndResets) {
    fill(loaded);
    loaded.SetStatus(RecordStatus::Complete);
    for (const LoadMode mode : {LoadMode::Full, LoadMode::Header, LoadMode::HeaderWithPassword}) {
        EXPECT_EQ(LoadFromFile(loaded, path("fehlt.dzm"), mode, dialogs), LoadResult::Failed);
        EXPECT_EQ(loaded.GetStatus(), RecordStatus::Empty);
        EXPECT_EQ(loaded.GetWerteAnzahl(), 0);
        EXPECT_EQ(loaded.GetVeranstaltung(), "");
    }
    EXPECT_TRUE(dialogs.asked().empty());
}

TEST_F(DzmFileTest, UnreadableFileAsksToResetInFullModeOnly) {
    HandImage version6(400);
    version6.i32At(0, 6);
    writeFileBytes(folder / "alt.dzm", version6.bytes());

    // Header modes fail at once with the version in the reason, reset the record and ask nothing.
    for (const LoadMode mode : {LoadMode::Header, LoadMode::HeaderWithPassword}) {
        fill(loaded);
        std::string why;
        EXPECT_EQ(LoadFromFile(loaded, path("alt.dzm"), mode, dialogs, &why), LoadResult::Failed);
        EXPECT_NE(why.find("version 6"), std::string::npos) << why;
        EXPECT_EQ(loaded.GetWerteAnzahl(), 0) << "a failed load resets the record";
    }
    EXPECT_TRUE(dialogs.asked().empty());

    // In Full mode the same file brings a reset question. Right keeps the load failed, while Left
    // resets the record and reports success.
    dialogs.addAnswer(MessageButton::Right);  // "Abbruch": the load stays failed
    EXPECT_EQ(LoadFromFile(loaded, path("alt.dzm"), LoadMode::Full, dialogs), LoadResult::Failed);
    dialogs.addAnswer(MessageButton::Left);  // "Zurücksetzen": counts as loaded, record reset
    fill(loaded);
    EXPECT_EQ(LoadFromFile(loaded, path("alt.dzm"), LoadMode::Full, dialogs), LoadResult::Succeeded);
    EXPECT_EQ(loaded.GetWerteAnzahl(), 0);
    EXPECT_EQ(loaded.GetVeranstaltung(), "");
    ASSERT_EQ(dialogs.asked().size(), 2u);
    const auto& q = dialogs.asked()[1];
    EXPECT_EQ(q.text, GetText(784));
    // This question has no caption text id. Its caption is the file name.
    EXPECT_EQ(q.captionId, 0);
    EXPECT_EQ(q.caption, "alt.dzm");
    EXPECT_EQ(q.leftId, 1122);
    EXPECT_EQ(q.rightId, 403);
}

// Bytes this process has read so far, by any read call (the kernel's count, /proc/self/io).
std::uint64_t bytesReadByThisProcess() {
    // /proc/self/io holds "key: value" pairs. rchar counts all bytes read through read calls,
    // including this read of /proc itself, which stays far below the 64 KiB bound used below. If
    // rchar is missing, the test is marked failed and 0 is returned.
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value) {
        if (key == "rchar:") {
            return value;
        }
    }
    ADD_FAILURE() << "/proc/self/io has no rchar";
    return 0;
}

// What cannot be a measurement file is refused from its first bytes, however large the file:
// the kernel's read count shows that the rest of the file was never read.
TEST_F(DzmFileTest, FilesThatCannotBeMeasurementsAreRefusedBeforeTheyAreRead) {
    const std::uint64_t kOneGiB = std::uint64_t{1} << 30;
    const struct {
        const char* name;
        std::int32_t firstInteger;
        // Each case is a 4-byte start extended with resize_file, so even the 1 GiB files occupy
        // little disk space.
        std::uint64_t size;  // sparse: the file system stores only the first bytes
        const char* reason;
    } cases[] = {
        {"text of 1 GiB", 0x6c6c6548 /* "Hell" */, kOneGiB, "unknown file version"},
        {"zeros of 1 GiB", 0, kOneGiB, "unknown file version 0"},
        {"first generation of 1 GiB", 3, kOneGiB, "version 3"},
        {"version 13 shorter than its header", 13, kHeader13Size - 1, "too short"},
        {"version 7 shorter than its header", 7, 7967, "too short"},
        {"encrypted shorter than its signatures", kEncryptedSignature, 7, "too short"},
        {"larger than any measurement", 13, kOneGiB + 1, "too large"},
    };
    for (const auto& c : cases) {
        // The same path is reused, and resize_file either extends the 4 written bytes with zeros
        // or, for small sizes, just sets the length, so each case sees only its own first integer.
        const std::filesystem::path file = folder / "gross.dzm";
        HandImage start(4);
        start.i32At(0, c.firstInteger);
        writeFileBytes(file, start.bytes());
        std::filesystem::resize_file(file, c.size);

        const std::uint64_t before = bytesReadByThisProcess();
        std::string why;
        EXPECT_EQ(LoadFromFile(loaded, file.string(), LoadMode::Header, dialogs, &why), LoadResult::Failed)
            << c.name;
        // A load that read even a small share of the 1 GiB would pass 64 KiB, so the bound shows
        // the refusal came from the first bytes and the size alone.
        EXPECT_LT(bytesReadByThisProcess() - before, 64u * 1024u) << c.name;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
    }
}

// A version-10 file: the first 344 bytes of the current header, the 29 texts, no records.
ByteVector version10File() {
    // 344 bytes with fields set at fixed offsets. i32At returns the image, so the calls chain. One
    // named text and 28 empty ones make the 29 texts.
    HandImage h(344);
    h.i32At(0, 10).i32At(24, 97).i32At(28, 133).i32At(184, 128).i32At(188, 93).i32At(252, 0x764);
    h.i32At(256, 140).i32At(260, 1800).i32At(264, 10).i32At(268, 1680);
    h.text(u"Alte Karte");
    for (int k = 1; k < 29; ++k) {
        h.text(u"");
    }
    return h.bytes();
}

TEST_F(DzmFileTest, ConvertedOldVersionIsSavedAsVersion13OnRequest) {
    writeFileBytes(folder / "v10.dzm", version10File());
    // Right declines the save offered for a converted file. The load still succeeds, and the file
    // keeps its old bytes.
    dialogs.addAnswer(MessageButton::Right);  // "Abbruch": keep the old file
    ASSERT_EQ(LoadFromFile(loaded, path("v10.dzm"), LoadMode::Full, dialogs), LoadResult::Succeeded);
    EXPECT_EQ(readFileBytes(folder / "v10.dzm"), version10File());
    ASSERT_EQ(dialogs.asked().size(), 1u);
    const auto& q = dialogs.asked()[0];
    EXPECT_NE(q.text.find(path("v10.dzm")), std::string::npos) << "names the full file name: " << q.text;
    EXPECT_EQ(q.captionId, 101);
    EXPECT_EQ(q.leftId, 843);
    EXPECT_EQ(q.rightId, 403);
    EXPECT_EQ(loaded.GetSoundCard(), "Alte Karte");
    // Both maxima read 97, the only field of the file set to 97, so the conversion fills MaxLeqK
    // from the same stored value.
    EXPECT_EQ(loaded.GetMaxLEQ(), 97);
    EXPECT_EQ(loaded.GetMaxLeqK(), 97);

    // Left saves: the file is rewritten with the loaded record's version-13 image.
    dialogs.addAnswer(MessageButton::Left);  // "Speichern"
    ASSERT_EQ(LoadFromFile(loaded, path("v10.dzm"), LoadMode::Full, dialogs), LoadResult::Succeeded);
    const ByteVector rewritten = readFileBytes(folder / "v10.dzm");
    EXPECT_EQ(rewritten, imageOf(loaded));
    EXPECT_EQ(ByteReader(rewritten).i32At(0), 13);

    // Header-only loads of an old file ask nothing.
    writeFileBytes(folder / "v10b.dzm", version10File());
    EXPECT_EQ(LoadFromFile(loaded, path("v10b.dzm"), LoadMode::Header, dialogs), LoadResult::Succeeded);
    EXPECT_EQ(loaded.GetStatus(), RecordStatus::Header);
    EXPECT_EQ(dialogs.asked().size(), 2u);
}

// A converted encrypted file is saved encrypted again, as the signature shows. Reading it back
// needs the same password and yields a current-version record.
TEST_F(DzmFileTest, EncryptedOldVersionStaysEncryptedWhenConverted) {
    const ByteVector old = version10File();
    Result<Bytes> encrypted = encryptFileImage(Bytes(old.begin(), old.end()), "geheim");
    ASSERT_TRUE(encrypted.ok());
    writeFileBytes(folder / "v10.dzm", encrypted.value());
    dialogs.addPassword("geheim");
    dialogs.addAnswer(MessageButton::Left);  // "Speichern"
    ASSERT_EQ(LoadFromFile(loaded, path("v10.dzm"), LoadMode::Full, dialogs), LoadResult::Succeeded);
    const ByteVector rewritten = readFileBytes(folder / "v10.dzm");
    EXPECT_EQ(ByteReader(rewritten).i32At(0), kEncryptedSignature);
    dialogs.addPassword("geheim");
    EXPECT_EQ(LoadFromFile(saved, path("v10.dzm"), LoadMode::Full, dialogs), LoadResult::Succeeded);
    EXPECT_EQ(saved.GetSoundCard(), "Alte Karte");
    EXPECT_TRUE(saved.IsCurrentVersion());
}

TEST_F(DzmFileTest, TextsOfAnyLengthSurviveAndLoseOuterBlanks) {
    const std::string long1250(1250, 'x');
    const std::string long3000 = "Anfang " + std::string(2990, 'y') + " Ende";
    saved.SetHinweisText(long3000);
    saved.SetPAText(long1250);
    // Leading and trailing characters of code 32 or below, here spaces, CR, LF and tab, are
    // dropped on load, while the blanks inside texts stay.
    saved.SetORT("  \r\n Leipzig \t\r\n");
    saved.SetVeranstaltung(
        "\xE2\x80\x83"
        "Fest");  // an em space is no blank of code <= 32
    ASSERT_TRUE(SaveToFile(saved, path("lang.dzm"), "").ok());
    ASSERT_EQ(LoadFromFile(loaded, path("lang.dzm"), LoadMode::Full, dialogs), LoadResult::Succeeded);
    EXPECT_EQ(loaded.GetHinweisText(), long3000);
    EXPECT_EQ(loaded.GetPAText(), long1250);
    EXPECT_EQ(loaded.GetORT(), "Leipzig");
    EXPECT_EQ(loaded.GetVeranstaltung(),
              "\xE2\x80\x83"
              "Fest");
    // The sound card text comes after the long texts, so reading it intact shows their stored
    // lengths were honoured rather than capped.
    EXPECT_EQ(loaded.GetSoundCard(), saved.GetSoundCard()) << "texts after the long ones are read in place";
}

TEST_F(DzmFileTest, FailedSaveReportsFailureAndKeepsTheOldFile) {
    fill(saved);
    ASSERT_TRUE(SaveToFile(saved, path("m.dzm"), "").ok());
    const ByteVector before = readFileBytes(folder / "m.dzm");

    // A save into a missing folder and a save onto a folder path must both report failure.
    EXPECT_FALSE(SaveToFile(saved, path("fehlt/m.dzm"), "").ok());
    EXPECT_FALSE(SaveToFile(saved, folder.path().string(), "").ok()) << "a folder is no file";

    // With the folder made read-only, a non-root save must fail with a message and leave the old
    // file's bytes as they were. The permissions are restored before any check, so later steps can
    // use the folder.
    if (::geteuid() != 0) {  // permissions do not hold back root
        ::chmod(folder.path().c_str(), 0555);
        saved.SetVeranstaltung("geändert");
        const Status s = SaveToFile(saved, path("m.dzm"), "");
        ::chmod(folder.path().c_str(), 0755);
        EXPECT_FALSE(s.ok());
        EXPECT_FALSE(s.ok() ? false : s.error().empty());
        EXPECT_EQ(readFileBytes(folder / "m.dzm"), before);
    }
    // After the failed saves only m.dzm may be left in the folder.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder.path())) {
        ++entries;
    }
    EXPECT_EQ(entries, 1u) << "no temporary file is left behind";
}

TEST_F(DzmFileTest, ReadOnlyFileIsReplaced) {
    fill(saved);
    ASSERT_TRUE(SaveToFile(saved, path("m.dzm"), "").ok());
    ::chmod(path("m.dzm").c_str(), 0444);
    saved.SetVeranstaltung("Nachtrag");
    ASSERT_TRUE(SaveToFile(saved, path("m.dzm"), "").ok());
    EXPECT_EQ(readFileBytes(folder / "m.dzm"), imageOf(saved));
}

}  // namespace
}  // namespace dezimo::test
