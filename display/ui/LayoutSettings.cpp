/*
 * Copies the three arrangement flags to and from their settings fields one for one. The layout id
 * is written only when IsValidLayout accepts it.
 */
#include "display/ui/LayoutSettings.h"

#include "display/Palette.h"

namespace dezimo {

WindowArrangement ArrangementFromSettings(const DezimoSettings& settings) {
    return {.fullScreen = settings.program.isMaxi,
            .menuShown = settings.program.showMenu,
            .boldValues = settings.display.boldLabel};
}

void StoreArrangementInSettings(const WindowArrangement& arrangement, int layoutId,
                                DezimoSettings& settings) {
    settings.program.isMaxi = arrangement.fullScreen;
    settings.program.showMenu = arrangement.menuShown;
    settings.display.boldLabel = arrangement.boldValues;
    if (IsValidLayout(layoutId)) {
        settings.display.displayLayout = layoutId;
    }
}

}  // namespace dezimo
