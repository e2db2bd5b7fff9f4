/*
 * Checks how EngineErrorReporter::Describe turns an engine reason code into a report. Codes 0, 1
 * and 2 give fixed texts and are announced; only 0 also asks for a restart of the calculator and
 * has a restart text. Any other code is a diagnostic value: it is shown as its difference to the
 * previous diagnostic value, starting from 0, and is never announced. Each reporter therefore
 * keeps state across calls, and the order of calls decides the texts.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "display/EngineErrorReport.h"

namespace dezimo {
namespace {

TEST(EngineErrorReport, FixedReasonsAreAnnouncedAndACrashRestartsTheCalculator) {
    EngineErrorReporter reporter;
    const EngineErrorReport crash = reporter.Describe(0);
    EXPECT_EQ(crash.eventText, "Calcer Global Crash");
    EXPECT_TRUE(crash.announce);
    EXPECT_TRUE(crash.restartCalculator);
    EXPECT_EQ(crash.restartedText, "Calcer Global Restart");

    const EngineErrorReport data = reporter.Describe(1);
    EXPECT_EQ(data.eventText, "Record Data Problem");
    EXPECT_TRUE(data.announce);
    EXPECT_FALSE(data.restartCalculator);

    const EngineErrorReport assign = reporter.Describe(2);
    EXPECT_EQ(assign.eventText, "Record First Assign Crash");
    EXPECT_TRUE(assign.announce);
    EXPECT_FALSE(assign.restartCalculator);
}

TEST(EngineErrorReport, DiagnosticValuesAreReportedAsDifferenceToThePreviousOne) {
    EngineErrorReporter reporter;
    struct Step {
        std::int64_t reason;
        const char* text;
    };
    // The fixed reasons in between do not move the remembered value.
    const Step steps[] = {
        {1000, "1000"}, {1250, "250"}, {1, "Record Data Problem"}, {1240, "-10"}, {0, "Calcer Global Crash"},
        {-5, "-1245"},  {3, "8"}};
    for (const Step& step : steps) {
        const EngineErrorReport report = reporter.Describe(step.reason);
        EXPECT_EQ(report.eventText, step.text) << step.reason;
        if (step.reason > 2 || step.reason < 0) {
            EXPECT_FALSE(report.announce);
            EXPECT_FALSE(report.restartCalculator);
        }
    }
}

TEST(EngineErrorReport, ExtremeDiagnosticValuesDoNotOverflow) {
    EngineErrorReporter reporter;
    EXPECT_EQ(reporter.Describe(std::numeric_limits<std::int64_t>::min()).eventText,
              std::to_string(std::numeric_limits<std::int64_t>::min()));
    // max - min wraps around; the report stays a defined number.
    EXPECT_EQ(reporter.Describe(std::numeric_limits<std::int64_t>::max()).eventText, "-1");
}

}  // namespace
}  // namespace dezimo
