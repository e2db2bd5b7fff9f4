/*
 * Builds the starting print request from the stored print state and the record. Each choice not
 * yet confirmed is replaced by defaults, and then the protocol's quantity boxes are adjusted
 * against the record.
 */
#include "report/PrintChoices.h"

#include "report/ReportQuantities.h"

namespace dezimo {

ReportRequest PreparePrintChoices(const TDaten& record, const PrintState& stored) {
    bool showLeq = false, showLeqK = false, showPeak = false;
    record.GetFlags(showLeq, showLeqK, showPeak);

    ReportRequest request;
    request.langId = stored.langId;
    request.protocol = stored.protocol;
    if (!stored.protocol.valSet) {
        request.protocol = PrintInfo{};
        request.protocol.selected = true;
        request.protocol.leq = record.InsProtokoll(kQuantityLeq);
        request.protocol.leqK = record.InsProtokoll(kQuantityLeqK);
        request.protocol.peak = record.InsProtokoll(kQuantityPeak);
    }
    bool* protocolBoxes[] = {&request.protocol.leq, &request.protocol.leqK, &request.protocol.peak};
    // The array is indexed by quantity id. A box ends up set when it was set or the record forces
    // it, and cleared when the record keeps the quantity out of the protocol: a stored false that
    // is forced gives true, and a stored true not in the protocol gives false. This applies to
    // confirmed choices too.
    for (int messId = kQuantityLeq; messId <= kQuantityPeak; ++messId) {
        *protocolBoxes[messId] =
            (*protocolBoxes[messId] || record.ForceProt(messId)) && record.InsProtokoll(messId);
    }

    request.singleValues = stored.singleValues;
    if (!stored.singleValues.valSet) {
        request.singleValues = PrintInfo{};
        request.singleValues.leq = showLeq;
        request.singleValues.leqK = showLeqK;
        request.singleValues.peak = showPeak;
    }
    request.graph = stored.graph;
    // The graph defaults to colour (option) but is not selected.
    if (!stored.graph.valSet) {
        request.graph = PrintInfo{};
        request.graph.option = true;
        request.graph.leq = showLeq;
        request.graph.leqK = showLeqK;
        request.graph.peak = showPeak;
    }
    return request;
}

}  // namespace dezimo
