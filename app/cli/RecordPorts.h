#pragma once
// What `dezimo-cli record` puts between the run controller and the terminal: the answers to the
// controller's questions, the steps the desktop program would run in dialogs, and the printing
// of the run's events.
//
// Questions and notices are printed to standard error and answered from the command line:
// "Trotzdem messen" and "Überschreiben" only with --force, "Beenden" (stop) always, otherwise
// the button that cancels. Events and memo lines are printed to standard output; a closed
// standard output does not end the run.

#include <optional>
#include <string>

#include "app/cli/OutputLines.h"
#include "app/control/RunDisplay.h"
#include "app/control/RunSteps.h"
#include "common/UserInterfacePort.h"
#include "engine/VuThread.h"

namespace dezimo::cli {

class RecordQuestions final : public UserInterfacePort {
public:
    explicit RecordQuestions(bool force) : m_force(force) {}
    MessageButton ShowMyMessage(const std::string& text, int captionId, int leftId, int rightId,
                                int centreId) override;

private:
    bool m_force;
};

class RecordSteps final : public RunSteps {
public:
    // `password` is the file password the end of the measurement uses (empty: unencrypted);
    // `recorder` records loud moments when the settings say so.
    RecordSteps(const Clock& clock, UserInterfacePort& ui, const DezimoSettings& settings, RunFolders folders,
                TVuThread& meter, std::string password, ExceedanceRecorder& recorder)
        : RunSteps(clock, ui, settings, std::move(folders)), m_meter(meter), m_password(std::move(password)) {
        UseRecorder(recorder);
    }

    // The end of the measurement finishes at once with the password of the command line.
    std::optional<std::string> ShowEndDialog(bool functionCheckRequired) override;
    // Known from the start: every save of the measurement is encrypted with it.
    std::string FilePasswordBeforeStop() const override { return m_password; }
    // The meter takes the new channel mode at its next turn.
    void RestartAudioInput(int inputAssign) override;

private:
    TVuThread& m_meter;
    std::string m_password;
};

class RecordPrinter final : public RunDisplay {
public:
    explicit RecordPrinter(OutputLines& out) : m_out(out) {}
    void EventAdded(const std::string& line) override;
    void MemoLine(const std::string& line) override;

private:
    OutputLines& m_out;
};

}  // namespace dezimo::cli
