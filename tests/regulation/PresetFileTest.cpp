/*
 * Checks how preset files are read and written through loadPresetFile and savePresetFile, with one
 * cipher made from the default pass phrase for the enciphered ".dzl" files and plain INI text for
 * ".dup" files. Each test works in its own temporary home, with a fixed Central European time zone
 * so that a file's modification time turns into a known local lastModDate. The cases cover
 * defaults for absent keys, number syntax, the editor's ranges, text encodings, size limits and
 * the built-in DIN preset as fallback. They also compare the shipped standard presets with their
 * plain sources and with what the maintainer tool writes.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <time.h>

#include <cstdlib>
#include <limits>
#include <optional>
#include <random>

#include "PresetPrinter.h"
#include "regulation/PresetCipher.h"
#include "regulation/PresetFile.h"
#include "regulation/PresetText.h"
#include "settings/DezimoSettings.h"
#include "settings/TemporaryHome.h"
#include "tests/fuzz/FuzzReplay.h"
#include "tests/fuzz/PresetFuzzTarget.h"

namespace dezimo {
namespace {

using test::readFile;
using test::TemporaryHome;
using test::writeFile;

// The repository's presets folder: the shipped .dzl files, with their plain INI sources in the
// "source" subfolder.
const std::filesystem::path kPresetFolder = std::filesystem::path(DEZIMO_SOURCE_DIR) / "presets";

class PresetFileTest : public ::testing::Test {
protected:
    // value() makes the fixture depend on the default pass phrase giving a usable cipher; tryLoad
    // and load hand this cipher to every read.
    PresetFileTest() : m_cipher(PresetCipher::create(kDefaultPresetPassPhrase).value()) {
        // Local time of Central Europe, spelt out so that no time zone database is needed.
        m_home.setVariable("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
        ::tzset();
    }
    ~PresetFileTest() override { ::tzset(); }

    // The fixture, and so the temporary home, is made anew for each test, so every test starts
    // with an empty folder.
    std::filesystem::path path(const char* name) const { return m_home.root() / name; }
    Result<TDZPreset> tryLoad(const std::filesystem::path& file) const {
        return loadPresetFile(file, &m_cipher);
    }
    // A file that must read as a preset.
    TDZPreset load(const std::filesystem::path& file) const {
        Result<TDZPreset> p = tryLoad(file);
        // On failure the reason is recorded and a default-constructed preset comes back, so the
        // test goes on to report its comparison as well.
        EXPECT_TRUE(p.ok()) << file << ": " << p.error();
        return p ? p.value() : TDZPreset{};
    }

    // Sets the modification time to 2024-07-01 10:00:00.250 UTC, 12:00:00.250 in summer time.
    static void setKnownModificationTime(const std::filesystem::path& file) {
        // Both the access time and the modification time get the same instant; flag 0 follows a
        // symbolic link.
        const timespec times[2] = {{1719828000, 250'000'000}, {1719828000, 250'000'000}};
        ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    }
    // The same instant as a local summer-time TDateTime, which is what loading stores as
    // lastModDate.
    static TDateTime knownModificationTimeLocal() { return encodeDateTime({2024, 7, 1, 12, 0, 0, 250}); }

    TemporaryHome m_home;
    PresetCipher m_cipher;
};

// Pins every value of dinPreset that the other tests count on: slot 0 is the Leq, slot 1 the short
// Leq, slot 2 the peak with kind 2.
TEST_F(PresetFileTest, TheBuiltInPresetIsDin15905) {
    const TDZPreset din = dinPreset();
    const struct {
        int art, filter, dauer;
        double gelb, rot;
        int status;
    } expected[3] = {{1, 1, 1800, 95.0, 99.0, 2}, {1, 1, 10, 95.0, 99.0, 1}, {2, 2, 2, 130.0, 135.0, 2}};
    for (int s = 0; s < 3; ++s) {
        const TPresetMessung& m = din.messungen[static_cast<std::size_t>(s)];
        EXPECT_EQ(m.ART, expected[s].art) << s;
        EXPECT_EQ(m.Filter, expected[s].filter) << s;
        EXPECT_EQ(m.Dauer, expected[s].dauer) << s;
        EXPECT_EQ(m.Gelb, expected[s].gelb) << s;
        EXPECT_EQ(m.Rot, expected[s].rot) << s;
        EXPECT_EQ(m.Status, expected[s].status) << s;
    }
    EXPECT_EQ(din.vor, "DIN 15905-5");
    EXPECT_EQ(din.InfoD, "Deutschland (DIN15905-5)");
    EXPECT_EQ(din.InfoE, "Germany (DIN15905-5)");
    EXPECT_TRUE(din.linkLeqK && din.kalAb && din.offCheck && din.checkH);
    EXPECT_FALSE(din.endDirect || din.isUser);
    EXPECT_EQ(din.leqColorMode, 1);
    EXPECT_EQ(din.naKoS, 0);
    EXPECT_EQ(din.lastModDate, 44743.0);  // 2022-07-01 00:00
    EXPECT_EQ(din.fn, "");
}

// A user file with a single key: every absent value comes from dinPreset, except the texts, which
// take their own defaults ("DIN15905-5" without a space and the placeholder Info texts); fn
// becomes the path and lastModDate the file's modification time.
TEST_F(PresetFileTest, UserPresetWithOnlyTheLeqLimitTakesEverythingElseFromTheDefaults) {
    const auto file = path("Nur Limit.dup");
    writeFile(file, "[Messung 1]\nRot=100\n");
    setKnownModificationTime(file);

    TDZPreset expected = dinPreset();
    expected.messungen[0].Rot = 100;
    expected.vor = "DIN15905-5";
    expected.InfoD = "Deutsche Info";
    expected.InfoE = "Information in English Language";
    expected.fn = file.string();
    expected.lastModDate = knownModificationTimeLocal();
    EXPECT_EQ(load(file), expected);
}

// Reading keeps EndDirect=1 only where Nach=0; writing does the same after a caller forces
// endDirect on, so the saved EndDirect is "1" only when offCheck is off.
TEST_F(PresetFileTest, NoEndWindowOnlyWithoutTheFunctionTestAfterTheMeasurement) {
    const struct {
        const char* nach;
        const char* endDirect;
        bool expected;
    } cases[] = {{"1", "1", false}, {"0", "1", true}, {"0", "0", false}, {"1", "0", false}};
    for (const auto& c : cases) {
        const auto file = path("end.dup");
        writeFile(file, std::string("[Kalibrierung]\nNach=") + c.nach + "\n[Ende]\nEndDirect=" + c.endDirect +
                            "\n");
        TDZPreset p = load(file);
        EXPECT_EQ(p.endDirect, c.expected) << c.nach << c.endDirect;

        p.endDirect = true;  // as a caller might set it regardless of the function test
        ASSERT_TRUE(savePresetFile(file, p).ok());
        EXPECT_EQ(IniDocument::parse(readFile(file)).value("Ende", "EndDirect"), p.offCheck ? "0" : "1");
    }
}

// A comma counts as the decimal point, and a leading plus and surrounding spaces are allowed. A
// thousands separator, an exponent, nan, inf and an empty value refuse the whole file rather than
// taking a default. The second loop refuses a letter in Status, a fraction in Dauer and Nach=2.
TEST_F(PresetFileTest, NumbersWithPointOrCommaAreReadAndOtherTextRefusesTheFile) {
    const struct {
        const char* text;
        std::optional<double> expectedRot;  // nothing: the file is no preset
    } cases[] = {
        {"100.5", 100.5}, {"100,5", 100.5}, {"+101", 101.0}, {" 98,25 ", 98.25}, {"1.000,5", {}},
        {"abc", {}},      {"", {}},         {"1e3", {}},     {"nan", {}},        {"inf", {}},
    };
    for (const auto& c : cases) {
        const auto file = path("n.dup");
        writeFile(file, std::string("[Messung 1]\nRot=") + c.text + "\n");
        const Result<TDZPreset> p = tryLoad(file);
        ASSERT_EQ(p.ok(), c.expectedRot.has_value()) << c.text;
        if (p) {
            EXPECT_EQ(p.value().messungen[0].Rot, *c.expectedRot) << c.text;
        } else {
            // The reason names the section and key, so a user can find the bad line.
            EXPECT_NE(p.error().find("[Messung 1] Rot is not a number"), std::string::npos) << p.error();
        }
    }
    for (const char* line :
         {"[Messung 1]\nStatus=x1\n", "[Messung 1]\nDauer=900.5\n", "[Kalibrierung]\nNach=2\n"}) {
        writeFile(path("n.dup"), line);
        EXPECT_FALSE(tryLoad(path("n.dup")).ok()) << line;
    }
}

// Every value is held to the ranges of the preset editor; a value outside them refuses the file
// with a reason that names the value, so that no measurement runs with it.
TEST_F(PresetFileTest, ValuesOutsideTheEditorsRangesRefuseTheFile) {
    // 2147483648 does not fit an int and fails as "not a whole number" before any range check,
    // while the two int extremes parse and then fail on their range. LastModDate 2958465,5 is
    // accepted and 2958466 refused, so the date bound lies between them.
    const struct {
        const char* ini;
        const char* reason;  // empty: a sound preset
    } cases[] = {
        {"[Messung 1]\nDauer=0\n", "LEQ slot: the duration 0 s"},
        {"[Messung 1]\nDauer=2147483647\n", "LEQ slot: the duration 2147483647 s"},
        {"[Messung 1]\nDauer=-2147483648\n", "LEQ slot: the duration -2147483648 s"},
        {"[Messung 1]\nDauer=2147483648\n", "[Messung 1] Dauer is not a whole number"},
        {"[Messung 1]\nDauer=3\n", "LEQ slot: the duration 3 s"},
        {"[Messung 1]\nDauer=-2\n", ""},
        {"[Messung 1]\nDauer=7200\n", ""},
        {"[Messung 1]\nDauer=-7200\n", ""},
        {"[Messung 1]\nDauer=86400\n", "LEQ slot: the duration 86400 s"},
        {"[Messung 2]\nDauer=0\n", "LEQ_K slot: the duration 0 s"},
        {"[Messung 2]\nDauer=-2147483648\n", "LEQ_K slot: the duration -2147483648 s"},
        {"[Messung 2]\nDauer=1800\n", ""},
        {"[Messung 3]\nDauer=100\n", "PEAK slot: the time weighting code 100"},
        {"[Messung 3]\nDauer=48000\n", ""},
        {"[Messung 3]\nDauer=-6000\n", ""},
        {"[Messung 3]\nDauer=-2\n", "PEAK slot: the time weighting code -2"},
        {"[Messung 2]\nFilter=3\n", "LEQ_K slot: the weighting 3"},
        {"[Messung 1]\nRot=170\nGelb=30\n", ""},
        {"[Messung 1]\nRot=170.01\n", "LEQ slot: the limit 170.01 dB"},
        {"[Messung 3]\nGelb=29,9\n", "PEAK slot: the warning level 29.9 dB"},
        {"[Messung 1]\nRot=-3\n", "LEQ slot: the limit -3 dB"},
        {"[Messung 2]\nStatus=3\n", "LEQ_K slot: the status 3"},
        {"[Messung 1]\nART=2\n", "LEQ slot: the kind (ART) 2"},
        {"[Nachkomma]\nStellen=3\n", "decimals 3"},
        {"[Leq]\nColorMode=0\n", "colour mode 0"},
        {"[Info]\nLastModDate=2958466\n", "date of the last change"},
        {"[Info]\nLastModDate=2958465,5\n", ""},
    };
    for (const auto& c : cases) {
        writeFile(path("r.dup"), c.ini);
        const Result<TDZPreset> p = tryLoad(path("r.dup"));
        // An empty reason marks a case that must load.
        if (*c.reason == '\0') {
            EXPECT_TRUE(p.ok()) << c.ini << p.error();
            continue;
        }
        ASSERT_FALSE(p.ok()) << c.ini;
        EXPECT_NE(p.error().find(c.reason), std::string::npos) << c.ini << " -> " << p.error();
        // Every reason also names the file, so a refusal in a folder of presets points to its
        // file.
        EXPECT_NE(p.error().find("r.dup"), std::string::npos) << p.error();
    }
}

// The file written over starts as UTF-16 LE with a BOM, a foreign Comment key and Rot=1. Saving
// keeps the foreign key and the encoding, replaces Rot and adds [User] Preset=1. Reading back
// gives p, except that the line break in InfoE comes back as two spaces.
TEST_F(PresetFileTest, SavingKeepsForeignKeysAndTheByteOrderMarkAndReadsBackEqual) {
    TDZPreset p = dinPreset();
    p.messungen[1] = {1, kFilterC, 900, 115.0, 118.5, kStatusMonitored};
    p.InfoD = "Frankreich Dekret 2017-1244 – Prüfung";
    p.InfoE = "France\r\ndecree";  // a line break cannot survive in one INI line
    p.naKoS = 1;
    p.lastModDate = 46000.75;
    p.offCheck = false;
    p.endDirect = true;
    p.isUser = true;

    const auto file = path("fr.dup");
    writeFile(file, encodePresetText("[Info]\nComment=keep me\n[Messung 1]\nRot=1\n",
                                     PresetTextEncoding::Utf16LeWithBom));
    ASSERT_TRUE(savePresetFile(file, p).ok());

    const std::string bytes = readFile(file);
    // The UTF-16 LE byte order mark, then the '[' of the first section as two bytes.
    EXPECT_TRUE(bytes.starts_with(std::string_view("\xFF\xFE[\0", 4)));
    const IniDocument ini = IniDocument::parse(decodePresetText(bytes).utf8);
    EXPECT_EQ(ini.value("Info", "Comment"), "keep me");
    EXPECT_EQ(ini.value("User", "Preset"), "1");

    TDZPreset expected = p;
    expected.fn = file.string();
    expected.InfoE = "France  decree";
    EXPECT_EQ(load(file), expected);
}

// Numbers are written without an exponent, which the reader does not take. The longest fixed
// forms (the largest double, the smallest subnormal) lie outside every range, so such a preset
// is refused whole and nothing is written; a value in range with a long binary fraction reads
// back equal.
TEST_F(PresetFileTest, ExtremeNumbersAreRefusedAndInRangeNumbersReadBackEqual) {
    // Each extreme value is refused before anything is written, which the exists check proves: not
    // even an empty file is left behind.
    const auto file = path("extreme.dup");
    for (const double value : {std::numeric_limits<double>::max(), -1e81,
                               std::numeric_limits<double>::denorm_min(), -2.2250738585072014e-308}) {
        TDZPreset p = dinPreset();
        p.messungen[0].Rot = value;
        p.isUser = true;
        EXPECT_FALSE(savePresetFile(file, p).ok()) << value;
        EXPECT_FALSE(std::filesystem::exists(file)) << value;
    }
    TDZPreset p = dinPreset();
    // 99.1 and 85.3 have no exact binary form, so an exact match shows that saving writes enough
    // digits to read back the same double.
    p.messungen[0].Rot = 99.1;
    p.messungen[2].Gelb = 85.3;
    p.isUser = true;
    ASSERT_TRUE(savePresetFile(file, p).ok());
    p.fn = file.string();
    EXPECT_EQ(load(file), p);
}

// The exponential time weightings of IEC 61672-1 read back from a user preset file, and the
// shipped Swiss regulations measure LAFmax with F.
TEST_F(PresetFileTest, ExponentialTimeWeightingsReadBack) {
    const auto file = path("iec.dup");
    // Each IEC 61672-1 time weighting code in the peak slot survives a save and a load unchanged.
    for (const int code : {kTimeWeightingIecFast, kTimeWeightingIecSlow, kTimeWeightingIecImpulse}) {
        SCOPED_TRACE(code);
        TDZPreset p = dinPreset();
        p.messungen[2] = {2, kFilterA, code, 120.0, 125.0, kStatusMonitored};
        p.isUser = true;
        ASSERT_TRUE(savePresetFile(file, p).ok());
        p.fn = file.string();
        EXPECT_EQ(load(file), p);
    }
    for (const char* name :
         {"CH_V-NISSG_2019_093.dzl", "CH_V-NISSG_2019_096.dzl", "CH_V-NISSG_2019_100.dzl"}) {
        SCOPED_TRACE(name);
        // The three Swiss presets are enciphered shipped files, read with the fixture's cipher.
        const TPresetMessung peak = load(kPresetFolder / name).messungen[2];
        EXPECT_EQ(peak.Dauer, kTimeWeightingIecFast);
        EXPECT_EQ(peak.Filter, kFilterA);
        EXPECT_EQ(peak.Rot, 125.0);
    }
}

TEST_F(PresetFileTest, EightBitAndUtf16TextsAreRead) {
    // Text without a BOM that is not valid UTF-8 is read as Windows-1252 and turned into UTF-8.
    writeFile(path("cp.dup"),
              "[Info]\nInfoD=K\xF6ln \x80 Stra\xDF"
              "e\n");  // Windows-1252
    EXPECT_EQ(load(path("cp.dup")).InfoD, "Köln € Straße");

    // UTF-16 BE with a BOM, including a character that needs a surrogate pair.
    writeFile(path("be.dup"),
              encodePresetText("[Info]\nInfoE=Zürich 🎵\n", PresetTextEncoding::Utf16BeWithBom));
    EXPECT_EQ(load(path("be.dup")).InfoE, "Zürich 🎵");
}

// load expects success, so a wrong extension, a missing file or a folder gives dinPreset with no
// error at all, unlike the damaged files of the next test.
TEST_F(PresetFileTest, MissingFileOrOtherExtensionGivesTheBuiltInPreset) {
    writeFile(path("x.txt"), "[Messung 1]\nRot=50\n");
    EXPECT_EQ(load(path("x.txt")), dinPreset());
    EXPECT_EQ(load(path("missing.dup")), dinPreset());
    EXPECT_EQ(load(path("missing.dzl")), dinPreset());
    std::filesystem::create_directory(path("folder.dup"));
    EXPECT_EQ(load(path("folder.dup")), dinPreset());

    // The extension is compared without regard to case: "UPPER.DUP" is read as a user preset file.
    writeFile(path("UPPER.DUP"), "[Messung 1]\nRot=50\n");  // the extension in any case
    EXPECT_EQ(load(path("UPPER.DUP")).messungen[0].Rot, 50.0);
}

// Files that are no preset are refused with the reason, never read as a preset of made-up values
// (named "Information in English Language" with the default limits).
TEST_F(PresetFileTest, DamagedEmptyBinaryOrHugeFilesAreNoPresets) {
    const std::string ini = "[Messung 1]\nRot=100\n[Info]\nInfoD=Echt\nLastModDate=46000\n";
    // The same INI text enciphered under the right key; it must load at the end, which shows that
    // the refusals come from the bytes and not from the text.
    const std::string good = m_cipher.encipher(ini);
    // A fixed seed gives the same noise on each run.
    std::mt19937 random(7);
    std::string noise(700, '\0');
    for (char& c : noise) {
        c = static_cast<char>(random());
    }
    const struct {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"other-key.dzl", PresetCipher::create("abcde").value().encipher(ini), "not the text of a preset"},
        {"plain-text.dzl", ini, "not the text of a preset"},  // not enciphered at all
        {"noise.dzl", noise, "not the text of a preset"},
        {"empty.dzl", "", "holds no value of a preset"},
        {"noise.dup", noise, "not the text of a preset"},
        {"zeros.dup", std::string(4096, '\0'), "not the text of a preset"},
        {"empty.dup", "", "holds no value of a preset"},
        {"comments.dup", "; nothing but a comment\n\n", "holds no value of a preset"},
        {"foreign.dup", "[Fenster]\nBreite=640\n", "holds no value of a preset"},
        {"huge.dup", "[Messung 1]\nRot=100\n" + std::string(2 << 20, ';'), "larger than any preset"},
        {"just-too-large.dup", std::string(kMaxPresetFileBytes + 1, '\n'), "larger than any preset"},
    };
    for (const auto& c : cases) {
        const auto file = path(c.name);
        writeFile(file, c.bytes);
        const Result<TDZPreset> p = tryLoad(file);
        ASSERT_FALSE(p.ok()) << c.name;
        EXPECT_NE(p.error().find(c.reason), std::string::npos) << c.name << ": " << p.error();
    }

    // The largest file read and a standard preset without a usable cipher.
    writeFile(path("largest.dup"), ini + std::string(kMaxPresetFileBytes - ini.size(), '\n'));
    EXPECT_TRUE(tryLoad(path("largest.dup")).ok());
    writeFile(path("good.dzl"), good);
    EXPECT_EQ(load(path("good.dzl")).messungen[0].Rot, 100.0);
    // Without a cipher even a correctly enciphered .dzl is refused rather than read as plain text.
    EXPECT_FALSE(loadPresetFile(path("good.dzl"), nullptr).ok());
}

TEST(PresetFuzzInputs, CorpusAndCrashInputsReadCleanlyAndRoundTrip) {
    // Replays each stored fuzz input of the "preset" target through exercisePresetReader.
    fuzz::replayFuzzInputs("preset", &fuzz::exercisePresetReader);
}

// Every shipped standard preset is exactly its committed source, enciphered under the default
// pass phrase, so the sources regenerate them (cmake --build . --target update-presets).
TEST_F(PresetFileTest, ShippedStandardPresetsAreTheirSourcesEnciphered) {
    int count = 0;
    // Each source must have a .dzl of the same stem that deciphers to exactly its bytes, loads
    // equal to the preset parsed from it, and passes the stricter kShipped check.
    for (const auto& entry : std::filesystem::directory_iterator(kPresetFolder / "source")) {
        const std::filesystem::path dzl = kPresetFolder / (entry.path().stem().string() + ".dzl");
        ASSERT_TRUE(std::filesystem::exists(dzl)) << dzl;
        const std::string source = readFile(entry.path());
        EXPECT_EQ(m_cipher.decipher(readFile(dzl)), source) << dzl;

        TDZPreset expected = presetFromIni(IniDocument::parse(source)).value();
        expected.fn = dzl.string();
        EXPECT_EQ(load(dzl), expected);
        const Result<TDZPreset> shipped = loadPresetFile(dzl, &m_cipher, PresetIntegrity::kShipped);
        EXPECT_TRUE(shipped.ok()) << shipped.error();
        // A shipped preset must carry both Info texts and not the placeholder German default.
        EXPECT_FALSE(expected.InfoD.empty() || expected.InfoE.empty() || expected.InfoD == "Deutsche Info");
        ++count;
    }
    // A source added or removed without updating this count fails here.
    EXPECT_EQ(count, 7);
}

// Runs the maintainer tool on a complete source, with both paths in single quotes, and reads its
// output with the program's own reader.
TEST_F(PresetFileTest, TheMaintainerToolWritesWhatTheProgramReads) {
    const auto source = path("src.ini");
    const std::string text =
        "[Messung 1]\nART=1\nFilter=1\nDauer=-900\nGelb=99,5\nRot=102\nStatus=2\n"
        "[Messung 2]\nART=1\nFilter=2\nDauer=900\nGelb=115\nRot=118\nStatus=2\n"
        "[Messung 3]\nART=2\nFilter=2\nDauer=2\nGelb=130\nRot=135\nStatus=0\n"
        "[Info]\nVorschrift=Test\nInfoD=Prüfvorgabe\nInfoE=Test preset\nLastModDate=46000.5\n";
    writeFile(source, text);
    const auto dzl = path("out.dzl");
    const std::string command =
        std::string(MAKE_DZL_PATH) + " '" + source.string() + "' '" + dzl.string() + "' > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);

    const TDZPreset p = load(dzl);
    EXPECT_EQ(p.messungen[0].Dauer, -900);
    EXPECT_EQ(p.messungen[0].Gelb, 99.5);
    EXPECT_EQ(p.messungen[1].Filter, kFilterC);
    EXPECT_EQ(p.messungen[1].Rot, 118.0);
    EXPECT_EQ(p.messungen[2].Status, kStatusOff);
    EXPECT_EQ(p.InfoD, "Prüfvorgabe");
    EXPECT_EQ(p.lastModDate, 46000.5);
    // The output does not begin with the plain key, and the next check finds no plain text in it
    // at all.
    EXPECT_NE(readFile(dzl).find("Rot="), 0u);
    EXPECT_EQ(readFile(dzl).find("Prüf"), std::string::npos);  // enciphered, not plain

    // Under another pass phrase the program cannot read it; an incomplete source and one with a
    // value outside its range are refused.
    const std::string other = std::string(MAKE_DZL_PATH) + " --pass-phrase Other '" + source.string() +
                              "' '" + dzl.string() + "' > /dev/null";
    // The tool accepts another pass phrase, but the program, holding the default one, refuses the
    // result.
    ASSERT_EQ(std::system(other.c_str()), 0);
    EXPECT_FALSE(tryLoad(dzl).ok());
    writeFile(source, "[Messung 1]\nRot=1\n");
    // Unlike the program's reader, which fills absent keys from defaults, the tool refuses a
    // source with only one key.
    EXPECT_NE(std::system((command + " 2> /dev/null").c_str()), 0);
    std::string outOfRange = text;
    // "Dauer=-900" is exactly 10 characters; the Leq duration 0 is outside its range, as in the
    // range table above.
    outOfRange.replace(outOfRange.find("Dauer=-900"), 10, "Dauer=0");
    writeFile(source, outOfRange);
    EXPECT_NE(std::system((command + " 2> /dev/null").c_str()), 0);
}

}  // namespace
}  // namespace dezimo
