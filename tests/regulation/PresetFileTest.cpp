#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <cstdlib>
#include <limits>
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

const std::filesystem::path kPresetFolder = std::filesystem::path(DEZIMO_SOURCE_DIR) / "presets";

class PresetFileTest : public ::testing::Test {
protected:
    PresetFileTest() : m_cipher(PresetCipher::create(kDefaultPresetPassPhrase).value()) {
        // Local time of Central Europe, spelt out so that no time zone database is needed.
        m_home.setVariable("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
        ::tzset();
    }
    ~PresetFileTest() override { ::tzset(); }

    std::filesystem::path path(const char* name) const { return m_home.root() / name; }
    TDZPreset load(const std::filesystem::path& file) const { return loadPresetFile(file, &m_cipher); }

    // Sets the modification time to 2024-07-01 10:00:00.250 UTC, 12:00:00.250 in summer time.
    static void setKnownModificationTime(const std::filesystem::path& file) {
        const timespec times[2] = {{1719828000, 250'000'000}, {1719828000, 250'000'000}};
        ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    }
    static TDateTime knownModificationTimeLocal() { return encodeDateTime({2024, 7, 1, 12, 0, 0, 250}); }

    // What a file that yields no usable key reads as.
    static TDZPreset fileDefaults(const std::filesystem::path& file) {
        TDZPreset p = presetFromIni(IniDocument{});
        p.fn = file.string();
        p.lastModDate = knownModificationTimeLocal();
        return p;
    }

    TemporaryHome m_home;
    PresetCipher m_cipher;
};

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

TEST_F(PresetFileTest, NoEndWindowOnlyWithoutTheFunctionTestAfterTheMeasurement) {
    const struct {
        const char* nach;
        const char* endDirect;
        bool expected;
    } cases[] = {{"1", "1", false}, {"0", "1", true}, {"0", "0", false}, {"1", "0", false}};
    for (const auto& c : cases) {
        const auto file = path("end.dup");
        writeFile(file, std::string("[Kalibrierung]\nNach=") + c.nach + "\n[Ende]\nEndDirect=" + c.endDirect + "\n");
        TDZPreset p = load(file);
        EXPECT_EQ(p.endDirect, c.expected) << c.nach << c.endDirect;

        p.endDirect = true;  // as a caller might set it regardless of the function test
        ASSERT_TRUE(savePresetFile(file, p).ok());
        EXPECT_EQ(IniDocument::parse(readFile(file)).value("Ende", "EndDirect"), p.offCheck ? "0" : "1");
    }
}

TEST_F(PresetFileTest, NumbersWithPointOrCommaAreReadAndInvalidOnesTakeTheDefault) {
    const struct {
        const char* text;
        double expectedRot;
    } cases[] = {
        {"100.5", 100.5}, {"100,5", 100.5}, {"-3", -3.0}, {"101", 101.0}, {" 98,25 ", 98.25},
        {"1.000,5", 99.0}, {"abc", 99.0}, {"", 99.0}, {"1e3", 99.0}, {"nan", 99.0}, {"inf", 99.0},
    };
    for (const auto& c : cases) {
        const auto file = path("n.dup");
        writeFile(file, std::string("[Messung 1]\nRot=") + c.text + "\nStatus=x1\nDauer=900.5\n");
        const TDZPreset p = load(file);
        EXPECT_EQ(p.messungen[0].Rot, c.expectedRot) << c.text;
        EXPECT_EQ(p.messungen[0].Status, 2);    // not an integer: default
        EXPECT_EQ(p.messungen[0].Dauer, 1800);  // not an integer: default
    }
}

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
    writeFile(file, encodePresetText("[Info]\nComment=keep me\n[Messung 1]\nRot=1\n", PresetTextEncoding::Utf16LeWithBom));
    ASSERT_TRUE(savePresetFile(file, p).ok());

    const std::string bytes = readFile(file);
    EXPECT_TRUE(bytes.starts_with(std::string_view("\xFF\xFE[\0", 4)));
    const IniDocument ini = IniDocument::parse(decodePresetText(bytes).utf8);
    EXPECT_EQ(ini.value("Info", "Comment"), "keep me");
    EXPECT_EQ(ini.value("User", "Preset"), "1");

    TDZPreset expected = p;
    expected.fn = file.string();
    expected.InfoE = "France  decree";
    EXPECT_EQ(load(file), expected);
}

// Numbers are written without an exponent, which the reader does not take: the longest fixed
// forms, of the largest double and of the smallest subnormal, must be written whole.
TEST_F(PresetFileTest, ExtremeNumbersAreWrittenWholeAndReadBackEqual) {
    for (const double value : {std::numeric_limits<double>::max(), -1e81,
                               std::numeric_limits<double>::denorm_min(), -2.2250738585072014e-308, 0.1}) {
        TDZPreset p = dinPreset();
        p.messungen[0].Rot = value;
        p.messungen[2].Gelb = -value;
        p.isUser = true;
        const auto file = path("extreme.dup");
        ASSERT_TRUE(savePresetFile(file, p).ok());
        p.fn = file.string();
        EXPECT_EQ(load(file), p) << value;
    }
}

TEST_F(PresetFileTest, EightBitAndUtf16TextsAreRead) {
    writeFile(path("cp.dup"), "[Info]\nInfoD=K\xF6ln \x80 Stra\xDF" "e\n");  // Windows-1252
    EXPECT_EQ(load(path("cp.dup")).InfoD, "Köln € Straße");

    writeFile(path("be.dup"), encodePresetText("[Info]\nInfoE=Zürich 🎵\n", PresetTextEncoding::Utf16BeWithBom));
    EXPECT_EQ(load(path("be.dup")).InfoE, "Zürich 🎵");
}

