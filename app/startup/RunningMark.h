#pragma once
// The mark "IamRunning" in the settings file: set and saved when the mark is made, cleared and
// saved when it goes. A start that finds it set knows that the run before did not end in order.
// The main window makes it once the engine runs and lets it go after everything that could still
// fail on the way out, so only an orderly end clears it. A save that fails is handed to
// `logProblem` (the mark is no reason to stop the program).
//
// User-interface thread; the store must outlive the mark.

#include <functional>
#include <string>

namespace dezimo {

class SettingsStore;

class RunningMark {
public:
    RunningMark(SettingsStore& store, std::function<void(const std::string&)> logProblem);
    ~RunningMark();
    RunningMark(const RunningMark&) = delete;
    RunningMark& operator=(const RunningMark&) = delete;

private:
    void write(bool running);

    SettingsStore& m_store;
    std::function<void(const std::string&)> m_logProblem;
};

}  // namespace dezimo
