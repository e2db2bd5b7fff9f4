// Numbers with a fixed count of decimals: the same text as printf's "%.Nf" for every value a
// measurement can give, and no text at all for values no buffer should hold.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>

#include "common/FixedNumber.h"

namespace dezimo {
namespace {

TEST(FixedNumber, MatchesPrintfForMeasurableValues) {
    for (const double value :
         {0.0, -0.0, 0.05, 0.15, 0.25, 94.0, 99.95, 99.949999, -12.345, 135.25, 1.0e5, -999999.99}) {
        for (const int decimals : {0, 1, 2}) {
            char expected[64];
            std::snprintf(expected, sizeof expected, "%.*f", decimals, value);
            EXPECT_EQ(FormatFixed(value, decimals), std::optional<std::string>(expected))
                << value << " with " << decimals;
        }
    }
}

TEST(FixedNumber, GivesNoTextForValuesThatDoNotFit) {
    for (const double value : {1.0e308, -1.0e308, 1.0e40, std::numeric_limits<double>::infinity(),
                               std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_EQ(FormatFixed(value, 1), std::nullopt) << value;
    }
    EXPECT_EQ(FormatFixed(1.0, -1), std::nullopt);
}

}  // namespace
}  // namespace dezimo
