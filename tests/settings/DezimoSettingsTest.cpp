/*
 * Tests the settings model against its stored form: every field is reached through visitSettings
 * with a SettingsVisitor, and three visitors here collect the names, change every value and dump
 * all values as text for comparison. The tests check that stored names are unique ignoring case,
 * that a first save writes the default lines, that changed values survive save and load except the
 * read-only ones, that loading matches names in any case while keeping keys the model does not
 * know, and that resetting all settings after confirmation changes only its own list. Each test
 * runs under a TemporaryHome.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "settings/DezimoSettings.h"
#include "settings/SettingsLocation.h"
#include "settings/TemporaryHome.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

using test::readFile;
using test::TemporaryHome;
using test::writeFile;

// Every stored name with its access, collected through the one name table.
struct NameCollector final : SettingsVisitor {
    // names keeps the visiting order and any duplicates, so the uniqueness test can see repeats;
    // readOnly gets only the names passed with ReadOnly.
    std::vector<std::string> names;
    std::set<std::string> readOnly;
    // The default argument covers boolean, text, dateTime and binary, whose callbacks carry no
    // access and so count as ReadWrite.
    void add(const char* n, SettingAccess a = SettingAccess::ReadWrite) {
        names.push_back(n);
        if (a == SettingAccess::ReadOnly) {
            readOnly.insert(n);
        }
    }
    void integer(const char* n, int&, SettingAccess a) override { add(n, a); }
    void boolean(const char* n, bool&) override { add(n); }
    void real(const char* n, double&, SettingAccess a) override { add(n, a); }
    void text(const char* n, std::string&) override { add(n); }
    void dateTime(const char* n, TDateTime&) override { add(n); }
    void binary(const char* n, std::vector<std::uint8_t>&) override { add(n); }
};

// Gives every field a value different from its default, derived from a counter.
struct Scrambler final : SettingsVisitor {
    // Incremented before each use, so the first numeric field gets 1001, the next 1002, and no two
    // numeric fields share a value; booleans are flipped instead.
    int counter = 1000;
    void integer(const char*, int& f, SettingAccess) override { f = ++counter; }
    void boolean(const char*, bool& f) override { f = !f; }
    void real(const char*, double& f, SettingAccess) override { f = ++counter + 0.1; }
    // Quotes, umlauts and a newline make the round trip handle characters that need quoting in the
    // stored file.
    void text(const char*, std::string& f) override { f = "text " + std::to_string(++counter) + " \"äö\"\n"; }
    void dateTime(const char*, TDateTime& f) override { f = 45000.5 + ++counter; }
    // Only the existing bytes change and the length stays, since the loading test shows a frame of
    // the wrong length falls back to its default.
    void binary(const char*, std::vector<std::uint8_t>& f) override {
        for (std::size_t i = 0; i < f.size(); ++i) {
            f[i] = static_cast<std::uint8_t>(i * 7 + ++counter);
        }
    }
};

// The text form of every field, for comparing two models.
struct Dumper final : SettingsVisitor {
    std::map<std::string, std::string> values;
    void integer(const char* n, int& f, SettingAccess) override { values[n] = std::to_string(f); }
    void boolean(const char* n, bool& f) override { values[n] = f ? "1" : "0"; }
    void real(const char* n, double& f, SettingAccess) override { values[n] = std::to_string(f); }
    void text(const char* n, std::string& f) override { values[n] = f; }
    // Dates are compared as unix milliseconds, so two models match when their converted times
    // agree.
    void dateTime(const char* n, TDateTime& f) override { values[n] = std::to_string(unixMsFromDateTime(f)); }
    // The bytes are copied as they are into a string, which is only compared for equality.
    void binary(const char* n, std::vector<std::uint8_t>& f) override {
        values[n] = std::string(f.begin(), f.end());
    }
};

// Takes the settings by value because the visitor receives non-const references to each field; the
// caller's model stays untouched.
std::map<std::string, std::string> dump(DezimoSettings s) {
    Dumper d;
    visitSettings(s, d);
    return d.values;
}

class DezimoSettingsTest : public ::testing::Test {
protected:
    // Resolved on each call, so it follows the folder settingsFolder() gives under the test's
    // temporary home.
    std::filesystem::path file() const { return settingsFile(settingsFolder()); }
    TemporaryHome m_home;
    // Passed to defaultSettings and loadSettings; it appears quoted as Verzeichnis in the written
    // file and as recordFolder after a load without one.
    const std::filesystem::path m_userFolder = "/home/u/Documents/Dezimo_2026";
};

TEST_F(DezimoSettingsTest, StoredNamesAreUniqueWithoutRegardToCase) {
    DezimoSettings s;
    NameCollector names;
    visitSettings(s, names);
    std::set<std::string> lower;
    for (const std::string& n : names.names) {
        std::string l = n;
        // Casting to unsigned char keeps std::tolower defined for bytes above 127; insert's second
        // is false on a repeat, so names like "Lang" and "lang" would fail.
        for (char& c : l) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        EXPECT_TRUE(lower.insert(l).second) << "duplicate name " << n;
    }
    // Exactly these three fields are read-only.
    EXPECT_EQ(names.readOnly, (std::set<std::string>{"WaveID", "WaveOutID", "RefVal"}));
}

// The defaults as the documentation of each subsystem states them, checked in the written file so
// that a misspelt name shows as well as a wrong value.
TEST_F(DezimoSettingsTest, FirstSaveWritesTheDocumentedDefaults) {
    // Saving the defaults writes one name=value line per field; text values are quoted and
    // booleans appear as true or false.
    SettingsStore store(file());
    storeSettings(defaultSettings(m_userFolder), store);
    ASSERT_TRUE(store.save().ok());
    const std::string text = readFile(file());

    const char* expectedLines[] = {
        "LastPresetId=-2",
        "ShowInfo=true",
        "showProgress=true",
        "BlinkMode=0",
        "AEMode=2",
        "AELimit=0",
        "RLZ=1",
        "bLogoOnStop=false",
        "BlockWinExit=false",
        "DruckLeq=8388608",
        "DruckLeqK=65280",
        "DruckPeak=255",
        "DruckGitter=8421504",
        "CheckCal=true",
        "CheckMax=true",
        "CalStop=true",
        "CheckSetup=true",
        "pwLength=0",
        "Lang=-1",
        "DisplayLayout=1",
        "BoldLabel=false",
        "Oben=2",
        "Mitte=1",
        "UntenL=3",
        "UntenR=4",
        "dLeq=true",
        "dLeqK=true",
        "dPeak=true",
        "dLeqP=false",
        "Leq=65280",
        "LeqP=32768",
        "Label=8421504",
        "Peak=16777215",
        "LEQKurz=16711680",
        "LineWidth=2",
        "DrawMark=false",
        "IOMode=0",
        "InputAssign=1",
        "vuAssign=2",
        "HighRes=true",
        "SoundEXT=true",
        "Kanal=false",
        "amb=1024",
        "ASIO96=false",
        "ASIOOutputID=0",
        "KorrWasVol=65551",
        "recRecordP=false",
        "recVor=1",
        "recNach=4",
        "recMax=60",
        "kalErinnern=true",
        "kalIntervall=30",
        "offErinnern=true",
        "offIntervall=7",
        "kalOnStart=true",
        "offOnStart=true",
        "ShowMenu=true",
        "IsMaxi=false",
        "GrundEinstellung=false",
        "AutoFileName=true",
        "FileName=false",
        "Verzeichnis=\"/home/u/Documents/Dezimo_2026\"",
        "MakeReadOnly=true",
        "OverWritePrompt=true",
        "allowPW=true",
        "forcePW=false",
        "CurrentPrinter=\"DefaultPrinter\"",
        "PrintOutLangId=1",
        "InfoPrint=0",
        "clModePre=0",
        "clModePost=3",
        "clModePreset=4099",
        "AllowKorrCalc=false",
        "CheckStart=true",
        "KalWasVol=65551",
        "IpPort=8080",
        "SslPort=8443",
        "UseSSL=false",
        "UseIps=0",
        "Zeitanzeige=1",
        "DMX_IP=\"192.168.0.91\"",
        "DMX_SHOW=7",
        "DMX_SUBNODE=0",
        "DMX_NODE=0",
        "DMX_UNI=0",
        "DMX_USE=false",
        "SyncWebTime=true",
        "tsUse=true",
        "tsStartUp=false",
        "tsStart=true",
        "tsEnd=false",
        "PresetPassPhrase=\"D3z!m\"",
        "CertPassPhrase=\"Dz26-Web!Cert#Key*Pass\"",
    };
    for (const char* line : expectedLines) {
        // A newline on both sides matches whole lines only, so "Leq=65280" does not count as found
        // inside "DruckLeq=..." or "dLeq=...".
        EXPECT_NE(text.find(std::string("\n") + line + "\n"), std::string::npos) << line;
    }
    // The default frame for "DMX Normal" is written as a run of 1024 '0' characters.
    EXPECT_NE(text.find("\nDMX Normal=" + std::string(1024, '0') + "\n"), std::string::npos);
    // Read-only values are read but never written.
    EXPECT_EQ(text.find("WaveID="), std::string::npos);
    EXPECT_EQ(text.find("RefVal="), std::string::npos);
}

TEST_F(DezimoSettingsTest, EveryValueSurvivesSaveAndLoad) {
    DezimoSettings changed = defaultSettings(m_userFolder);
    Scrambler scramble;
    visitSettings(changed, scramble);
    {
        SettingsStore store(file());
        storeSettings(changed, store);
        ASSERT_TRUE(store.save().ok());
    }
    SettingsStore store(file());
    ASSERT_TRUE(store.load().ok());
    const DezimoSettings loaded = loadSettings(store, m_userFolder);
    // No warnings means every changed value was written in a form that loads back.
    EXPECT_TRUE(store.warnings().empty());

    auto expected = dump(changed);
    const auto defaults = dump(defaultSettings(m_userFolder));
    // Read-only fields are not written, so after loading they hold their defaults; the expectation
    // is set to match.
    for (const char* readOnly : {"WaveID", "WaveOutID", "RefVal"}) {
        expected[readOnly] = defaults.at(readOnly);
    }
    EXPECT_EQ(dump(loaded), expected);
}

TEST_F(DezimoSettingsTest, LoadingReadsNamesInAnyCaseAndKeepsDefaultsForTheRest) {
    // Names differ in case from the stored ones, RLZ is a fraction, ipport cannot be read, DMX
    // WARN has the wrong length, and the last two keys are unknown to the model.
    writeFile(file(),
              "lastpresetid=3\nRLZ=0.25\nwaveid=2\nREFVAL=114\nipport=oops\nDMX WARN=00ff\n"
              "Current1ART=1\nUser1Rot=101.5\n");
    SettingsStore store(file());
    ASSERT_TRUE(store.load().ok());
    const DezimoSettings s = loadSettings(store, m_userFolder);
    EXPECT_EQ(s.regulation.lastPresetId, 3);
    EXPECT_EQ(s.audio.rlz, 0.25);
    EXPECT_EQ(s.audio.waveId, 2);
    EXPECT_EQ(s.calibration.refVal, 114.0);
    EXPECT_EQ(s.web.ipPort, 8080);                            // unreadable: default, with a warning
    EXPECT_EQ(s.artNet.dmxWarn, DmxFrame(kDmxFrameSize, 0));  // wrong length: default
    // The file holds no folder, so recordFolder comes from the user folder passed to loadSettings.
    EXPECT_EQ(s.files.recordFolder, m_userFolder.string());
    EXPECT_FALSE(store.warnings().empty());

    // Values the model does not know (the presets) stay in the store through a save.
    storeSettings(s, store);
    ASSERT_TRUE(store.save().ok());
    SettingsStore again(file());
    ASSERT_TRUE(again.load().ok());
    // Keys are read back in any case: "user1rot" finds the stored "User1Rot".
    EXPECT_EQ(again.readFloat("user1rot", 0), 101.5);
    EXPECT_EQ(again.readInteger("Current1ART", 0), 1);
}

TEST_F(DezimoSettingsTest, ResetAllSettingsResetsItsListAndKeepsTheRest) {
    DezimoSettings s = defaultSettings(m_userFolder);
    Scrambler scramble;
    visitSettings(s, scramble);
    const DezimoSettings before = s;
    SetCurrentLang(kLangEnglish);
    // The answers are used in order: Right and Closed both refuse the reset, Left confirms it.
    ScriptedUserInterface ui({MessageButton::Right, MessageButton::Closed, MessageButton::Left});
    EXPECT_FALSE(askAndResetAllSettings(ui, s));  // "Abbruch"
    EXPECT_FALSE(askAndResetAllSettings(ui, s));  // closed otherwise
    // The two refused calls leave every scrambled field as it was.
    EXPECT_EQ(dump(s), dump(before));
    EXPECT_TRUE(askAndResetAllSettings(ui, s));
    // One question was asked per call, three in all.
    ASSERT_EQ(ui.asked().size(), 3u);
    EXPECT_EQ(ui.asked()[0].text,
              "This resets all settings to their default values.\r\n\r\nDo you really want to do this?");
    EXPECT_EQ(ui.asked()[0].captionId, 852);
    EXPECT_EQ(ui.asked()[0].leftId, 1122);
    EXPECT_EQ(ui.asked()[0].rightId, 403);
    const std::string noDevice = "No sound card selected. Please select one in the Settings menu.";

    const DezimoSettings d = defaultSettings(m_userFolder);
    EXPECT_EQ(s.run.lastProt, "");
    EXPECT_EQ(s.graph.lineWidth, 2);
    // Copying only graph into a default-constructed model and comparing it with a default one
    // shows that every graph field was reset, without naming them.
    DezimoSettings graphOnly;
    graphOnly.graph = s.graph;
    EXPECT_EQ(dump(graphOnly), dump(DezimoSettings{}));
    EXPECT_EQ(s.audio.waveId, -1);
    EXPECT_EQ(s.audio.waveOutId, -1);
    EXPECT_EQ(s.audio.waveInName, noDevice);
    EXPECT_EQ(s.audio.asioDeviceName, noDevice);
    EXPECT_EQ(s.audio.asioGuid, "");
    EXPECT_EQ(s.audio.asioInputId, 0);
    EXPECT_EQ(s.audio.ioMode, 0);
    EXPECT_EQ(s.audio.vuAssign, 2);
    EXPECT_FALSE(s.program.basicSettingsDone);
    EXPECT_FALSE(s.program.autoStart);
    EXPECT_TRUE(s.display.showInfo);
    EXPECT_EQ(s.calibration.kalIoMode, -1);
    EXPECT_EQ(s.calibration.kalIoIn, -1);
    EXPECT_EQ(s.calibration.kalWasVol, kVolumeUnknown);
    EXPECT_EQ(s.audio.korrWasVol, kVolumeUnknown);
    EXPECT_FALSE(s.calibration.allowKorrCalc);
    EXPECT_FALSE(s.display.boldLabel);
    EXPECT_EQ(s.display.aeLimit, 0);
    EXPECT_EQ(s.display.aeMode, 2);
    EXPECT_EQ(s.display.blinkMode, 0);
    EXPECT_TRUE(s.display.showProgress);
    // These colours match defaultSettings rather than DezimoSettings{}.
    EXPECT_EQ(s.report.colourLeq, d.report.colourLeq);
    EXPECT_EQ(s.report.colourGrid, d.report.colourGrid);
    EXPECT_EQ(s.regulation.lastPresetId, -2);

    // Not on the list: kept.
    EXPECT_EQ(s.web.ipPort, before.web.ipPort);
    EXPECT_EQ(s.time.tsHost, before.time.tsHost);
    EXPECT_EQ(s.files.recordFolder, before.files.recordFolder);
    EXPECT_EQ(s.report.currentPrinter, before.report.currentPrinter);
    EXPECT_EQ(s.regulation.presetPassPhrase, before.regulation.presetPassPhrase);
    EXPECT_EQ(s.artNet.dmxOver, before.artNet.dmxOver);
}

}  // namespace
}  // namespace dezimo
