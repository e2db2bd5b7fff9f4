/*
 * Checks TDZPresetHandler: the preset list it builds by scanning a standard folder and a user
 * folder, ids and the texts it answers for unknown ids or languages, slot labels, storing the
 * current and the user preset in a SettingsStore, and user preset files. Non-negative ids index
 * the scanned list; the tests use -1 for the current preset, -2 for the user preset and -3 for the
 * built-in one. A standard file is listed only when it matches the shipped file byte for byte, and
 * every refused file yields one warning naming the file and the reason. The fixture selects
 * German, because the list texts and some labels depend on the current language.
 */
#include <gtest/gtest.h>

#include <optional>
#include <sstream>

#include "PresetPrinter.h"
#include "regulation/PresetCipher.h"
#include "regulation/PresetStorage.h"
#include "regulation/TDZPresetHandler.h"
#include "settings/DezimoSettings.h"
#include "settings/SettingsLocation.h"
#include "settings/TemporaryHome.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

using test::readFile;
using test::TemporaryHome;
using test::writeFile;

class PresetHandlerTest : public ::testing::Test {
protected:
    PresetHandlerTest() { SetCurrentLang(kLangGerman); }

    // The standard folder lies in the temporary home; the user folder is wherever userPresetFolder
    // points, so writeUser and the handler use the same one.
    std::filesystem::path standardDir() const { return m_home.root() / "share/presets"; }
    std::filesystem::path userDir() const { return userPresetFolder(); }

    // A standard preset as shipped with the program, optionally with one byte changed.
    void copyShipped(const std::string& name, std::optional<std::size_t> flipAt = std::nullopt) const {
        // Reads the shipped file from the repository; flipAt inverts the lowest bit of one byte.
        std::string bytes = readFile(std::filesystem::path(DEZIMO_SOURCE_DIR) / "presets" / name);
        ASSERT_FALSE(bytes.empty()) << name;
        if (flipAt) {
            bytes[*flipAt] ^= 0x01;
        }
        writeFile(standardDir() / name, bytes);
    }
    void writeUser(const std::string& name, const std::string& infoD) const {
        // A smallest user file: InfoD names it, the regulation text is "V " plus that name, and
        // [User] Preset=1 marks it as a user preset.
        writeFile(userDir() / name,
                  "[Info]\nInfoD=" + infoD + "\nVorschrift=V " + infoD + "\n[User]\nPreset=1\n");
    }
    // The handler scans both folders when it is made.
    TDZPresetHandler handler() const { return {standardDir(), userDir(), kDefaultPresetPassPhrase}; }
    static std::vector<std::string> names(const TDZPresetHandler& h) {
        std::vector<std::string> result;
        // The names come in id order, so they also show the order of the list.
        for (int id = 0; id < h.GetPresetCount(); ++id) {
            result.push_back(h.GetPresetText(id, kLangGerman));
        }
        return result;
    }

    TemporaryHome m_home;
};

// The standard presets come first, then the user presets, each group in name order, with "M.DUP"
// between a and z whatever its case. A .dup in the standard folder and a .txt in the user folder
// are skipped without any warning. Ids 3 to 5 are the user presets, so id 4 is M.DUP.
TEST_F(PresetHandlerTest, ListsStandardPresetsFirstThenUserPresetsEachByName) {
    copyShipped("WHO_2022.dzl");
    copyShipped("BE_VLAREM_cat2.dzl");
    copyShipped("FR_decret_2017-1244.dzl");
    writeFile(standardDir() / "ignored.dup", "[Info]\nInfoD=x\n");  // wrong kind in the standard folder
    writeUser("z.dup", "User Z");
    writeUser("M.DUP", "User M");
    writeUser("a.dup", "User A");
    writeFile(userDir() / "notes.txt", "x");

    TDZPresetHandler h = handler();
    EXPECT_EQ(names(h), (std::vector<std::string>{
                            "Belgien Flandern VLAREM Kat. 2 (95 dB(A))", "Frankreich Dekret 2017-1244",
                            "WHO-Empfehlung 2022 (100 dB(A))", "User A", "User M", "User Z"}));
    EXPECT_EQ(h.GetPresetText(0, kLangEnglish), "Belgium Flanders VLAREM cat. 2 (95 dB(A))");
    EXPECT_EQ(h.GetPreset(4).fn, (userDir() / "M.DUP").string());
    EXPECT_TRUE(h.warnings().empty());

    std::filesystem::remove_all(standardDir());
    // ScanForData returns true here because the list is not empty; only the user presets are left.
    EXPECT_TRUE(h.ScanForData());
    EXPECT_EQ(names(h), (std::vector<std::string>{"User A", "User M", "User Z"}));
}

