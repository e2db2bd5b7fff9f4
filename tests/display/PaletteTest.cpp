// The two colour layouts against the colour table as the design gives it (decimal red, green,
// blue), so a slip in the hexadecimal constants shows.

#include <gtest/gtest.h>

#include "display/Palette.h"

namespace dezimo {
namespace {

struct Channels {
    int r, g, b;
};

// Red is taken as everything above bit 15 without a mask, so stray high bits would land in it;
// expectChannels checks them separately first. Example: decimal 51, 0, 153 packed as 0x330099
// gives r = 0x330099 >> 16 = 51, g = 0x3300 & 0xFF = 0 and b = 0x99 = 153.
Channels channelsOf(Rgb rgb) {
    return {static_cast<int>(rgb >> 16), static_cast<int>((rgb >> 8) & 0xFF), static_cast<int>(rgb & 0xFF)};
}

// The member pointer lets one loop read the same role from both palette constants, with the sunny
// and dark expectations kept side by side.
struct RoleCase {
    const char* role;
    Rgb LayoutPalette::*member;
    Channels sunny;
    Channels dark;
};

// Twenty rows, one per role; the size check in the first test relies on this count.
const RoleCase kRoles[] = {
    {"background", &LayoutPalette::background, {230, 230, 230}, {0, 0, 0}},
    {"text", &LayoutPalette::text, {0, 0, 0}, {230, 230, 230}},
    {"secondaryText", &LayoutPalette::secondaryText, {128, 128, 128}, {70, 70, 70}},
    {"frame", &LayoutPalette::frame, {51, 0, 153}, {255, 255, 255}},
    {"accent", &LayoutPalette::accent, {0, 177, 235}, {0, 177, 235}},
    {"highlight", &LayoutPalette::highlight, {0, 177, 235}, {48, 48, 48}},
    {"inputBackground", &LayoutPalette::inputBackground, {224, 224, 224}, {16, 16, 16}},
    {"inputText", &LayoutPalette::inputText, {0, 0, 0}, {230, 230, 230}},
    {"disabledEntry", &LayoutPalette::disabledEntry, {128, 128, 128}, {182, 182, 182}},
    {"neutralField", &LayoutPalette::neutralField, {211, 211, 211}, {31, 31, 31}},
    {"stateZero", &LayoutPalette::stateZero, {211, 211, 211}, {192, 192, 208}},
    {"digitsOnState", &LayoutPalette::digitsOnState, {0, 0, 0}, {255, 255, 255}},
    {"progressBar", &LayoutPalette::progressBar, {111, 111, 111}, {95, 95, 95}},
    {"checkOutline", &LayoutPalette::checkOutline, {0, 0, 0}, {127, 127, 127}},
    {"checkFill", &LayoutPalette::checkFill, {230, 230, 230}, {191, 191, 191}},
    {"buttonOutline", &LayoutPalette::buttonOutline, {255, 255, 255}, {255, 255, 255}},
    {"switchOff", &LayoutPalette::switchOff, {191, 191, 191}, {191, 191, 191}},
    {"stateNormal", &LayoutPalette::stateNormal, {0, 255, 102}, {0, 255, 102}},
    {"stateWarning", &LayoutPalette::stateWarning, {241, 229, 19}, {241, 229, 19}},
    {"stateLimit", &LayoutPalette::stateLimit, {230, 76, 88}, {230, 76, 88}},
};

// All three channels are compared in one expectation, so a failure prints the whole received
// triple once instead of three separate messages.
void expectChannels(Rgb actual, Channels expected, const char* role, const char* layout) {
    const Channels got = channelsOf(actual);
    EXPECT_EQ(actual >> 24, 0u) << layout << " " << role << " has bits above blue";
    EXPECT_TRUE(got.r == expected.r && got.g == expected.g && got.b == expected.b)
        << layout << " " << role << ": got " << got.r << "," << got.g << "," << got.b;
}

// The size check holds only while LayoutPalette consists of Rgb members alone with no padding: a
// member added without a row here fails before any colour is compared.
TEST(Palette, EveryRoleOfBothLayoutsHasItsColour) {
    // Every member of the struct is in the table exactly once.
    ASSERT_EQ(sizeof(LayoutPalette), sizeof(kRoles) / sizeof(kRoles[0]) * sizeof(Rgb));
    for (const RoleCase& c : kRoles) {
        expectChannels(kSunnyPalette.*c.member, c.sunny, c.role, "Sunny");
        expectChannels(kDarkPalette.*c.member, c.dark, c.role, "Dark");
    }
}

// Addresses are compared, so PaletteOf must hand back the shared constants themselves; the ids -1,
// 2 and 99 are all refused by IsValidLayout and still yield the dark palette, the same one as the
// default.
TEST(Palette, LayoutIdsSelectPalettesAndDarkIsTheDefault) {
    EXPECT_EQ(&PaletteOf(kLayoutSunny), &kSunnyPalette);
    EXPECT_EQ(&PaletteOf(kLayoutDark), &kDarkPalette);
    EXPECT_EQ(kDefaultLayout, kLayoutDark);
    for (const int unknown : {-1, 2, 99}) {
        EXPECT_FALSE(IsValidLayout(unknown));
        EXPECT_EQ(&PaletteOf(unknown), &kDarkPalette) << unknown;
    }
}

}  // namespace
}  // namespace dezimo
