#pragma once
// The value fields as the web interface publishes them: slots 0..3 take what fields 1..4 last
// drew (value text, caption, level state and their change counters); slots 4..7 stay empty.
//
// Thread affinity: the thread that owns the model (the user-interface thread in the desktop).

#include "display/ValueFieldModel.h"
#include "remote/web/WebState.h"

namespace dezimo {

void FillFieldSlots(const ValueFieldModel& fields, WebSnapshot& snapshot);

}  // namespace dezimo