TEST_F(PresetFileTest, MissingFileOrOtherExtensionGivesTheBuiltInPreset) {
    writeFile(path("x.txt"), "[Messung 1]\nRot=50\n");
    EXPECT_EQ(load(path("x.txt")), dinPreset());
    EXPECT_EQ(load(path("missing.dup")), dinPreset());
    EXPECT_EQ(load(path("missing.dzl")), dinPreset());
    std::filesystem::create_directory(path("folder.dup"));
    EXPECT_EQ(load(path("folder.dup")), dinPreset());

    writeFile(path("UPPER.DUP"), "[Messung 1]\nRot=50\n");  // the extension in any case
    EXPECT_EQ(load(path("UPPER.DUP")).messungen[0].Rot, 50.0);
}

TEST_F(PresetFileTest, DamagedOrWronglyKeyedFilesGiveTheDefaultsOfEveryKey) {
    const std::string ini = "[Messung 1]\nRot=100\n[Info]\nInfoD=Echt\nLastModDate=46000\n";
    const std::string good = m_cipher.encipher(ini);
    std::mt19937 random(7);
    std::string noise(700, '\0');
    for (char& c : noise) {
        c = static_cast<char>(random());
    }
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"other-key.dzl", PresetCipher::create("abcde").value().encipher(ini)},
        {"plain-text.dzl", ini},  // not enciphered at all
        {"noise.dzl", noise},
        {"empty.dzl", ""},
        {"noise.dup", noise},
        {"zeros.dup", std::string(4096, '\0')},
    };
    for (const auto& c : cases) {
        const auto file = path(c.name);
        writeFile(file, c.bytes);
        setKnownModificationTime(file);
        EXPECT_EQ(load(file), fileDefaults(file)) << c.name;
    }

    // A standard preset cut short loses only what was cut off.
    const auto cut = path("cut.dzl");
    writeFile(cut, good.substr(0, ini.find("[Info]") + 10));
    EXPECT_EQ(load(cut).messungen[0].Rot, 100.0);
    EXPECT_EQ(load(cut).InfoD, "Deutsche Info");

    // Without a usable cipher a standard preset reads as defaults too.
    writeFile(path("good.dzl"), good);
    setKnownModificationTime(path("good.dzl"));
    EXPECT_EQ(loadPresetFile(path("good.dzl"), nullptr), fileDefaults(path("good.dzl")));
}

TEST(PresetFuzzInputs, CorpusAndCrashInputsReadCleanlyAndRoundTrip) {
    fuzz::replayFuzzInputs("preset", &fuzz::exercisePresetReader);
}

// Every shipped standard preset is exactly its committed source, enciphered under the default
// pass phrase, so the sources regenerate them (cmake --build . --target update-presets).
TEST_F(PresetFileTest, ShippedStandardPresetsAreTheirSourcesEnciphered) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kPresetFolder / "source")) {
        const std::filesystem::path dzl = kPresetFolder / (entry.path().stem().string() + ".dzl");
        ASSERT_TRUE(std::filesystem::exists(dzl)) << dzl;
        const std::string source = readFile(entry.path());
        EXPECT_EQ(m_cipher.decipher(readFile(dzl)), source) << dzl;

        TDZPreset expected = presetFromIni(IniDocument::parse(source));
        expected.fn = dzl.string();
        EXPECT_EQ(load(dzl), expected);
        EXPECT_FALSE(expected.InfoD.empty() || expected.InfoE.empty() || expected.InfoD == "Deutsche Info");
        ++count;
    }
    EXPECT_EQ(count, 7);
}

TEST_F(PresetFileTest, TheMaintainerToolWritesWhatTheProgramReads) {
    const auto source = path("src.ini");
    writeFile(source,
              "[Messung 1]\nART=1\nFilter=1\nDauer=-900\nGelb=99,5\nRot=102\nStatus=2\n"
              "[Messung 2]\nART=1\nFilter=2\nDauer=900\nGelb=115\nRot=118\nStatus=2\n"
              "[Messung 3]\nART=2\nFilter=2\nDauer=2\nGelb=130\nRot=135\nStatus=0\n"
              "[Info]\nVorschrift=Test\nInfoD=Prüfvorgabe\nInfoE=Test preset\nLastModDate=46000.5\n");
    const auto dzl = path("out.dzl");
    const std::string command = std::string(MAKE_DZL_PATH) + " '" + source.string() + "' '" + dzl.string() + "' > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);

    const TDZPreset p = load(dzl);
    EXPECT_EQ(p.messungen[0].Dauer, -900);
    EXPECT_EQ(p.messungen[0].Gelb, 99.5);
    EXPECT_EQ(p.messungen[1].Filter, kFilterC);
    EXPECT_EQ(p.messungen[1].Rot, 118.0);
    EXPECT_EQ(p.messungen[2].Status, kStatusOff);
    EXPECT_EQ(p.InfoD, "Prüfvorgabe");
    EXPECT_EQ(p.lastModDate, 46000.5);
    EXPECT_NE(readFile(dzl).find("Rot="), 0u);
    EXPECT_EQ(readFile(dzl).find("Prüf"), std::string::npos);  // enciphered, not plain

    // Under another pass phrase the program cannot read it; an incomplete source is refused.
    const std::string other = std::string(MAKE_DZL_PATH) + " --pass-phrase Other '" + source.string() + "' '" +
                              dzl.string() + "' > /dev/null";
    ASSERT_EQ(std::system(other.c_str()), 0);
    EXPECT_EQ(load(dzl).InfoD, "Deutsche Info");
    writeFile(source, "[Messung 1]\nRot=1\n");
    EXPECT_NE(std::system((command + " 2> /dev/null").c_str()), 0);
}

}  // namespace
}  // namespace dezimo
