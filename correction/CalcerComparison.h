#pragma once
// The comparison's view of the running level calculator: the slow RMS values published through
// TWertCreate and the calculator's collection of weighted sums.
//
// Thread affinity: the owner's thread; the calculator's getters take its value lock.

#include "correction/ComparisonMeasurement.h"
#include "engine/Calcer.h"
#include "engine/WertCreate.h"

namespace dezimo {

class CalcerComparison final : public ComparisonEngine {
public:
    CalcerComparison(TCalcer& calcer, const TWertCreate& values) : m_calcer(calcer), m_values(values) {}

    double rmsSlow(int channel) const override { return m_values.GetRmsSlow(channel == 1); }
    void startCollecting() override { m_calcer.StartGetKorr(); }
    WeightedRms stopCollecting() override;
    std::optional<WeightedRms> measuringSoFar() const override;
    WeightedRms referenceSoFar() const override;

private:
    TCalcer& m_calcer;
    const TWertCreate& m_values;
};

}  // namespace dezimo
