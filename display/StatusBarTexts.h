#pragma once
// The status bar at the bottom of the main window without its drawing: its three texts (left,
// centre, right) and where they go. Pure functions and a small value type, any thread.

#include <array>
#include <string>

namespace dezimo {

inline constexpr int kStatusTextCount = 3;

// `aStatusInfo`: the three texts. Set stores a text for index 0..2 when it differs from the
// stored one and returns true then (the caller repaints the bar once); other indices and an
// unchanged text give false.
class StatusTexts {
public:
    bool Set(const std::string& text, int index);
    const std::string& Text(int index) const { return m_texts[static_cast<std::size_t>(index)]; }

private:
    std::array<std::string, kStatusTextCount> m_texts;
};

// Where the texts are drawn in a bar `barWidth` wide, in pixels. The left text starts after the
// battery icon (0 wide without it); the centre text is centred in the bar but starts at least a
// gap after the left text's end, and is cut to the room up to the right edge; the right text is
// right-aligned in the room right of the centre text (or of the left text), cut with an ellipsis
// when it is wider.
struct StatusBarPlacement {
    double leftX = 0.0;
    double centreX = 0.0;
    double centreWidth = 0.0;  // room for the centre text (its own width, or less when cut)
    double rightX = 0.0;
    double rightWidth = 0.0;  // room for the right text (its own width, or less when cut)
};

StatusBarPlacement PlaceStatusTexts(double barWidth, double iconWidth, double leftWidth, double centreWidth,
                                    double rightWidth, double gap);

}  // namespace dezimo
