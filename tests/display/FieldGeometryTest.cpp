// Where the value fields lie, which field a click addresses, and the font fitting that keeps a
// value inside its field.

#include <gtest/gtest.h>

#include <cmath>

#include "display/FieldGeometry.h"

namespace dezimo {
namespace {

void expectNear(const FieldRect& actual, const FieldRect& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
    EXPECT_NEAR(actual.width, expected.width, 1e-9);
    EXPECT_NEAR(actual.height, expected.height, 1e-9);
}

TEST(FieldGeometry, FieldsOfTheUpperAndLowerArea) {
    // sf 1: m = 16. Upper: a = (600 - 40) / 2 = 280.
    const auto upper = UpperFieldRects(1000, 600, 1.0);
    EXPECT_EQ(upper[0], (FieldRect{16, 16, 968, 280}));
    EXPECT_EQ(upper[1], (FieldRect{16, 312, 968, 280}));
    // sf 1.5: m = 24, a = (600 - 60) / 2 = 270; the gap between the fields is m.
    const auto scaled = UpperFieldRects(1000, 600, 1.5);
    EXPECT_EQ(scaled[0], (FieldRect{24, 24, 952, 270}));
    EXPECT_EQ(scaled[1], (FieldRect{24, 318, 952, 270}));
    // Lower: two halves of (1000 - 48) / 2 = 476, m/2 above and below.
    const auto lower = LowerFieldRects(1000, 300, 1.0);
    EXPECT_EQ(lower[0], (FieldRect{16, 8, 476, 284}));
    EXPECT_EQ(lower[1], (FieldRect{508, 8, 476, 284}));
    // An area too small for its margins gives empty fields, never negative sizes.
    const auto tiny = UpperFieldRects(20, 30, 1.0);
    EXPECT_EQ(tiny[0].width, 0.0);
    EXPECT_EQ(tiny[0].height, 0.0);
}

TEST(FieldGeometry, ClicksAddressTheFields) {
    struct Case {
        bool upper;
        double x;
        double y;
        int field;
    };
    // Upper area 1000 × 600, lower area 1000 × 300, sf 1 (m = 16; field 3 up to x = 500, field 4
    // from x = 516 to 984).
    const Case cases[] = {
        {true, 500, 29, 0},   {true, 500, 30, 1},   {true, 5, 270, 1},    {true, 500, 271, 0},
        {true, 500, 300, 0},  {true, 500, 330, 2},  {true, 990, 570, 2},  {true, 500, 571, 0},
        {false, 15, 150, 0},  {false, 16, 150, 3},  {false, 500, 150, 3}, {false, 501, 150, 0},
        {false, 515, 150, 0}, {false, 516, 150, 4}, {false, 984, 150, 4}, {false, 985, 150, 0},
        {false, 300, 14, 0},  {false, 300, 15, 3},  {false, 700, 285, 4}, {false, 700, 286, 0},
    };
    for (const Case& c : cases) {
        const int field =
            c.upper ? UpperFieldAt(c.x, c.y, 1000, 600) : LowerFieldAt(c.x, c.y, 1000, 300, 1.0);
        EXPECT_EQ(field, c.field) << (c.upper ? "upper " : "lower ") << c.x << ", " << c.y;
    }
}

TEST(FieldGeometry, WidestValueSample) {
    EXPECT_EQ(WidestValueSample(0, ','), "199");
    EXPECT_EQ(WidestValueSample(1, ','), "199,9");
    EXPECT_EQ(WidestValueSample(2, '.'), "199.99");
}

TEST(FieldGeometry, DigitFontFillsWidthOrHeight) {
    // Sample 150 px wide and 60 px high at 50 px.
    // Wide field: the height decides, 0.8 × 250 / 60 × 50 = 166.7.
    EXPECT_EQ(DigitFontPx(150, 60, 700, 250), 166);
    // Narrow field: the width decides, 0.95 × 300 / 150 × 50 = 95.
    EXPECT_EQ(DigitFontPx(150, 60, 300, 250), 95);
    // Never below 5 px.
    EXPECT_EQ(DigitFontPx(150, 60, 10, 10), 5);
    EXPECT_EQ(DigitFontPx(0, 0, 300, 250), 5);
}

TEST(FieldGeometry, TheLargestFieldShowsTheLargestDigits) {
    // Full screen, 1920 x 1080: the wide top field fits 196 px by its height, the lower fields
    // 220 px by their width; they are smaller fields and must not outgrow it.
    const std::array<double, 4> fullScreen{1408.0 * 300, 1408.0 * 300, 696.0 * 374, 696.0 * 374};
    EXPECT_EQ(RankDigitSizes({196, 196, 220, 220}, fullScreen), (std::array<int, 4>{196, 196, 196, 196}));
    // Smaller digits in a smaller field stay as they are; equal fields do not limit each other.
    EXPECT_EQ(RankDigitSizes({196, 180, 150, 160}, fullScreen), (std::array<int, 4>{196, 180, 150, 160}));
    // A larger field with smaller digits limits every smaller one.
    EXPECT_EQ(RankDigitSizes({120, 200, 220, 90}, {400.0, 300.0, 200.0, 100.0}),
              (std::array<int, 4>{120, 120, 120, 90}));
}

TEST(FieldGeometry, CaptionFontFitsHeightShareAndWidthShare) {
    // Upper area 1000 × 600: 7 % of the height is 42 px; a caption 400 px wide at 20 px is 840 px
    // at 42 px and fits in 990 px.
    EXPECT_EQ(CaptionFontPx(400, 20, 1000, 600, 0.07, 0.99), 42);
    // 600 px at 20 px would be 1260 px: scaled to 990 px, 42 × 990 / 1260 = 33.
    EXPECT_EQ(CaptionFontPx(600, 20, 1000, 600, 0.07, 0.99), 33);
    // Lower area 1000 × 300: 15 % = 45 px; 40 % of the width = 400 px.
    EXPECT_EQ(CaptionFontPx(400, 20, 1000, 300, 0.15, 0.40), 20);
    EXPECT_EQ(CaptionFontPx(5000, 20, 100, 100, 0.15, 0.40), 3);
}

TEST(FieldGeometry, AFittedTextNeverExceedsItsWidth) {
    // Text widths that do not scale exactly with the size (hinting, rounding of advances): a
    // fitted size must fit, and one pixel more must not (the largest that fits), for every
    // field width.
    const auto widthAt = [](int px) { return 3.1 * px + ((px * 7) % 5) + 0.5; };
    for (int maxWidth = 20; maxWidth <= 1500; ++maxWidth) {
        const int px = FitPxToWidth(400, 5, maxWidth, widthAt);
        if (px > 5) {
            EXPECT_LE(widthAt(px), maxWidth) << maxWidth;
        }
        if (px < 400) {
            EXPECT_GT(widthAt(px + 1), maxWidth) << maxWidth;
        }
    }
    // A text that fits keeps its size; one too wide even at the minimum gets the minimum.
    EXPECT_EQ(FitPxToWidth(100, 5, 1e6, widthAt), 100);
    EXPECT_EQ(FitPxToWidth(100, 5, 1.0, widthAt), 5);
}

TEST(FieldGeometry, ProgressBarCaptionAndBaseline) {
    const FieldRect field{16, 16, 968, 280};
    expectNear(ProgressBarRect(field), FieldRect{935.6, 16, 48.4, 280});
    expectNear(ProgressFillRect(field, 0.25), FieldRect{935.6, 226, 48.4, 70});
    EXPECT_EQ(ProgressFillRect(field, 1.7).height, 280);
    EXPECT_EQ(ProgressFillRect(field, -1).height, 0);
    EXPECT_DOUBLE_EQ(CaptionWidth(field, false), 0.95 * 968);
    EXPECT_DOUBLE_EQ(CaptionWidth(field, true), 0.85 * 968);
    EXPECT_DOUBLE_EQ(CaptionBottom(field, 1.5), 16 + 280 - 4.5);
    // Digits 100 px high are centred at 38 % of the field height.
    EXPECT_DOUBLE_EQ(DigitBaseline(field, 100), 16 + 0.38 * 280 + 50);
    EXPECT_EQ(PreviewFontPx(field, 1.0), 22);
    EXPECT_EQ(PreviewFontPx(FieldRect{0, 0, 300, 150}, 1.0), 15);
}

}  // namespace
}  // namespace dezimo
