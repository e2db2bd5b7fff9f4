// The arithmetic of the correction factors: one and two microphones, the warning about positive
// factors, the colour classes and the direct entry's number parsing.

#include <gtest/gtest.h>

#include "correction/CorrectionFactors.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {
namespace {

// serialFactors takes the loud place's RMS per weighting, then the measuring position's, and gives
// 20 log10(place / position), e.g. 0.2 / 0.1 = +6.0206 dB; a position value of zero or below
// yields 0. dualFactors takes R, then M, and adds the calibration difference: 20 log10(0.05 / 0.1)
// + 2 = -4.0206.
TEST(CorrectionFactors, OneAndTwoMicrophonesAsATable) {
    // Expected values worked out by hand: 20 log10(2) = 6.0206, 20 log10(0.5) = -6.0206,
    // 20 log10(10) = 20.
    const struct {
        const char* name;
        CorrectionFactors got;
        CorrectionFactors want;
    } cases[] = {
        {"serial: loud place twice, equal, a tenth",
         serialFactors({0.2, 0.1, 0.01}, {0.1, 0.1, 0.1}),
         {6.0206, 0.0, -20.0}},
        {"serial: no level at the position gives 0",
         serialFactors({0.2, 0.2, 0.2}, {0.0, 0.1, -1.0}),
         {0.0, 6.0206, 0.0}},
        {"dual: R half of M, calibration R - M = +2",
         dualFactors({0.05, 0.1, 0.1}, {0.1, 0.1, 0.1}, 2.0),
         {-4.0206, 2.0, 2.0}},
        {"dual: a weighting without R values stays 0, not the calibration difference",
         dualFactors({0.0, 0.2, 0.1}, {0.1, 0.1, 0.0}, -3.0),
         {0.0, 3.0206, 0.0}},
    };
    // SCOPED_TRACE tags any failure with the case's name; the tolerance of 1e-4 matches the four
    // decimals of the hand-worked values.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.got.a, c.want.a, 1e-4);
        EXPECT_NEAR(c.got.c, c.want.c, 1e-4);
        EXPECT_NEAR(c.got.z, c.want.z, 1e-4);
    }
}

// Only a factor strictly above 1 dB raises the warning (1.0 does not), but once it warns, every
// positive factor gets a line. The numbers are rounded to one decimal, so 1.05 becomes 1.1. German
// is set because the texts are compared literally.
TEST(CorrectionFactors, PositiveFactorsWarnAboveOneDecibelAndListEveryPositiveOne) {
    SetCurrentLang(kLangGerman);
    EXPECT_FALSE(positiveFactorWarning({1.0, 0.5, -3.0}));
    EXPECT_FALSE(positiveFactorWarning({-2.0, -1.0, -0.1}));

    const auto one = positiveFactorWarning({1.05, -0.5, -2.0});
    ASSERT_TRUE(one);
    EXPECT_EQ(one->headerTextId, kTextPositiveFactor);
    EXPECT_EQ(one->text.rfind("Korrekturfaktor A-Bewertung: 1.1 dB\r\n\r\nPositive", 0), 0u) << one->text;

    // Two lines: the one above 1 dB and the one just above 0 dB; the negative one is left out.
    const auto two = positiveFactorWarning({-4.0, 0.2, 3.0});
    ASSERT_TRUE(two);
    // Two listed factors switch to the plural header; rfind with position 0 is a starts-with test.
    EXPECT_EQ(two->headerTextId, kTextPositiveFactors);
    EXPECT_EQ(two->text.rfind(
                  "Korrekturfaktor C-Bewertung: 0.2 dB\r\nKorrekturfaktor ohne Bewertung (Z): 3.0 dB", 0),
              0u)
        << two->text;
}

// The cases pin the borders: +0.95, -0.95 and -25 dB still belong to the inner class, and just
// beyond each of them the class changes.
TEST(CorrectionFactors, ColourClasses) {
    const struct {
        double db;
        FactorColour colour;
    } cases[] = {{0.96, FactorColour::Red},     {0.95, FactorColour::Yellow}, {0.0, FactorColour::Yellow},
                 {-0.95, FactorColour::Yellow}, {-0.96, FactorColour::Green}, {-25.0, FactorColour::Green},
                 {-25.1, FactorColour::Red}};
    for (const auto& c : cases) {
        EXPECT_EQ(factorColour(c.db), c.colour) << c.db;
    }
}

// Only the given decimal sign is read. Surrounding spaces and a leading plus are accepted, while
// empty text, letters, an out-of-range exponent and a trailing unit all give no value.
TEST(CorrectionFactors, DirectEntryReadsTheLocaleNotationOnly) {
    const struct {
        const char* text;
        char decimal;
        std::optional<double> value;
    } cases[] = {
        {"-3,5", ',', -3.5},         {" 2 ", ',', 2.0},          {"+1,25", ',', 1.25},
        {"-3.5", ',', std::nullopt}, {"-3.5", '.', -3.5},        {"1,5", '.', std::nullopt},
        {"", '.', std::nullopt},     {"abc", '.', std::nullopt}, {"1e999", '.', std::nullopt},
        {"4 dB", '.', std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseFactor(c.text, c.decimal), c.value) << c.text;
    }
}

}  // namespace
}  // namespace dezimo
