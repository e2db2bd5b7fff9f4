/*
 * Maps the three messIds onto the record's labels, limits and maxima; any id other than the Leq
 * and the short Leq is treated as the peak-type level through the default branches.
 * ReportQuantities keeps the ids the record puts in its report, and ReportWeightings folds their
 * filters into correction ids.
 */
#include "report/ReportQuantities.h"

#include "texts/LevelNames.h"

namespace dezimo {

std::vector<int> ReportQuantities(const TDaten& record) {
    std::vector<int> quantities;
    for (int messId = kQuantityLeq; messId <= kQuantityPeak; ++messId) {
        if (record.InsProtokoll(messId)) {
            quantities.push_back(messId);
        }
    }
    return quantities;
}

std::string QuantityLabel(const TDaten& record, int messId, int langId, bool withMode) {
    switch (messId) {
        case kQuantityLeq:
            // Only the Leq label depends on withMode: with it the record's own label, without it
            // one made from the filter and GetLEQDauer.
            return withMode
                       ? record.GetLEQLabel(langId)
                       : MakeLeqLabel(record.GetFilter(kQuantityLeq), record.GetLEQDauer(), false, langId);
        case kQuantityLeqK:
            return record.GetLEQKLabel(langId);
        default:
            return record.GetPeakLabel();
    }
}

int QuantityLimit(const TDaten& record, int messId) {
    switch (messId) {
        case kQuantityLeq:
            return record.GetMaxLEQ();
        case kQuantityLeqK:
            return record.GetMaxLeqK();
        default:
            return record.GetMaxPeak();
    }
}

double QuantityMax(const TMaxInfo& maxima, int messId) {
    switch (messId) {
        case kQuantityLeq:
            return maxima.maxLeqVal;
        case kQuantityLeqK:
            return maxima.maxLeqKVal;
        default:
            return maxima.maxPeakVal;
    }
}

TDateTime QuantityMaxTime(const TMaxInfo& maxima, int messId) {
    switch (messId) {
        case kQuantityLeq:
            return maxima.maxLeqTime;
        case kQuantityLeqK:
            return maxima.maxLeqKTime;
        default:
            return maxima.maxPeakTime;
    }
}

std::vector<int> ReportWeightings(const TDaten& record) {
    bool a = false, c = false, z = false;
    for (const int messId : ReportQuantities(record)) {
        const int filter = record.GetFilter(messId);
        (filter == kFilterA ? a : filter == kFilterC ? c : z) = true;
    }
    std::vector<int> ids;
    for (const auto& [used, id] : {std::pair{a, 1}, std::pair{c, 2}, std::pair{z, 4}}) {
        if (used) {
            ids.push_back(id);
        }
    }
    return ids;
}

}  // namespace dezimo
