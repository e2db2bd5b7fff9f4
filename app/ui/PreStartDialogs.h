#pragma once
// The desktop's check before a start by hand: the pre-start summary (TiKal), then, when the
// calibrated input cannot reach the peak limit, the headroom check (TiLevel), whose limit
// statement goes back into `info.limitText` whatever the answer. A click on the regulation asks
// to edit it only when `regulationEditable`. User-interface thread.

#include "app/control/PreStartCheck.h"

class QWidget;

namespace dezimo {

PreStartChoice AskBeforeStart(PreStartInfo& info, bool regulationEditable, QWidget* owner);

}  // namespace dezimo
