/*
 * Keeps the settings' storage keys in one list, visitSettings. The list pairs each key with a
 * field and is walked by a reader or a writer. StoreReader passes each field's current value to
 * the store as the fallback, so loadSettings, which starts from defaults, keeps the default for
 * any key the store lacks. StoreWriter writes every field back except the integers and reals
 * marked read-only. The reset functions put selected groups back to their defaults in memory only,
 * and the caller must store the settings afterwards.
 */
#include "settings/DezimoSettings.h"

#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

// Only the integer and real entries carry an access flag; all other kinds are always written.
constexpr auto kRW = SettingAccess::ReadWrite;
constexpr auto kRO = SettingAccess::ReadOnly;

class StoreReader final : public SettingsVisitor {
public:
    explicit StoreReader(const SettingsStore& store) : m_store(store) {}
    void integer(const char* name, int& field, SettingAccess) override {
        // The field's current value is the default handed to the store, so an absent key leaves
        // the field unchanged.
        field = m_store.readInteger(name, field);
    }
    void boolean(const char* name, bool& field) override { field = m_store.readBool(name, field); }
    void real(const char* name, double& field, SettingAccess) override {
        field = m_store.readFloat(name, field);
    }
    void text(const char* name, std::string& field) override { field = m_store.readString(name, field); }
    void dateTime(const char* name, TDateTime& field) override { field = m_store.readDateTime(name, field); }
    // A binary value keeps its size: one of another length is left at its default.
    void binary(const char* name, std::vector<std::uint8_t>& field) override {
        std::vector<std::uint8_t> read = m_store.readBinary(name, field);
        if (read.size() == field.size()) {
            field = std::move(read);
        }
    }

private:
    const SettingsStore& m_store;
};

class StoreWriter final : public SettingsVisitor {
public:
    explicit StoreWriter(SettingsStore& store) : m_store(store) {}
    void integer(const char* name, int& field, SettingAccess access) override {
        // The read-only integers (WaveID, WaveOutID) are loaded but never written, so changes to
        // them last only until the program ends.
        if (access == kRW) {
            m_store.writeInteger(name, field);
        }
    }
    void boolean(const char* name, bool& field) override { m_store.writeBool(name, field); }
    void real(const char* name, double& field, SettingAccess access) override {
        if (access == kRW) {
            m_store.writeFloat(name, field);
        }
    }
    void text(const char* name, std::string& field) override { m_store.writeString(name, field); }
    void dateTime(const char* name, TDateTime& field) override { m_store.writeDateTime(name, field); }
    void binary(const char* name, std::vector<std::uint8_t>& field) override {
        m_store.writeBinary(name, field);
    }

private:
    SettingsStore& m_store;
};

}  // namespace

