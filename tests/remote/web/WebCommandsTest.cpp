// The POST command API: which reply each command gives and which action it takes, under which
// condition, recognised without regard to case and after an optional "js/".

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "remote/web/WebCommands.h"

namespace dezimo {
namespace {

// Records the actions as short words.
class RecordingPort final : public WebRemotePort {
public:
    void SetSearchSignal(bool on) override { calls.push_back(on ? "signal on" : "signal off"); }
    void ResetSearchMaxima() override { calls.push_back("reset maxima"); }
    // Next and Cancel get their own words; any other action is recorded as a repeat.
    void Calibration(CalibrationRemoteAction a) override {
        calls.push_back(a == CalibrationRemoteAction::Next     ? "kal next"
                        : a == CalibrationRemoteAction::Cancel ? "kal cancel"
                                                               : "kal repeat");
    }
    void Correction(CorrectionRemoteAction a) override {
        // Indexed by the enumerator's integer value, so these names must follow the order of
        // CorrectionRemoteAction's enumerators; the expected calls below depend on that mapping.
        static const char* const kNames[] = {"kor next", "kor cancel", "kor repeat", "kor up",
                                             "kor down", "noise on",   "noise off"};
        calls.push_back(kNames[static_cast<int>(a)]);
    }
    void SetCorrectionLevel(int levelDb) override { calls.push_back("level " + std::to_string(levelDb)); }

