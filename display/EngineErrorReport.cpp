/*
 * Turns one command-72 reason into an EngineErrorReport. The three fixed reasons get a named event
 * and are announced, and only the calculator crash also asks for a restart with a follow-up event.
 * Any other reason is a diagnostic counter, reported as its difference to the previous one and
 * then stored for the next call.
 */
#include "display/EngineErrorReport.h"

namespace dezimo {

EngineErrorReport EngineErrorReporter::Describe(std::int64_t reason) {
    EngineErrorReport report;
    switch (reason) {
        case kEngineCalculatorCrash:
            report.eventText = "Calcer Global Crash";
            report.announce = true;
            report.restartCalculator = true;
            report.restartedText = "Calcer Global Restart";
            break;
        case kEngineRecordDataProblem:
            report.eventText = "Record Data Problem";
            report.announce = true;
            break;
        case kEngineRecordFirstAssignCrash:
            report.eventText = "Record First Assign Crash";
            report.announce = true;
            break;
        default:
            // Unsigned arithmetic: a wrap-around of the counter must not be undefined behaviour.
            report.eventText = std::to_string(static_cast<std::int64_t>(
                static_cast<std::uint64_t>(reason) - static_cast<std::uint64_t>(m_previousDiagnostic)));
            m_previousDiagnostic = reason;
            break;
    }
    return report;
}

}  // namespace dezimo