// The reader and the writer use this one list, so a key added here is both loaded and stored.
// Renaming a key leaves any value stored under the old name unread.
void visitSettings(DezimoSettings& s, SettingsVisitor& v) {
    DisplaySettings& d = s.display;
    v.integer("Lang", d.lang, kRW);
    v.integer("DisplayLayout", d.displayLayout, kRW);
    v.boolean("BoldLabel", d.boldLabel);
    v.integer("Oben", d.fieldTop, kRW);
    v.integer("Mitte", d.fieldMiddle, kRW);
    v.integer("UntenL", d.fieldBottomLeft, kRW);
    v.integer("UntenR", d.fieldBottomRight, kRW);
    v.boolean("ShowInfo", d.showInfo);
    v.boolean("showProgress", d.showProgress);
    v.integer("BlinkMode", d.blinkMode, kRW);
    v.integer("AEMode", d.aeMode, kRW);
    v.integer("AELimit", d.aeLimit, kRW);
    v.boolean("bLogoOnStop", d.logoOnStop);
    v.integer("Zeitanzeige", d.timeShowMode, kRW);

    GraphSettings& g = s.graph;
    v.boolean("dLeq", g.drawLeq);
    v.boolean("dLeqK", g.drawLeqK);
    v.boolean("dPeak", g.drawPeak);
    v.boolean("dLeqP", g.drawLeqP);
    v.integer("Leq", g.colourLeq, kRW);
    v.integer("LeqP", g.colourLeqP, kRW);
    v.integer("LEQKurz", g.colourLeqK, kRW);
    v.integer("Peak", g.colourPeak, kRW);
    v.integer("Label", g.colourLabel, kRW);
    v.integer("LineWidth", g.lineWidth, kRW);
    v.boolean("DrawMark", g.drawMark);

    AudioSettings& a = s.audio;
    v.integer("IOMode", a.ioMode, kRW);
    v.boolean("IOStart", a.ioStart);
    v.integer("InputAssign", a.inputAssign, kRW);
    v.integer("vuAssign", a.vuAssign, kRW);
    v.real("RLZ", a.rlz, kRW);
    // Marked read-only, so this value is only ever loaded.
    v.integer("WaveID", a.waveId, kRO);
    v.text("WaveInName", a.waveInName);
    v.integer("WaveOutID", a.waveOutId, kRO);
    v.text("WaveOutName", a.waveOutName);
    v.boolean("HighRes", a.highRes);
    v.boolean("SoundEXT", a.soundExt);
    v.boolean("Kanal", a.kanal);
    v.text("wasIn", a.wasIn);
    v.text("wasOut", a.wasOut);
    v.boolean("WasKanal", a.wasKanal);
    v.integer("KorrWasVol", a.korrWasVol, kRW);
    v.text("ASIODeviceName", a.asioDeviceName);
    v.text("ASIOGuid", a.asioGuid);
    v.integer("ASIOInputID", a.asioInputId, kRW);
    v.integer("ASIOInputIDV", a.asioInputIdV, kRW);
    v.integer("ASIOOutputID", a.asioOutputId, kRW);
    v.boolean("ASIO96", a.asio96);
    v.integer("amb", a.amb, kRW);
    v.boolean("cbm1", a.cbm1);
    v.boolean("arar", a.arar);
    v.text("InputSourceFile", a.inputSourceFile);
    v.text("InputSignal", a.inputSignal);

    RecorderSettings& r = s.recorder;
    v.boolean("recRecordP", r.recordOnExceedance);
    v.integer("recVor", r.preRunSeconds, kRW);
    v.integer("recNach", r.runOnSeconds, kRW);
    v.integer("recMax", r.maxSeconds, kRW);

    ProgramSettings& p = s.program;
    v.boolean("IamRunning", p.iamRunning);
    v.boolean("AutoStart", p.autoStart);
    v.boolean("MobileMode", p.mobileMode);
    v.integer("Precision", p.precision, kRW);
    // This flag is the one BasicSettings reads and sets to tell whether the basic settings were
    // confirmed.
    v.boolean("GrundEinstellung", p.basicSettingsDone);
    v.boolean("BlockWinExit", p.blockWinExit);
    v.boolean("kalErinnern", p.kalErinnern);
    v.integer("kalIntervall", p.kalIntervall, kRW);
    v.boolean("kalOnStart", p.kalOnStart);
    v.boolean("offErinnern", p.offErinnern);
    v.integer("offIntervall", p.offIntervall, kRW);
    v.boolean("offOnStart", p.offOnStart);
    v.integer("Left", p.windowLeft, kRW);
    v.integer("Top", p.windowTop, kRW);
    v.integer("Right", p.windowRight, kRW);
    v.integer("Bottom", p.windowBottom, kRW);
    v.integer("ShowCmd", p.showCmd, kRW);
    v.boolean("IsMaxi", p.isMaxi);
    v.boolean("ShowMenu", p.showMenu);

    RunSettings& run = s.run;
    v.integer("Messung", run.messung, kRW);
    v.boolean("Laeuft", run.laeuft);
    v.dateTime("Start", run.start);
    v.text("LastProt", run.lastProt);

    FileSettings& f = s.files;
    v.boolean("AutoFileName", f.autoFileName);
    v.boolean("FileName", f.useFixedFileName);
    v.text("Dateiname", f.fixedFileName);
    v.text("Verzeichnis", f.recordFolder);
    v.boolean("MakeReadOnly", f.makeReadOnly);
    v.boolean("OverWritePrompt", f.overWritePrompt);
    v.boolean("allowPW", f.allowPw);
    v.boolean("forcePW", f.forcePw);
    v.integer("pwLength", f.pwLength, kRW);
    v.boolean("useMyDocuments", f.useMyDocuments);

    ReportSettings& rep = s.report;
    v.integer("protPosX", rep.protPosX, kRW);
    v.integer("protPosY", rep.protPosY, kRW);
    v.text("CurrentPrinter", rep.currentPrinter);
    v.integer("PrintOutLangId", rep.printOutLangId, kRW);
    v.integer("InfoPrint", rep.infoPrint, kRW);
    v.integer("GrafikPrint", rep.grafikPrint, kRW);
    v.integer("EinzelPrint", rep.einzelPrint, kRW);
    v.integer("DruckLeq", rep.colourLeq, kRW);
    v.integer("DruckLeqK", rep.colourLeqK, kRW);
    v.integer("DruckPeak", rep.colourPeak, kRW);
    v.integer("DruckGitter", rep.colourGrid, kRW);

    RegulationSettings& reg = s.regulation;
    v.integer("LastPresetId", reg.lastPresetId, kRW);
    v.boolean("CheckCal", reg.checkCal);
    v.boolean("CheckMax", reg.checkMax);
    v.boolean("CalStop", reg.calStop);
    v.text("PresetPassPhrase", reg.presetPassPhrase);

    CalibrationSettings& c = s.calibration;
    v.integer("KalIOMode", c.kalIoMode, kRW);
    v.integer("KalIOID", c.kalIoId, kRW);
    v.integer("KalIOIN", c.kalIoIn, kRW);
    v.text("KalIODev", c.kalIoDev);
    v.boolean("KalC1", c.kalC1);
    v.text("KalASIOIn", c.kalAsioIn);
    v.text("KalAsioGUID", c.kalAsioGuid);
    v.text("KalWasIn", c.kalWasIn);
    v.integer("KalWasVol", c.kalWasVol, kRW);
    v.integer("KalPosX", c.kalPosX, kRW);
    v.integer("KalPosY", c.kalPosY, kRW);
    // The reference value is read-only too: it is loaded but never written by storeSettings.
    v.real("RefVal", c.refVal, kRO);
    v.integer("clModePre", c.clModePre, kRW);
    v.integer("clModePost", c.clModePost, kRW);
    v.integer("clModePreset", c.clModePreset, kRW);
    v.boolean("AllowKorrCalc", c.allowKorrCalc);
    v.boolean("CheckStart", c.checkStart);
    v.boolean("CheckSetup", c.checkSetup);
    v.integer("PosEditKorrX", c.posEditKorrX, kRW);
    v.integer("PosEditKorrY", c.posEditKorrY, kRW);

    WebSettings& w = s.web;
    v.integer("IpPort", w.ipPort, kRW);
    v.integer("SslPort", w.sslPort, kRW);
    v.boolean("UseSSL", w.useSsl);
    v.text("Certfile", w.certFile);
    v.text("KeyData", w.keyData);
    v.text("CertPassPhrase", w.certPassPhrase);
    v.integer("UseIps", w.useIps, kRW);

    ArtNetSettings& n = s.artNet;
    // The four DMX tables are binary, so each keeps the length of its default; a stored table of
    // another length is ignored.
    v.binary("DMX Normal", n.dmxNormal);
    v.binary("DMX Warn", n.dmxWarn);
    v.binary("DMX Over", n.dmxOver);
    v.binary("DMX No Measurement", n.dmxNoMeasurement);
    v.integer("DMX_SUBNODE", n.subNet, kRW);
    v.text("DMX_IP", n.targetIp);
    v.integer("DMX_SHOW", n.show, kRW);
    v.integer("DMX_NODE", n.net, kRW);
    v.integer("DMX_UNI", n.universe, kRW);
    v.boolean("DMX_USE", n.use);

    TimeSettings& t = s.time;
    v.boolean("SyncWebTime", t.syncWebTime);
    v.text("tsHost", t.tsHost);
    v.boolean("tsUse", t.tsUse);
    v.boolean("tsStartUp", t.tsStartUp);
    v.boolean("tsStart", t.tsStart);
    v.boolean("tsEnd", t.tsEnd);
}

