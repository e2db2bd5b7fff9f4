/*
 * Builds its own level-calculation pipeline (rings, values, calculator) around the source and runs
 * it offline, tick by tick, on the virtual clock. A ComparisonMeasurement is polled on the
 * schedule the dialog's timer would use. The run stops once a poll reports a state other than
 * Waiting or Running. Factors are computed only when the comparison finished.
 */
#include "correction/ComparisonFeed.h"

#include "audio/SourceDriver.h"
#include "correction/CalcerComparison.h"
#include "engine/Calcer.h"
#include "engine/SampleRings.h"
#include "engine/WertCreate.h"
#include "engine/WerteVars.h"

namespace dezimo {
namespace {

// Poll times converted to calculator ticks, because the offline run advances only by calculator
// passes.
constexpr int kTicksPerPoll = kComparisonPollMs / static_cast<int>(kCalcerPeriodMs);
constexpr int kTicksToFirstPoll = kComparisonFirstPollMs / static_cast<int>(kCalcerPeriodMs);

}  // namespace

Result<ComparisonFeedResult> runDualComparison(audio::SampleSource& source, VirtualClock& clock,
                                               const EngineSettings& settings, const ComparisonSetup& setup,
                                               double calibrationDifferenceDb) {
    SampleRings rings;
    WerteVars werte;
    TWertCreate values(werte, clock);
    AudioFlags flags;
    TCalcer calcer(clock, rings, werte, &values, &settings, nullptr);
    CalcerComparison engine(calcer, values);
    ComparisonMeasurement comparison(engine, setup);

    int ticks = 0;
    audio::SourceDriver driver(source, rings, flags);
    const Status status = driver.runOffline(clock, calcer, [&] {
        ticks += 1;
        // For example, with 100 ticks to the first poll and 10 per poll, the comparison is polled
        // on ticks 100, 110, 120 and so on.
        if (ticks < kTicksToFirstPoll || (ticks - kTicksToFirstPoll) % kTicksPerPoll != 0) {
            return true;
        }
        const ComparisonState state = comparison.poll();
        // Returning false ends the offline run, so a finished, too-quiet or fluctuating comparison
        // stops reading the source.
        return state == ComparisonState::Waiting || state == ComparisonState::Running;
    });
    if (!status) {
        return Error{status.error()};
    }
    ComparisonFeedResult result;
    result.state = comparison.state();
    result.measuring = comparison.measuring();
    result.reference = comparison.reference();
    if (result.state == ComparisonState::Finished) {
        result.factors = dualFactors(result.reference, result.measuring, calibrationDifferenceDb);
    }
    return result;
}

}  // namespace dezimo
