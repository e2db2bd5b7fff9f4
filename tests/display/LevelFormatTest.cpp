// Number formats of the value fields: decimals 0 to 2, decimal separators, thousands
// separators, half-up rounding at the x.x5 boundaries (also where the binary value lies just
// below the decimal one), and no "-0".

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>

#include "display/LevelFormat.h"

namespace dezimo {
namespace {

TEST(LevelFormat, FixedPointWithTheRegulationsDecimals) {
    struct Case {
        double value;
        int decimals;
        char separator;
        bool thousands;
        const char* text;
    };
    const Case cases[] = {
        {95.349, 1, ',', false, "95,3"},
        {95.35, 1, ',', false, "95,4"},  // binary 95.3499999... still rounds up
        {95.25, 1, ',', false, "95,3"},  // half up, not to even
        {95.45, 1, '.', false, "95.5"},
        {1.005, 2, ',', false, "1,01"},  // binary 1.00499999...
        {0.125, 2, ',', false, "0,13"},
        {99.95, 1, ',', false, "100,0"},  // the carry reaches a new digit
        {9.996, 2, '.', false, "10.00"},
        {99.5, 0, ',', false, "100"},
        {2.5, 0, ',', false, "3"},
        {-2.5, 0, ',', false, "-3"},  // away from zero
        {-1.04, 1, ',', false, "-1,0"},
        {-0.04, 1, ',', false, "0,0"},  // never "-0,0"
        {-0.4, 0, ',', false, "0"},
        {0.0, 2, ',', false, "0,00"},
        {97.0, 0, ',', false, "97"},
        {97.0, 2, '.', false, "97.00"},
        {0.000001, 1, ',', false, "0,0"},
        {128.76, 1, ',', true, "128,8"},
        {1234.5, 1, ',', true, "1.234,5"},
        {1234.5, 1, '.', true, "1,234.5"},
        {999.96, 1, ',', true, "1.000,0"},
        {1234567.0, 0, ',', true, "1.234.567"},
        {-1234.0, 0, '.', true, "-1,234"},
        {1e-7, 2, ',', false, "0,00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatFixed(c.value, c.decimals, c.separator, c.thousands), c.text)
            << c.value << " with " << c.decimals << " decimals";
    }
}

TEST(LevelFormat, MissingValuesShowThreeDashes) {
    EXPECT_EQ(FormatFixed(std::numeric_limits<double>::quiet_NaN(), 1, ','), "---");
    EXPECT_EQ(FormatFixed(std::numeric_limits<double>::infinity(), 1, ','), "---");
    EXPECT_EQ(FormatFixed(-std::numeric_limits<double>::infinity(), 0, ','), "---");
}

TEST(LevelFormat, RoundingMatchesTheDigits) {
    struct Case {
        double value;
        int decimals;
        double rounded;
    };
    const Case cases[] = {
        {95.349, 1, 95.3}, {95.35, 1, 95.4}, {99.5, 0, 100.0}, {99.49, 0, 99.0},
        {1.005, 2, 1.01},  {-2.5, 0, -3.0},  {-0.04, 1, 0.0},  {134.96, 1, 135.0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(RoundToDecimals(c.value, c.decimals), c.rounded) << c.value;
    }
    EXPECT_FALSE(std::signbit(RoundToDecimals(-0.04, 1)));
}

TEST(LevelFormat, AgreesWithPrintfAwayFromTheHalfwayPoints) {
    // printf rounds the exact binary value; away from x.x5 boundaries both must agree.
    for (int i = 0; i <= 20000; ++i) {
        const double value = 80.0 + i * 0.00713 + 0.0001;
        for (const int decimals : {0, 1, 2}) {
            char reference[32];
            std::snprintf(reference, sizeof reference, "%.*f", decimals, value);
            const double scaled = value * std::pow(10.0, decimals);
            if (std::fabs(scaled - std::floor(scaled) - 0.5) < 1e-6) {
                continue;
            }
            ASSERT_EQ(FormatFixed(value, decimals, '.'), reference) << value;
        }
    }
}

}  // namespace
}  // namespace dezimo