// A preset file that is no sound preset is not listed (never as a preset of made-up values), and
// the warnings say which file and why. A file of the standard folder must be exactly as shipped:
// a single flipped bit of an enciphered file can change a limit and still parse.
TEST_F(PresetHandlerTest, OnlySoundPresetFilesAreListedAndTheOthersNamedInWarnings) {
    // The loop copies WHO_2022 three times, so only the last copy, with byte 700 flipped, is there
    // at the scan. Extra.dzl is enciphered correctly but was never shipped and is refused by name.
    // The user files are empty, binary, over the size limit and out of range.
    copyShipped("CH_V-NISSG_2019_100.dzl");
    const struct {
        const char* file;  // in the standard folder when it ends in .dzl, else in the user folder
        std::optional<std::size_t> flipAt;
        const char* reason;
    } shippedCases[] = {
        {"WHO_2022.dzl", 0, "differs from the standard preset shipped"},
        {"WHO_2022.dzl", 350, "differs from the standard preset shipped"},
        {"WHO_2022.dzl", 700, "differs from the standard preset shipped"},
        {"BE_VLAREM_cat3.dzl", std::nullopt, ""},
    };
    for (const auto& c : shippedCases) {
        copyShipped(c.file, c.flipAt);
    }
    const auto cipher = PresetCipher::create(kDefaultPresetPassPhrase).value();
    writeFile(standardDir() / "Extra.dzl", cipher.encipher("[Info]\nInfoD=Nicht ausgeliefert\n"));
    writeUser("gut.dup", "Gut");
    writeFile(userDir() / "leer.dup", "");
    writeFile(userDir() / "binaer.dup", std::string("\x7f"
                                                    "ELF\x02\x01\x01\0\0\0",
                                                    10));
    writeFile(userDir() / "riesig.dup", "[Messung 1]\nRot=100\n" + std::string(2 << 20, ';'));
    writeFile(userDir() / "null.dup", "[Messung 1]\nDauer=0\n");

    TDZPresetHandler h = handler();
    EXPECT_EQ(names(h), (std::vector<std::string>{"Belgien Flandern VLAREM Kat. 3 (100 dB(A))",
                                                  "Schweiz V-NISSG 2019 (100 dB(A))", "Gut"}));
    const std::vector<std::string> warnings = h.warnings();
    const struct {
        const char* file;
        const char* reason;
    } expected[] = {
        {"Extra.dzl", "shipped no standard preset of that name"},
        {"WHO_2022.dzl", "differs from the standard preset shipped"},
        {"binaer.dup", "not the text of a preset"},
        {"leer.dup", "holds no value of a preset"},
        {"null.dup", "LEQ slot: the duration 0 s"},
        {"riesig.dup", "larger than any preset"},
    };
    // Exactly one warning for each refused file, in this order; the intact user file and both
    // unchanged standard files give none.
    ASSERT_EQ(warnings.size(), std::size(expected));
    for (std::size_t i = 0; i < warnings.size(); ++i) {
        EXPECT_NE(warnings[i].find(expected[i].file), std::string::npos) << warnings[i];
        EXPECT_NE(warnings[i].find(expected[i].reason), std::string::npos) << warnings[i];
    }

    // Each flipped bit of the shipped file is caught, wherever it lies.
    for (const auto& c : shippedCases) {
        if (!c.flipAt) {
            continue;
        }
        copyShipped(c.file, c.flipAt);
        h.ScanForData();
        EXPECT_EQ(h.GetPresetCount(), 3) << *c.flipAt;
        EXPECT_EQ(h.warnings().size(), std::size(expected)) << *c.flipAt;
    }
    // With an intact copy WHO_2022 is listed again and its warning is gone.
    copyShipped("WHO_2022.dzl");
    h.ScanForData();
    EXPECT_EQ(h.GetPresetCount(), 4);
    EXPECT_EQ(h.warnings().size(), std::size(expected) - 1);
}

