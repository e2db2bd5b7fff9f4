#pragma once
// The graph's colours on the screen (the colour layout around the plot, the user's curve colours
// from the settings) and on paper (white, the report's print colours). Settings store colours as
// 0x00BBGGRR.

#include <QColor>

#include "display/graph/TLeqGrafik.h"
#include "settings/DezimoSettings.h"

namespace dezimo {

QColor ColorFromBgr(int bgr);
int BgrFromColor(const QColor& colour);

// The Dark layout frames the plot; Sunny does not.
GraphColours ScreenGraphColours(int layoutId, const GraphSettings& graph);
GraphColours PrintGraphColours(const ReportSettings& report, const GraphSettings& graph);

}  // namespace dezimo
