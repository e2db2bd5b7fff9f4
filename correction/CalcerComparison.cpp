/*
 * Adapts the level calculator's correction-sum calls to the comparison port, gathering the three
 * weighted RMS values it returns through out-parameters into one WeightedRms.
 */
#include "correction/CalcerComparison.h"

namespace dezimo {

WeightedRms CalcerComparison::stopCollecting() {
    WeightedRms v;
    m_calcer.StopGetKorr(v.a, v.c, v.z);
    return v;
}

std::optional<WeightedRms> CalcerComparison::measuringSoFar() const {
    WeightedRms v;
    if (!m_calcer.GetKorrVal(v.a, v.c, v.z)) {
        return std::nullopt;
    }
    return v;
}

WeightedRms CalcerComparison::referenceSoFar() const {
    WeightedRms v;
    m_calcer.GetKorrVgl(v.a, v.c, v.z);
    return v;
}

}  // namespace dezimo
