/*
 * Sits between the run controller and the terminal for a recording without dialogs. ShowMyMessage
 * answers each question from the command line and prints it to standard error. ShowEndDialog and
 * RestartAudioInput stand in for steps the desktop program runs in dialogs, using the stored
 * password and the meter. RecordPrinter prints events and memo lines through the output sink. To
 * answer a question, the offered buttons are sorted by text id into three roles (go on, stop,
 * cancel), and one role is then picked in a fixed order of priority.
 */
#include "app/cli/RecordPorts.h"

#include <cstdio>
#include <string>

#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo::cli {
namespace {

// Line breaks of the text table as the terminal wants them.
std::string terminalText(std::string text) {
    // Each CR LF becomes a newline plus two spaces, so continued lines sit indented under the
    // caption; `at` then moves past the three inserted characters. For example, "a\r\nb" becomes
    // "a\n  b".
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) {
        text.replace(at, 2, "\n  ");
        at += 3;
    }
    return text;
}

}  // namespace

MessageButton RecordQuestions::ShowMyMessage(const std::string& text, int captionId, int leftId, int rightId,
                                             int centreId) {
    struct Button {
        int id;
        MessageButton answer;
    };
    const Button buttons[] = {
        {leftId, MessageButton::Left}, {rightId, MessageButton::Right}, {centreId, MessageButton::Centre}};
    const Button* goOn = nullptr;  // "Trotzdem messen", "Überschreiben"
    const Button* stop = nullptr;  // "Beenden"
    const Button* cancel = nullptr;
    int offered = 0;
    for (const Button& b : buttons) {
        // An id of zero or below means the button is not offered; only the rest count toward
        // `offered` and can take a role.
        if (b.id <= 0) {
            continue;
        }
        ++offered;
        if (b.id == kTextMeasureAnyway || b.id == kTextOverwrite) {
            goOn = &b;
        }
        if (b.id == kTextExit) {
            stop = &b;
        }
        if (b.id == kTextCancel || b.id == kTextCancelMeasurement || b.id == kTextContinueMeasurement) {
            cancel = &b;
        }
    }
    // Stop wins over everything, go on is taken only with --force, and otherwise cancel is used,
    // which may be null. When two buttons share a role, the later one in left, right, centre order
    // is the one kept.
    const Button* chosen = stop != nullptr ? stop : (m_force && goOn != nullptr) ? goOn : cancel;
    if (chosen == nullptr && offered == 1) {
        chosen = &buttons[0];  // a notice with its one button
    }

    std::fprintf(stderr, "%s: %s\n", GetText(captionId).c_str(), terminalText(text).c_str());
    // The chosen answer is printed only when there was a choice, with a hint naming the --force
    // answer when a go-on button was offered but not chosen.
    if (offered > 1) {
        std::fprintf(stderr, "  -> %s", chosen != nullptr ? GetText(chosen->id).c_str() : "(closed)");
        if (goOn != nullptr && chosen != goOn) {
            std::fprintf(stderr, " (--force answers \"%s\")", GetText(goOn->id).c_str());
        }
        std::fprintf(stderr, "\n");
    }
    // More than one button and no role matched: the question counts as closed.
    return chosen != nullptr ? chosen->answer : MessageButton::Closed;
}

// The flag is ignored; the measurement ends at once with the command line's password.
std::optional<std::string> RecordSteps::ShowEndDialog(bool) {
    return m_password;
}

void RecordSteps::RestartAudioInput(int) {
    // Only the meter's level calculation is reset; the input assignment is not passed on.
    m_meter.resetLevelCalc();
}

void RecordPrinter::EventAdded(const std::string& line) {
    m_out.print("event  " + line);
}

void RecordPrinter::MemoLine(const std::string& line) {
    m_out.print("memo   " + line);
}

}  // namespace dezimo::cli
