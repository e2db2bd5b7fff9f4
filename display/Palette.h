#pragma once
// The two colour layouts of the program, "Sunny" (light, for daylight) and "Dark" (for dark
// venues), as plain data. Colours are 0xRRGGBB, always fully opaque. The Qt side turns them into
// QColor / QPalette; GUI-free code (the web view, reports) may read them as they stand.

#include <cstdint>

namespace dezimo {

inline constexpr int kLayoutSunny = 0;
inline constexpr int kLayoutDark = 1;
// Layout of a first start without stored settings.
inline constexpr int kDefaultLayout = kLayoutDark;

inline constexpr bool IsValidLayout(int layoutId) {
    return layoutId == kLayoutSunny || layoutId == kLayoutDark;
}

using Rgb = std::uint32_t;

struct LayoutPalette {
    Rgb background;       // forms, panels, the clear colour of every paint area
    Rgb text;             // panel, list, label and menu fonts; vector icons
    Rgb secondaryText;    // disabled check boxes, inactive captions
    Rgb frame;            // explanation windows and framed panels
    Rgb accent;           // buttons, selected list rows, a ticked check box
    Rgb highlight;        // hovered main-menu item, filled DMX matrix cells
    Rgb inputBackground;  // edit, combo and memo boxes
    Rgb inputText;
    Rgb disabledEntry;  // disabled entries of drop-down lists
    Rgb neutralField;   // value field without a value, explanation window background
    Rgb stateZero;      // Sunny: fill, Dark: digits of a value field in state 0
    Rgb digitsOnState;  // digits on a state-coloured field
    Rgb progressBar;    // Leq progress bar of the value fields
    Rgb checkOutline;   // round check box outline
    Rgb checkFill;      // round check box fill when not ticked
    Rgb buttonOutline;
    Rgb switchOff;  // test-signal switch graphic when off
    Rgb stateNormal;
    Rgb stateWarning;
    Rgb stateLimit;  // limit exceeded
};

inline constexpr LayoutPalette kSunnyPalette{
    .background = 0xE6E6E6,
    .text = 0x000000,
    .secondaryText = 0x808080,
    .frame = 0x330099,
    .accent = 0x00B1EB,
    .highlight = 0x00B1EB,
    .inputBackground = 0xE0E0E0,
    .inputText = 0x000000,
    .disabledEntry = 0x808080,
    .neutralField = 0xD3D3D3,
    .stateZero = 0xD3D3D3,
    .digitsOnState = 0x000000,
    .progressBar = 0x6F6F6F,
    .checkOutline = 0x000000,
    .checkFill = 0xE6E6E6,
    .buttonOutline = 0xFFFFFF,
    .switchOff = 0xBFBFBF,
    .stateNormal = 0x00FF66,
    .stateWarning = 0xF1E513,
    .stateLimit = 0xE64C58,
};

inline constexpr LayoutPalette kDarkPalette{
    .background = 0x000000,
    .text = 0xE6E6E6,
    .secondaryText = 0x464646,
    .frame = 0xFFFFFF,
    .accent = 0x00B1EB,
    .highlight = 0x303030,
    .inputBackground = 0x101010,
    .inputText = 0xE6E6E6,
    .disabledEntry = 0xB6B6B6,
    .neutralField = 0x1F1F1F,
    .stateZero = 0xC0C0D0,
    .digitsOnState = 0xFFFFFF,
    .progressBar = 0x5F5F5F,
    .checkOutline = 0x7F7F7F,
    .checkFill = 0xBFBFBF,
    .buttonOutline = 0xFFFFFF,
    .switchOff = 0xBFBFBF,
    .stateNormal = 0x00FF66,
    .stateWarning = 0xF1E513,
    .stateLimit = 0xE64C58,
};

// The palette of a layout; any id other than Sunny gives Dark, the default layout.
inline constexpr const LayoutPalette& PaletteOf(int layoutId) {
    return layoutId == kLayoutSunny ? kSunnyPalette : kDarkPalette;
}

}  // namespace dezimo
