#pragma once
// All user settings of Dezimo in one typed model, with their defaults. Every subsystem reads and
// writes its settings here; the stored value name of each field is given in its comment and in
// the one name table of DezimoSettings.cpp (`visitSettings`), which load and save use.
//
// Life cycle (user-interface thread only):
//   start-up: SettingsStore store{settingsFile(settingsFolder())}; store.load();
//             DezimoSettings s = loadSettings(store, userFolder());
//   saving:   storeSettings(s, store); store.save();
//   "reset all settings": resetAllSettings(s, ...) changes the model only; the values reach the
//             file with the next save.
// Values of the store that the model does not know (the current and user preset, written by the
// preset handler with the prefixes "Current" and "User") are kept by load and save.

#include <array>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/DateTime.h"
#include "common/UserInterfacePort.h"
#include "settings/SettingsStore.h"

namespace dezimo {

// A stored dialog or window position that was never set (the dialog is then centred).
inline constexpr int kPositionUnset = INT_MIN;
// Volume level of Core Audio input or output that is not known (tenths of a dB otherwise).
inline constexpr int kVolumeUnknown = 65551;
// "Messung" when the store holds no run marker yet; like any value above 0 it means that the last
// measurement may not have finished.
inline constexpr int kRunMarkerMissing = -1;
// Pass phrase of the enciphered standard preset files (5 printable characters).
inline constexpr const char* kDefaultPresetPassPhrase = "D3z!m";
// Generator signal measured while no sound device is chosen: pink noise at -30 dBFS.
inline constexpr const char* kDefaultInputSignal = "pink:-30";

using DmxFrame = std::vector<std::uint8_t>;  // always 512 channel values
inline constexpr std::size_t kDmxFrameSize = 512;

// Colours are 0x00BBGGRR integers (blue in the high byte).
struct DisplaySettings {
    int lang = -1;                 // "Lang": 1 German, 2 English, below 0 = from the system language
    int displayLayout = 1;         // "DisplayLayout": 0 Sunny, 1 Dark
    bool boldLabel = false;        // "BoldLabel": digits of the value fields bold
    int fieldTop = 2;              // "Oben": display kind of value field 1
    int fieldMiddle = 1;           // "Mitte": field 2
    int fieldBottomLeft = 3;       // "UntenL": field 3
    int fieldBottomRight = 4;      // "UntenR": field 4
    bool showInfo = true;          // "ShowInfo": a click on a value field explains it
    bool showProgress = true;      // "showProgress": Leq window progress bar in the value fields
    int blinkMode = 0;             // "BlinkMode": bits 0..3 blink choice, bit 4 flash on exceeding
    int aeMode = 2;                // "AEMode": automatic bringing to front, 0..4
    int aeLimit = 0;               // "AELimit": its threshold in dB below the limit
    bool logoOnStop = false;       // "bLogoOnStop": logo instead of values while idle
    int timeShowMode = 1;          // "Zeitanzeige": 1 time of day, 2 running, 3 remaining time
};

struct GraphSettings {
    bool drawLeq = true;           // "dLeq"
    bool drawLeqK = true;          // "dLeqK"
    bool drawPeak = true;          // "dPeak"
    bool drawLeqP = false;         // "dLeqP"
    int colourLeq = 0x00FF00;      // "Leq"
    int colourLeqP = 0x008000;     // "LeqP"
    int colourLeqK = 0xFF0000;     // "LEQKurz"
    int colourPeak = 0xFFFFFF;     // "Peak"
    int colourLabel = 0x808080;    // "Label"
    int lineWidth = 2;             // "LineWidth"
    bool drawMark = false;         // "DrawMark": solid range marker
};

struct AudioSettings {
    int ioMode = 0;                // "IOMode": 0 ALSA device, 1 JACK, 2 PulseAudio
    bool ioStart = false;          // "IOStart": set while a back-end is being started
    int inputAssign = 1;           // "InputAssign": 1 one microphone, 3 two microphones
    int vuAssign = 2;              // "vuAssign": meter bar assignment 1, 2 or 3
    double rlz = 1.0;              // "RLZ": peak return time of the input meter in s, 0 = hold
    int waveId = -1;               // "WaveID" (read only): input device number, -1 = never chosen
    std::string waveInName;        // "WaveInName": when not empty it replaces waveId
    int waveOutId = -1;            // "WaveOutID" (read only)
    std::string waveOutName;       // "WaveOutName"
    bool highRes = true;           // "HighRes": 32-bit samples
    bool soundExt = true;          // "SoundEXT": extensible stream format
    bool kanal = false;            // "Kanal": measuring microphone on the left channel
    std::string wasIn;             // "wasIn": capture endpoint id
    std::string wasOut;            // "wasOut": render endpoint id
    bool wasKanal = false;         // "WasKanal": measuring microphone on the first channel
    int korrWasVol = kVolumeUnknown;  // "KorrWasVol": input volume at the last correction
    std::string asioDeviceName;    // "ASIODeviceName"
    std::string asioGuid;          // "ASIOGuid": id of the selected driver
    int asioInputId = 0;           // "ASIOInputID": channel of the measuring input
    int asioInputIdV = 0;          // "ASIOInputIDV": channel of the reference input
    int asioOutputId = 0;          // "ASIOOutputID": channel of the test signal, -1 none
    bool asio96 = false;           // "ASIO96": run the driver at 96000 samples/s
    int amb = 1024;                // "amb": largest buffer length in samples
    bool cbm1 = false;             // "cbm1"
    bool arar = false;             // "arar": record every driver reset request as an event
    // Measured while no sound device is chosen (app/startup/InputSource.h).
    std::string inputSourceFile;   // "InputSourceFile": an audio file; empty = the generator
    std::string inputSignal = kDefaultInputSignal;  // "InputSignal": the generator's signal
};

struct RecorderSettings {
    bool recordOnExceedance = false;  // "recRecordP"
    int preRunSeconds = 1;            // "recVor": 1..10
    int runOnSeconds = 4;             // "recNach": 1..10
    int maxSeconds = 60;              // "recMax": 10..120
};

struct ProgramSettings {
    bool iamRunning = false;       // "IamRunning": true while the program runs
    bool autoStart = false;        // "AutoStart": start a measurement after start-up
    bool mobileMode = true;        // "MobileMode"
    int precision = 2;             // "Precision": accuracy class 1, 2, 0 = not given
    bool basicSettingsDone = false;  // "GrundEinstellung"
    bool blockWinExit = false;     // "BlockWinExit": refuse system shut-down while measuring
    bool kalErinnern = true;       // "kalErinnern": calibration reminder at start-up
    int kalIntervall = 30;         // "kalIntervall": days
    bool kalOnStart = true;        // "kalOnStart": calibration before a measurement
    bool offErinnern = true;       // "offErinnern": function-test reminder at start-up
    int offIntervall = 7;          // "offIntervall": days
    bool offOnStart = true;        // "offOnStart": function test at every measurement
    // Main window placement; right <= left means none stored (990 x 720 centred).
    int windowLeft = 0;            // "Left"
    int windowTop = 0;             // "Top"
    int windowRight = 0;           // "Right"
    int windowBottom = 0;          // "Bottom"
    int showCmd = 1;               // "ShowCmd": 1 normal, 2 minimised, 3 maximised
    bool isMaxi = false;           // "IsMaxi": full-screen mode
    bool showMenu = true;          // "ShowMenu": menu bar shown
};

// Markers of the running measurement. The run controller saves the store right after it changes
// them, so that the next start can tell an interrupted measurement.
struct RunSettings {
    int messung = kRunMarkerMissing;  // "Messung": 1 running, 2 stopped, 0 finished
    bool laeuft = false;           // "Laeuft": true from start to stop
    TDateTime start = 0.0;         // "Start": local start of the measurement
    std::string lastProt;          // "LastProt": the last measurement file
};

struct FileSettings {
    bool autoFileName = true;      // "AutoFileName": automatic file names in recordFolder
    bool useFixedFileName = false;  // "FileName"
    std::string fixedFileName;     // "Dateiname"
    std::string recordFolder;      // "Verzeichnis": default the user folder
    bool makeReadOnly = true;      // "MakeReadOnly": finished files read-only
    bool overWritePrompt = true;   // "OverWritePrompt"
    bool allowPw = true;           // "allowPW": file passwords allowed
    bool forcePw = false;          // "forcePW": file password required
    int pwLength = 0;              // "pwLength": above 0 always opens the end dialog
    bool useMyDocuments = true;    // "useMyDocuments": backup folder tree below the documents
};

struct ReportSettings {
    int protPosX = kPositionUnset;  // "protPosX": report viewer position
    int protPosY = kPositionUnset;  // "protPosY"
    std::string currentPrinter = "DefaultPrinter";  // "CurrentPrinter"
    int printOutLangId = 1;        // "PrintOutLangId"
    int infoPrint = 0;             // "InfoPrint": print settings bits of the protocol
    int grafikPrint = 0;           // "GrafikPrint": of the graph
    int einzelPrint = 0;           // "EinzelPrint": of the single values
    int colourLeq = 0x800000;      // "DruckLeq": curve colours of the printed graph
    int colourLeqK = 0x00FF00;     // "DruckLeqK"
    int colourPeak = 0x0000FF;     // "DruckPeak"
    int colourGrid = 0x808080;     // "DruckGitter"
};

struct RegulationSettings {
    int lastPresetId = -2;         // "LastPresetId"
    bool checkCal = true;          // "CheckCal": function test before the measurement
    bool checkMax = true;          // "CheckMax": headroom check
    bool calStop = true;           // "CalStop": function test after the measurement
    std::string presetPassPhrase = kDefaultPresetPassPhrase;  // "PresetPassPhrase"
};

struct CalibrationSettings {
    int kalIoMode = -1;            // "KalIOMode": audio mode of the last calibration
    int kalIoId = -1;              // "KalIOID": device number
    int kalIoIn = -1;              // "KalIOIN": input
    std::string kalIoDev;          // "KalIODev": device name
    bool kalC1 = false;            // "KalC1": channel flag
    std::string kalAsioIn;         // "KalASIOIn"
    std::string kalAsioGuid;       // "KalAsioGUID"
    std::string kalWasIn;          // "KalWasIn"
    int kalWasVol = kVolumeUnknown;  // "KalWasVol"
    int kalPosX = kPositionUnset;  // "KalPosX": calibration dialog position
    int kalPosY = kPositionUnset;  // "KalPosY"
    double refVal = 94.0;          // "RefVal" (read only): proposed calibrator level in dB
    int clModePre = 0;             // "clModePre": remark rule before a measurement
    int clModePost = 3;            // "clModePost": after a measurement
    int clModePreset = 4099;       // "clModePreset": pre-filled remark bits
    bool allowKorrCalc = false;    // "AllowKorrCalc": direct entry of correction factors
    bool checkStart = true;        // "CheckStart": ask about correction data at start-up
    bool checkSetup = true;        // "CheckSetup": remind of missing correction factors
    int posEditKorrX = kPositionUnset;  // "PosEditKorrX": location text editor position
    int posEditKorrY = kPositionUnset;  // "PosEditKorrY"
};

struct WebSettings {
    int ipPort = 8080;             // "IpPort": plain HTTP (ports below 1024 need privileges)
    int sslPort = 8443;            // "SslPort": HTTPS
    bool useSsl = false;           // "UseSSL"
    std::string certFile;          // "Certfile": PKCS#12 certificate
    std::string keyData;           // "KeyData": its password, enciphered
    std::string certPassPhrase = "Dz26-Web!Cert#Key*Pass";  // "CertPassPhrase": keys "KeyData"
    int useIps = 0;                // "UseIps": bit i = address i enabled
};

struct ArtNetSettings {
    DmxFrame dmxNormal = DmxFrame(kDmxFrameSize, 0);        // "DMX Normal"
    DmxFrame dmxWarn = DmxFrame(kDmxFrameSize, 0);          // "DMX Warn"
    DmxFrame dmxOver = DmxFrame(kDmxFrameSize, 0);          // "DMX Over"
    DmxFrame dmxNoMeasurement = DmxFrame(kDmxFrameSize, 0);  // "DMX No Measurement"
    int subNet = 0;                // "DMX_SUBNODE"
    std::string targetIp = "192.168.0.91";  // "DMX_IP"
    int show = 7;                  // "DMX_SHOW"
    int net = 0;                   // "DMX_NODE"
    int universe = 0;              // "DMX_UNI"
    bool use = false;              // "DMX_USE"
};

struct TimeSettings {
    bool syncWebTime = true;       // "SyncWebTime": correct the clock by network time
    std::string tsHost = "pool.ntp.org";  // "tsHost"
    bool tsUse = true;             // "tsUse"
    bool tsStartUp = false;        // "tsStartUp"
    bool tsStart = true;           // "tsStart"
    bool tsEnd = false;            // "tsEnd"
};

struct DezimoSettings {
    DisplaySettings display;
    GraphSettings graph;
    AudioSettings audio;
    RecorderSettings recorder;
    ProgramSettings program;
    RunSettings run;
    FileSettings files;
    ReportSettings report;
    RegulationSettings regulation;
    CalibrationSettings calibration;
    WebSettings web;
    ArtNetSettings artNet;
    TimeSettings time;
};

// The defaults; the folder of automatic file names is the user folder.
DezimoSettings defaultSettings(const std::filesystem::path& userFolder);

// The defaults overwritten by every value the store holds. Unreadable values keep their defaults
// and leave a warning in the store.
DezimoSettings loadSettings(const SettingsStore& store, const std::filesystem::path& userFolder);
// Puts every value of the model into the store (read-only values excepted).
void storeSettings(const DezimoSettings& settings, SettingsStore& store);

// The menu's "reset all settings": last report name, graph, devices (named by text 3, "no sound
// card selected"), basic settings, meter assignment, automatic start, explanation on click,
// calibration device, direct correction entry, bold values, bringing to front, blinking, progress
// bar, the print colours and the selected regulation ("LastPresetId") go back to their defaults.
// The rest (event data, correction locations) belongs to their owners.
void resetAllSettings(DezimoSettings& settings);
// The same after asking the user (texts 853 and 854, caption 852, "Zurücksetzen" left, "Abbruch"
// right). True when the settings were reset; the caller then resets the event data and the
// correction locations.
bool askAndResetAllSettings(UserInterfacePort& ui, DezimoSettings& settings);

// One entry per stored value, in the order of the file; for load, save and the tests.
enum class SettingAccess { ReadWrite, ReadOnly };

class SettingsVisitor {
public:
    virtual ~SettingsVisitor() = default;
    virtual void integer(const char* name, int& field, SettingAccess access) = 0;
    virtual void boolean(const char* name, bool& field) = 0;
    virtual void real(const char* name, double& field, SettingAccess access) = 0;
    virtual void text(const char* name, std::string& field) = 0;
    virtual void dateTime(const char* name, TDateTime& field) = 0;
    virtual void binary(const char* name, std::vector<std::uint8_t>& field) = 0;
};

void visitSettings(DezimoSettings& settings, SettingsVisitor& visitor);

}  // namespace dezimo
