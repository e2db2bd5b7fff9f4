#pragma once
// Turns the engine's error reports (command 72 from the level calculator and the recorder) into
// the special events the run control announces. GUI-free; used on the thread that handles the
// command (the user-interface thread or the headless main loop).

#include <cstdint>
#include <string>

namespace dezimo {

// Reasons with a fixed meaning; every other value is a diagnostic counter.
inline constexpr std::int64_t kEngineCalculatorCrash = 0;
inline constexpr std::int64_t kEngineRecordDataProblem = 1;
inline constexpr std::int64_t kEngineRecordFirstAssignCrash = 2;

struct EngineErrorReport {
    // Special event to add first.
    std::string eventText;
    // Announce it loudly: tray balloon while measuring, a message window otherwise.
    bool announce = false;
    // Stop the level calculator, start a new value accumulator and calculator thread, then add
    // `restartedText` as a further (quiet) special event.
    bool restartCalculator = false;
    std::string restartedText;
};

class EngineErrorReporter {
public:
    // The report for one command 72 with argument `reason`. A diagnostic value is reported as its
    // difference to the previous diagnostic value (0 before the first) and then remembered.
    EngineErrorReport Describe(std::int64_t reason);

private:
    std::int64_t m_previousDiagnostic = 0;
};

}  // namespace dezimo