// ScanForData returns false while the list is empty, whether the folders are missing or just
// empty.
TEST_F(PresetHandlerTest, EmptyOrMissingFoldersGiveAnEmptyList) {
    TDZPresetHandler h = handler();  // neither folder exists
    EXPECT_FALSE(h.ScanForData());
    EXPECT_EQ(h.GetPresetCount(), 0);
    std::filesystem::create_directories(standardDir());
    std::filesystem::create_directories(userDir());
    EXPECT_FALSE(h.ScanForData());
    EXPECT_EQ(h.GetPreset(0), dinPreset());  // an id outside the list gives the built-in preset
}

// Language 1 is German and 2 English. An id or language that is not known gives a text naming it
// rather than an error, and GetInfoById answers "---".
TEST_F(PresetHandlerTest, IdsSelectPresetsAndInvalidIdsAreAnsweredWithTexts) {
    writeUser("u.dup", "Eins");
    TDZPresetHandler h = handler();

    const struct {
        int id;
        int lang;
        std::string text;
    } texts[] = {
        {-3, 1, "Deutschland (DIN15905-5)"},
        {-3, 2, "Germany (DIN15905-5)"},
        {0, 1, "Eins"},
        {1, 1, "Invalid Preset Id: 1"},
        {-4, 2, "Invalid Preset Id: -4"},
        {0, 3, "Invalid Language Id: 3"},
        {-1, 0, "Invalid Language Id: 0"},
    };
    for (const auto& t : texts) {
        EXPECT_EQ(h.GetPresetText(t.id, t.lang), t.text) << t.id << "/" << t.lang;
    }
    EXPECT_EQ(h.GetVorschrift(0), "V Eins");
    EXPECT_EQ(h.GetVorschrift(-3), "DIN 15905-5");
    EXPECT_EQ(h.GetVorschrift(7), "Invalid Preset Id: 7");
    EXPECT_EQ(h.GetInfoById(7, 0), "---");
    EXPECT_EQ(h.GetInfoById(-3, 0), "LAeq30min (Raster)");
    EXPECT_EQ(TDZPresetHandler::GetInfo(dinPreset(), 3), "Invalid Preset: 3");
    EXPECT_TRUE(h.IsUserPreset(0));
    EXPECT_FALSE(h.IsUserPreset(-3));
    EXPECT_FALSE(h.IsUserPreset(9));

    TDZPreset changed = dinPreset();
    changed.InfoD = "Geändert";
    // SetPreset on -3 is ignored, while SetPreset and SetDinPreset on a listed id replace that
    // entry.
    h.SetPreset(-3, changed);  // the built-in preset is read-only
    EXPECT_EQ(h.GetPreset(-3), dinPreset());
    h.SetPreset(0, changed);
    EXPECT_EQ(h.GetPresetText(0, 1), "Geändert");
    h.SetDinPreset(0);
    EXPECT_EQ(h.GetPreset(0), dinPreset());

    // SetCurrent copies the preset of the id it is given into the current preset (-1); an id
    // outside the list leaves the current preset as it is.
    h.SetPreset(-2, changed);
    h.SetCurrent(-2);
    EXPECT_EQ(h.GetPreset(-1), changed);
    h.SetCurrent(5);  // not valid: nothing changes
    EXPECT_EQ(h.GetPreset(-1), changed);
    h.SetCurrent(-3);
    EXPECT_EQ(h.GetPreset(-1), dinPreset());
}

// The Leq label gives the duration in minutes, so -90 s shows as 1min; a positive duration reads
// "Raster" (fixed) and a negative one "Gleitend" (moving), and -2 names the whole measurement. The
// short Leq label gives seconds, and filter 4 gives no weighting letter. Peak labels follow the
// time weighting code.
TEST_F(PresetHandlerTest, SlotLabelsFollowDurationAndWeighting) {
    const struct {
        int slot, filter, dauer;
        const char* german;
        const char* english;
    } cases[] = {
        {0, 1, 1800, "LAeq30min (Raster)", "LAeq30min (Fixed)"},
        {0, 1, 60, "LAeq1min (Raster)", "LAeq1min (Fixed)"},
        {0, 1, -90, "LAeq1min (Gleitend)", "LAeq1min (Moving)"},
        {0, 2, -3600, "LCeq60min (Gleitend)", "LCeq60min (Moving)"},
        {0, 1, -2, "LAeq der ganzen Messung", "LAeq of the whole measurement"},
        {1, 1, 10, "LAeq10s", "LAeq10s"},
        {1, 1, 120, "LAeq120s", "LAeq120s"},
        {1, 4, -30, "Leq30s", "Leq30s"},
        {2, 2, 2, "LCpeak", "LCpeak"},
        {2, 1, 6000, "LAfast", "LAfast"},
        {2, 1, 1680, "LAimpuls", "LAimpulse"},
        {2, 1, kTimeWeightingIecFast, "LAFmax", "LAFmax"},
    };
    for (const auto& c : cases) {
        TDZPreset p = dinPreset();
        p.messungen[static_cast<std::size_t>(c.slot)].Filter = c.filter;
        p.messungen[static_cast<std::size_t>(c.slot)].Dauer = c.dauer;
        // The label language is the global current language, so each case sets it before each
        // call.
        SetCurrentLang(kLangGerman);
        EXPECT_EQ(TDZPresetHandler::GetInfo(p, c.slot), c.german);
        SetCurrentLang(kLangEnglish);
        EXPECT_EQ(TDZPresetHandler::GetInfo(p, c.slot), c.english);
    }
}