    // Every action in call order; the tests compare the whole vector.
    std::vector<std::string> calls;
};

// Fills slots 0 and 2 and the event name and leaves the rest at their defaults, so that slot 5
// shows the reply for an empty slot ("---") and GETLANG gives "de".
WebSnapshot fields() {
    WebSnapshot s;
    s.valueSlots[0].value = "98;dB(A)";
    s.valueSlots[0].caption = "LAeq 30 min";
    s.valueSlots[2].value = "95;dB";
    s.valueSlots[2].caption = "LCpeak";
    s.eventName = "Open Air";
    return s;
}

// Only reading commands: each reply comes from the snapshot, and no action may reach the port.
TEST(WebCommands, ValuesCaptionsHeaderAndInvalidSlots) {
    RecordingPort port;
    const WebSnapshot s = fields();
    const struct {
        const char* path;
        std::string reply;
    } cases[] = {
        {"/js/GETWERT2", "95;dB"},
        {"/GETWERT0", "98;dB(A)"},
        {"/getwert2", "95;dB"},
        {"/JS/GetLabel2", "LCpeak"},
        {"/GETWERT", "98;dB(A)"},   // no number: slot 0
        {"/GETWERTx", "98;dB(A)"},  // not a number: slot 0
        {"/GETWERT12", "95;dB"},    // the last character counts
        {"/GETWERT5", "---"},       // an empty slot
        {"/GETWERT8", "Invalid Wert Request: 8"},
        {"/GETLABEL9", "Invalid Label Request: 9"},
        {"/GETHEADER", "Open Air"},
        {"/GETLANG", "de"},
        {"/NOSUCHTHING", "---"},
        {"/", "---"},
        {"/js/", "---"},
        {"/GETSTATUSX", "---"},  // GETSTATUS is only the exact command
    };
    // All paths use the same snapshot; the failing path is printed with the mismatch.
    for (const auto& c : cases) {
        EXPECT_EQ(AnswerCommand(c.path, s, port), c.reply) << c.path;
    }
    // Reading commands never act, so not one call was recorded.
    EXPECT_TRUE(port.calls.empty());
    // The status list is built by StatusList from the snapshot, so the reply is compared with it
    // rather than with fixed text; the path is lower case and has the js prefix.
    EXPECT_EQ(AnswerCommand("/js/getstatus", s, port), StatusList(s));
}

// Each action command runs only in the status or dialog state it requires; otherwise nothing is
// recorded.
TEST(WebCommands, ActionsOnlyUnderTheirCondition) {
    struct Case {
        const char* path;
        int status;
        // For each dialog: whether it is open and whether it allows remote control.
        bool correctionOpen, correctionRemote, calibrationOpen, calibrationRemote;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"/STARTPINK", kWebStatusSearch, false, false, false, false, {"signal on"}},
        {"/STARTPINK", kWebStatusSearchWithSignal, false, false, false, false, {}},
        {"/STARTPINK", kWebStatusMeasuring, false, false, false, false, {}},
        {"/STOPPINK", kWebStatusSearchWithSignal, false, false, false, false, {"signal off"}},
        {"/STOPPINK", kWebStatusSearch, false, false, false, false, {}},
        {"/PEAKRESET", kWebStatusSearch, false, false, false, false, {"reset maxima"}},
        {"/PEAKRESET", kWebStatusSearchWithSignal, false, false, false, false, {"reset maxima"}},
        {"/PEAKRESET", kWebStatusIdle, false, false, false, false, {}},
        // The fixed levels need the dialog open, not its remote control.
        {"/ABSVOL30", kWebStatusOtherDialog, true, false, false, false, {"level -30"}},
        {"/absvol50", kWebStatusCorrection, true, true, false, false, {"level -50"}},
        {"/ABSVOL10", kWebStatusIdle, false, false, false, false, {}},
        // "ABSVOL" + one character + two digits needs remote control.
        {"/ABSVOL-25", kWebStatusCorrection, true, true, false, false, {"level -25"}},
        {"/ABSVOL-25", kWebStatusOtherDialog, true, false, false, false, {}},
        {"/ABSVOL-2x", kWebStatusCorrection, true, true, false, false, {}},
        {"/ABSVOL15", kWebStatusCorrection, true, true, false, false, {}},  // too short for the free form
        {"/KORNEXT", kWebStatusCorrection, true, true, false, false, {"kor next"}},
        {"/js/korcancel", kWebStatusCorrection, true, true, false, false, {"kor cancel"}},
        {"/KORVPLUS", kWebStatusCorrection, true, true, false, false, {"kor up"}},
        {"/KORVMINUS", kWebStatusCorrection, true, true, false, false, {"kor down"}},
        {"/INOISEON", kWebStatusCorrection, true, true, false, false, {"noise on"}},
        {"/INOISEOFF", kWebStatusCorrection, true, true, false, false, {"noise off"}},
        {"/KORREPEAT", kWebStatusCorrection, true, true, false, false, {"kor repeat"}},
        {"/KORNEXT", kWebStatusOtherDialog, true, false, false, false, {}},
        {"/KALNEXT", kWebStatusCalibration, false, false, true, true, {"kal next"}},
        {"/KALCANCEL", kWebStatusCalibration, false, false, true, true, {"kal cancel"}},
        {"/KALREPEAT", kWebStatusCalibration, false, false, true, true, {"kal repeat"}},
        {"/KALNEXT", kWebStatusCalibration, false, false, true, false, {}},
        {"/KALNEXT", kWebStatusCalibration, false, false, false, true, {}},
    };
    // A new snapshot and port for each case, so calls recorded for one case cannot appear in the
    // next.
    for (const Case& c : cases) {
        WebSnapshot s;
        s.statusMessung = c.status;
        s.correction.dialogOpen = c.correctionOpen;
        s.correction.remoteAllowed = c.correctionRemote;
        s.calibration.dialogOpen = c.calibrationOpen;
        s.calibration.remoteAllowed = c.calibrationRemote;
        RecordingPort port;
        // Action commands answer "---" whether or not the action was taken, so only the recorded
        // calls show the difference.
        EXPECT_EQ(AnswerCommand(c.path, s, port), "---") << c.path;
        EXPECT_EQ(port.calls, c.calls) << c.path << " in status " << c.status;
    }
}

// The default language gives "de" (see the first test); kLangEnglish gives "en".
TEST(WebCommands, LanguageFollowsTheDesktop) {
    RecordingPort port;
    WebSnapshot s;
    s.lang = kLangEnglish;
    EXPECT_EQ(AnswerCommand("/GETLANG", s, port), "en");
}

}  // namespace
}  // namespace dezimo
