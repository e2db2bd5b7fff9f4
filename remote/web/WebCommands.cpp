/*
 * Turns a browser's command path into a reply text. commandOf strips a leading "/" and one "JS/"
 * prefix and upper-cases the rest. answer then tries the command families in a fixed order,
 * matching each by prefix, so an earlier family wins when names overlap. Read commands take their
 * text from the snapshot. Action commands reach the remote port only when the snapshot shows the
 * matching dialog or search state. An ignored or unknown command still gets the empty reply, which
 * is sent as "---".
 */
#include "remote/web/WebCommands.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

namespace dezimo {
namespace {

constexpr std::string_view kEmptyReply = "---";

std::string upper(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return out;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The slot a "GETWERT"/"GETLABEL" asks for: the path's last character as a number, 0 when it is
// none.
int slotOf(std::string_view command) {
    // The command is never empty here, because it starts with GETWERT or GETLABEL.
    const char last = command.back();
    // Only the last character is read: "GETWERT12" asks for slot 2, and "GETWERT" alone for slot
    // 0.
    return isDigit(last) ? last - '0' : 0;
}

struct LevelCommand {
    std::string_view name;
    int levelDb;
};
// These are matched before the free form, so "ABSVOL20" sets -20 dB and never reaches freeLevel.
// These need only the correction dialog to be open, while a free level also needs remote
// permission.
constexpr std::array<LevelCommand, 5> kFixedLevels{{
    {"ABSVOL10", -10},
    {"ABSVOL20", -20},
    {"ABSVOL30", -30},
    {"ABSVOL40", -40},
    {"ABSVOL50", -50},
}};

struct CorrectionCommand {
    std::string_view name;
    CorrectionRemoteAction action;
};
constexpr std::array<CorrectionCommand, 7> kCorrectionCommands{{
    {"KORNEXT", CorrectionRemoteAction::Next},
    {"KORCANCEL", CorrectionRemoteAction::Cancel},
    {"KORVPLUS", CorrectionRemoteAction::LevelUp},
    {"KORVMINUS", CorrectionRemoteAction::LevelDown},
    {"INOISEON", CorrectionRemoteAction::NoiseOn},
    {"INOISEOFF", CorrectionRemoteAction::NoiseOff},
    {"KORREPEAT", CorrectionRemoteAction::Repeat},
}};

struct CalibrationCommand {
    std::string_view name;
    CalibrationRemoteAction action;
};
constexpr std::array<CalibrationCommand, 3> kCalibrationCommands{{
    {"KALNEXT", CalibrationRemoteAction::Next},
    {"KALCANCEL", CalibrationRemoteAction::Cancel},
    {"KALREPEAT", CalibrationRemoteAction::Repeat},
}};

// "ABSVOL" + one character + two digits: the level -NN dB.
std::optional<int> freeLevel(std::string_view command) {
    constexpr std::string_view kPrefix = "ABSVOL";
    // At least 9 characters are needed. The character right after the prefix is not checked, so
    // "ABSVOL-35" and "ABSVOLX35" both give -35, and any characters after the two digits are
    // ignored.
    if (command.size() < kPrefix.size() + 3 || !command.starts_with(kPrefix)) {
        return std::nullopt;
    }
    const char tens = command[kPrefix.size() + 1];
    const char ones = command[kPrefix.size() + 2];
    if (!isDigit(tens) || !isDigit(ones)) {
        return std::nullopt;
    }
    // Tens and ones form the magnitude: '3' and '5' give -(3*10 + 5) = -35, and "00" gives 0.
    return -((tens - '0') * 10 + (ones - '0'));
}

// The command part of the request path.
std::string commandOf(std::string_view path) {
    if (path.starts_with('/')) {
        path.remove_prefix(1);
    }
    // Upper-casing comes before the prefix test, so "js/" matches in any case. Only one such
    // prefix is removed.
    std::string command = upper(path);
    if (command.starts_with("JS/")) {
        command.erase(0, 3);
    }
    return command;
}

std::string answer(const std::string& c, const WebSnapshot& s, WebRemotePort& port) {
    if (c.starts_with("GETWERT")) {
        const int slot = slotOf(c);
        // slotOf gives 0..9, so only the upper bound needs a check. With slots 0..7, "GETWERT9"
        // answers "Invalid Wert Request: 9".
        return slot < kWebSlotCount ? s.valueSlots[slot].value
                                    : "Invalid Wert Request: " + std::to_string(slot);
    }
    if (c.starts_with("GETLABEL")) {
        const int slot = slotOf(c);
        return slot < kWebSlotCount ? s.valueSlots[slot].caption
                                    : "Invalid Label Request: " + std::to_string(slot);
    }
    for (const LevelCommand& level : kFixedLevels) {
        if (c.starts_with(level.name)) {
            if (s.correction.dialogOpen) {
                port.SetCorrectionLevel(level.levelDb);
            }
            return {};
        }
    }
    // Both search states are computed once for the three search commands below. STARTPINK acts
    // only in the plain search state, and STOPPINK only in the state with signal.
    const bool searching = s.statusMessung == kWebStatusSearch;
    const bool searchingWithSignal = s.statusMessung == kWebStatusSearchWithSignal;
    if (c.starts_with("STARTPINK")) {
        if (searching) {
            port.SetSearchSignal(true);
        }
        return {};
    }
    if (c.starts_with("STOPPINK")) {
        if (searchingWithSignal) {
            port.SetSearchSignal(false);
        }
        return {};
    }
    if (c.starts_with("PEAKRESET")) {
        if (searching || searchingWithSignal) {
            port.ResetSearchMaxima();
        }
        return {};
    }
    if (c.starts_with("GETHEADER")) {
        return s.eventName;
    }
    // GETSTATUS and GETLANG must match exactly, unlike the prefix-matched families, so
    // "GETSTATUSX" falls through to the empty reply.
    if (c == "GETSTATUS") {
        return StatusList(s);
    }
    if (c == "GETLANG") {  // the pages' own wording follows the desktop's language
        return s.lang == kLangEnglish ? "en" : "de";
    }
    // Calibration commands require both an open dialog and remote permission. Their names do not
    // overlap those of the correction commands, which are tried next.
    for (const CalibrationCommand& command : kCalibrationCommands) {
        if (c.starts_with(command.name)) {
            if (s.calibration.dialogOpen && s.calibration.remoteAllowed) {
                port.Calibration(command.action);
            }
            return {};
        }
    }
    const bool correctionRemote = s.correction.dialogOpen && s.correction.remoteAllowed;
    for (const CorrectionCommand& command : kCorrectionCommands) {
        if (c.starts_with(command.name)) {
            if (correctionRemote) {
                port.Correction(command.action);
            }
            return {};
        }
    }
    // Every command not matched above ends here. A free level is applied only with remote
    // permission, and everything else returns empty.
    if (const std::optional<int> level = freeLevel(c); level && correctionRemote) {
        port.SetCorrectionLevel(*level);
    }
    return {};
}

}  // namespace

// A path of "", "/" or "/js/" leaves an empty command, which answers "---" without reaching
// answer.
std::string AnswerCommand(std::string_view path, const WebSnapshot& snapshot, WebRemotePort& port) {
    const std::string command = commandOf(path);
    if (command.empty()) {
        return std::string(kEmptyReply);
    }
    std::string reply = answer(command, snapshot, port);
    // Action commands, unknown commands and an empty snapshot text (for example, an empty value
    // slot) all go out as "---".
    return reply.empty() ? std::string(kEmptyReply) : reply;
}

}  // namespace dezimo