// Both presets go through a real store file and back. They carry a value with many decimals, a
// quote in a text, every slot changed and the flags changed.
TEST_F(PresetHandlerTest, CurrentAndUserPresetSurviveTheSettingsStore) {
    TDZPreset current = dinPreset();
    current.messungen[0] = {1, kFilterA, -900, 99.5, 102.25, kStatusMonitored};
    current.messungen[1] = {1, kFilterC, 900, 115, 118, kStatusMonitored};
    current.InfoD = "Frankreich";
    current.InfoE = "France";
    current.vor = "Décret 2017-1244";
    current.messungen[2] = {2, kFilterA, kTimeWeightingIecSlow, 120, 125, kStatusInformation};
    current.naKoS = 2;
    current.offCheck = false;
    current.endDirect = true;
    current.linkLeqK = false;
    current.leqColorMode = 3;
    current.lastModDate = 46000.123456789;
    TDZPreset user = dinPreset();
    user.messungen[2] = {2, kFilterA, kTimeWeightingFast, 120, 125, kStatusMonitored};
    user.InfoD = "Benutzer \"Zitat\"";
    user.kalAb = false;
    user.checkH = false;
    user.endDirect = true;  // not effective while the function test after the measurement is on

    const std::filesystem::path file = settingsFile(settingsFolder());
    {
        TDZPresetHandler h = handler();
        h.SetPreset(-1, current);
        h.SetPreset(-2, user);
        SettingsStore store(file);
        h.SavePresetIntern(store);
        ASSERT_TRUE(store.save().ok());
    }
    SettingsStore store(file);
    ASSERT_TRUE(store.load().ok());
    TDZPresetHandler h = handler();
    // 47000.0 would be the date of a preset without a stored date; both presets here store their
    // own.
    h.GetPresetIntern(store, 47000.0);

    // Only the user preset loses endDirect, because its offCheck stays on; the current preset
    // keeps endDirect with offCheck off.
    current.isUser = true;  // what the store gives back is a user preset
    user.isUser = true;
    user.endDirect = false;
    EXPECT_EQ(h.GetPreset(-1), current);
    EXPECT_EQ(h.GetPreset(-2), user);
    EXPECT_TRUE(store.warnings().empty());

    // Names in another case are the same values.
    const std::string text = readFile(file);
    // Keys are the prefix, the slot number from 1 and a short field name; text values are quoted
    // with escaped inner quotes.
    EXPECT_NE(text.find("Current1Ro=102.25\n"), std::string::npos);
    EXPECT_NE(text.find("UserinfoD=\"Benutzer \\\"Zitat\\\"\"\n"), std::string::npos);
    SettingsStore lower(file);
    // A lower-case key is read through an upper-case prefix, so stored names match without regard
    // to case.
    lower.writeFloat("current1ro", 90.5);
    EXPECT_EQ(readStoredPreset(lower, "CURRENT", 0).messungen[0].Rot, 90.5);
}

// With nothing stored, both presets are the built-in one, and the user preset has only its names
// changed to the labels "Benutzerpreset: " and "User preset: ".
TEST_F(PresetHandlerTest, FirstStartGivesTheBuiltInPresetTwiceWithTheUserPresetNamed) {
    const SettingsStore empty(settingsFile(settingsFolder()));
    TDZPresetHandler h = handler();
    h.GetPresetIntern(empty, 47000.0);
    EXPECT_EQ(h.GetPreset(-1), dinPreset());
    TDZPreset expectedUser = dinPreset();
    expectedUser.InfoD = "Benutzerpreset: ";
    expectedUser.InfoE = "User preset: ";
    EXPECT_EQ(h.GetPreset(-2), expectedUser);
}

