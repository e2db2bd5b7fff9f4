/*
 * Stores the status bar's three texts with change detection, and computes where the left, centre
 * and right texts go and how much room each keeps.
 */
#include "display/StatusBarTexts.h"

#include <algorithm>

namespace dezimo {

bool StatusTexts::Set(const std::string& text, int index) {
    if (index < 0 || index >= kStatusTextCount) {
        return false;
    }
    std::string& stored = m_texts[static_cast<std::size_t>(index)];
    if (stored == text) {
        return false;
    }
    stored = text;
    return true;
}

StatusBarPlacement PlaceStatusTexts(double barWidth, double iconWidth, double leftWidth, double centreWidth,
                                    double rightWidth, double gap) {
    StatusBarPlacement p;
    p.leftX = iconWidth > 0.0 ? iconWidth + gap : gap;
    const double leftEnd = leftWidth > 0.0 ? p.leftX + leftWidth + gap : p.leftX;
    // Example: bar 800, gap 4, no icon, left text 100 wide, so leftEnd is 108. A 200-wide centre
    // text starts at 300, and a 150-wide right text starts at 646.
    p.centreX = std::max((barWidth - centreWidth) / 2.0, leftEnd);
    p.centreWidth = std::clamp(centreWidth, 0.0, std::max(0.0, barWidth - gap - p.centreX));
    const double rightStart = centreWidth > 0.0 ? p.centreX + p.centreWidth + gap : leftEnd;
    p.rightWidth = std::clamp(rightWidth, 0.0, std::max(0.0, barWidth - gap - rightStart));
    p.rightX = barWidth - gap - p.rightWidth;
    return p;
}

}  // namespace dezimo