DezimoSettings defaultSettings(const std::filesystem::path& userFolder) {
    DezimoSettings s;
    // Only the record folder depends on the user folder; every other default comes from the
    // members' own initial values.
    s.files.recordFolder = userFolder.string();
    return s;
}

DezimoSettings loadSettings(const SettingsStore& store, const std::filesystem::path& userFolder) {
    // Starting from the defaults is what makes each key missing from the store keep its default.
    DezimoSettings s = defaultSettings(userFolder);
    StoreReader reader(store);
    visitSettings(s, reader);
    return s;
}

void storeSettings(const DezimoSettings& settings, SettingsStore& store) {
    DezimoSettings copy = settings;  // the visitor hands out mutable fields; writing does not change them
    StoreWriter writer(store);
    visitSettings(copy, writer);
}

void resetAllSettings(DezimoSettings& s) {
    // A plain default-constructed set serves as the source; the record folder is not reset, so the
    // user-folder default does not matter here.
    const DezimoSettings defaults;
    // The no-sound-card text is fetched in the current language and stored as every device name.
    const std::string noDeviceName = GetText(kTextNoSoundCard);
    s.run.lastProt.clear();
    // The graph group is reset as a whole, but only the four report colours are; the printer, the
    // language and the print choices stay.
    s.graph = defaults.graph;
    s.report.colourLeq = defaults.report.colourLeq;
    s.report.colourLeqK = defaults.report.colourLeqK;
    s.report.colourPeak = defaults.report.colourPeak;
    s.report.colourGrid = defaults.report.colourGrid;

    AudioSettings& a = s.audio;
    // -1 as the device id goes with the no-sound-card name set below.
    a.waveId = -1;
    a.waveOutId = -1;
    a.waveInName = noDeviceName;
    a.waveOutName = noDeviceName;
    a.asioDeviceName = noDeviceName;
    a.asioGuid.clear();
    a.asioInputId = 0;
    a.asioInputIdV = 0;
    a.asioOutputId = 0;
    a.ioMode = 0;
    a.vuAssign = 2;
    a.korrWasVol = kVolumeUnknown;

    // Clearing this flag makes basicSettingsConfirmedBefore false.
    s.program.basicSettingsDone = false;
    s.program.autoStart = false;
    s.display.showInfo = true;

    CalibrationSettings& c = s.calibration;
    c.kalIoMode = -1;
    c.kalIoId = -1;
    c.kalIoIn = -1;
    c.kalIoDev.clear();
    c.kalAsioIn.clear();
    c.kalAsioGuid.clear();
    c.kalWasIn.clear();
    c.kalWasVol = kVolumeUnknown;
    c.allowKorrCalc = false;

    s.display.boldLabel = false;
    s.display.aeLimit = 0;
    s.display.aeMode = 2;
    s.display.blinkMode = 0;
    s.display.showProgress = true;
    s.regulation.lastPresetId = defaults.regulation.lastPresetId;
}

bool askAndResetAllSettings(UserInterfacePort& ui, DezimoSettings& settings) {
    const std::string question = GetText(kTextResetExplained) + "\r\n\r\n" + GetText(kTextReallyDoIt);
    // Only the left button (Reset) resets; any other answer returns false with the settings
    // untouched.
    if (ui.ShowMyMessage(question, kTextResetAll, kTextReset, kTextCancel, 0) != MessageButton::Left) {
        return false;
    }
    resetAllSettings(settings);
    return true;
}

}  // namespace dezimo