// As soon as the store holds anything, an absent value takes the user-defined defaults: its own
// texts, the date passed in, and isUser. The one stored value, User1Ro, changes only the user
// preset.
TEST_F(PresetHandlerTest, StoreWithoutPresetValuesGivesTheirDefaults) {
    SettingsStore store(settingsFile(settingsFolder()));
    store.writeInteger("Lang", 2);
    store.writeFloat("User1Ro", 97);
    SetCurrentLang(kLangEnglish);
    TDZPresetHandler h = handler();
    h.GetPresetIntern(store, 47000.5);

    TDZPreset expected = dinPreset();
    expected.vor = "User defined setting";
    expected.InfoD = "Eigene Vorgabe";
    expected.InfoE = "User defined setting";
    expected.lastModDate = 47000.5;
    expected.isUser = true;
    EXPECT_EQ(h.GetPreset(-1), expected);
    expected.messungen[0].Rot = 97;
    EXPECT_EQ(h.GetPreset(-2), expected);
    EXPECT_TRUE(h.warnings().empty());
}

TEST_F(PresetHandlerTest, StoredPresetNamesDoNotClashWithOtherSettings) {
    // Writes both stored presets into one file and the default settings into another, then checks
    // each preset key against the setting names.
    SettingsStore presets(m_home.root() / "p.conf");
    writeStoredPreset(presets, kCurrentPresetPrefix, dinPreset());
    writeStoredPreset(presets, kUserPresetPrefix, dinPreset());
    SettingsStore settings(m_home.root() / "s.conf");
    storeSettings(DezimoSettings{}, settings);
    ASSERT_TRUE(presets.save().ok() && settings.save().ok());

    const IniDocument settingNames = IniDocument::parse(readFile(m_home.root() / "s.conf"));
    std::istringstream lines(readFile(m_home.root() / "p.conf"));
    int count = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with(";")) {
            continue;
        }
        const std::string name = line.substr(0, line.find('='));
        // value("", name) looks the key up outside any section, where storeSettings writes its
        // keys.
        EXPECT_FALSE(settingNames.value("", name)) << name;
        ++count;
    }
    // 2 presets, each with 3 slots of 6 values plus 11 other values: 58 keys.
    EXPECT_EQ(count, 2 * (3 * 6 + 11));
}

TEST_F(PresetHandlerTest, UserPresetLoadsFromAndSavesToAFile) {
    writeUser("mine.dup", "Meine");
    writeFile(userDir() / "broken.dup", "[Messung 2]\nDauer=-2147483648\n");
    TDZPresetHandler h = handler();
    // A missing file counts as success and gives the built-in preset as the user preset.
    EXPECT_TRUE(h.LoadUserPreset(userDir() / "missing.dup").ok());
    EXPECT_EQ(h.GetPreset(-2), dinPreset());
    EXPECT_TRUE(h.LoadUserPreset(userDir() / "mine.dup").ok());
    EXPECT_EQ(h.GetPresetText(-2, 1), "Meine");
    // A refused file leaves the user preset loaded before it in place.
    EXPECT_FALSE(h.LoadUserPreset(userDir() / "broken.dup").ok());
    EXPECT_EQ(h.GetPresetText(-2, 1), "Meine");

    // -3 saves the built-in preset; the unknown id 12 fails and creates no file at all.
    ASSERT_TRUE(h.SavePresetToFile(userDir() / "copy.dup", -3).ok());
    EXPECT_FALSE(h.SavePresetToFile(userDir() / "never.dup", 12).ok());
    EXPECT_FALSE(std::filesystem::exists(userDir() / "never.dup"));
    TDZPreset expected = dinPreset();
    expected.isUser = true;
    expected.fn = (userDir() / "copy.dup").string();
    // The copy reads back as the built-in preset marked as a user preset, with fn set to its path.
    EXPECT_EQ(h.LoadPreset(userDir() / "copy.dup").value(), expected);
    EXPECT_EQ(h.GetPresetDir(), userDir());
}

}  // namespace
}  // namespace dezimo
