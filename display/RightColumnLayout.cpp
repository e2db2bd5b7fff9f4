#include "display/RightColumnLayout.h"

#include <algorithm>
#include <cmath>

#include "display/DisplayScale.h"
#include "display/InputMeter.h"

namespace dezimo {
namespace {

// Logo proportions (height / width).
constexpr double kLogoAspect = 85.34 / 466.34;
// Share of the column's height for the meter and the peak display.
constexpr double kTopShare = 0.36;
// Rows the lists keep at least (the event list, the interval list's header and two rows).
constexpr int kMinEventLines = 3;
constexpr int kMinIntervalLines = 3;

}  // namespace

int PanelFontPx(int columnWidth, int columnHeight, double sf) {
    const int floor = ScaledPx(12.0, sf);
    const int grown = static_cast<int>(std::min(columnWidth / 20.0, columnHeight / 45.0));
    return std::max(floor, grown);
}

RightColumnRects LayOutRightColumn(int width, int height, int lowerAreaTop, int lineHeight, double sf) {
    RightColumnRects r;
    const double w = std::max(0, width);
    const double h = std::max(0, height);
    const double gap = ScaledPx(6.0, sf);
    const double logoHeight = std::floor(w * kLogoAspect);
    const double listMargin = 2.0 * gap;

    // The logo's bottom meets the lower value area, but the lists below keep their room.
    const double limitsHeight = kLimitsPanelLines * lineHeight + listMargin;
    const double belowLogoMin = limitsHeight + kMinIntervalLines * lineHeight + listMargin;
    const double logoTop =
        std::clamp(lowerAreaTop - logoHeight, 0.0, std::max(0.0, h - logoHeight - belowLogoMin));

    // The meter and the peak display: a share of the height, leaving the event list its lines.
    const double eventsMin = kMinEventLines * lineHeight + listMargin;
    const double topHeight = std::max(0.0, std::min(std::floor(kTopShare * h), logoTop - eventsMin - gap));
    const double meterWidth = std::min<double>(MeterWidth(sf), w / 3.0);
    r.meter = {gap, gap, meterWidth, std::max(0.0, topHeight - gap)};
    r.peak = {gap + meterWidth + gap, gap, std::max(0.0, w - meterWidth - 3.0 * gap), r.meter.height};
    r.events = {0.0, topHeight, w, std::max(0.0, logoTop - topHeight)};
    r.logo = {0.0, logoTop, w, logoHeight};
    const double limitsTop = logoTop + logoHeight;
    r.limits = {0.0, limitsTop, w, std::min(limitsHeight, std::max(0.0, h - limitsTop))};
    r.intervals = {0.0, r.limits.bottom(), w, std::max(0.0, h - r.limits.bottom())};
    return r;
}

}  // namespace dezimo
