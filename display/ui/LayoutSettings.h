#pragma once
// The colour layout and window arrangement as the settings model keeps them ("DisplayLayout",
// "BoldLabel", "IsMaxi", "ShowMenu"): read at start-up, written at exit by the main window.

#include "display/ui/LayoutMenu.h"
#include "settings/DezimoSettings.h"

namespace dezimo {

WindowArrangement ArrangementFromSettings(const DezimoSettings& settings);

// Stores the arrangement and the layout in force; a layout id other than Sunny or Dark (none
// applied yet) leaves the stored layout as it is.
void StoreArrangementInSettings(const WindowArrangement& arrangement, int layoutId, DezimoSettings& settings);

}  // namespace dezimo
