/*
 * Builds the remark of a closed fixed block from its block deviation: it formats the percentage
 * and then swaps in the user's decimal separator.
 */
#include "engine/BlockRemark.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace dezimo {
namespace {

std::string withSeparator(std::string text, char decimalSeparator) {
    for (char& c : text) {
        if (c == '.') {
            c = decimalSeparator;
        }
    }
    return text;
}

// Three significant digits, trailing zeros dropped, exponent without sign padding: "1.23E3".
std::string generalExponentForm(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2E", value);
    std::string text(buffer);
    const auto ePos = text.find('E');
    std::string mantissa = text.substr(0, ePos);
    // E.g. 1234.5 prints as "1.23E+03": the mantissa is 1.23 and the exponent "+03" is read as 3,
    // giving "1.23E3"; "1.20E+03" trims to "1.2E3".
    while (mantissa.back() == '0') {
        mantissa.pop_back();
    }
    if (mantissa.back() == '.') {
        mantissa.pop_back();
    }
    const int exponent = std::atoi(text.c_str() + ePos + 1);
    return mantissa + "E" + std::to_string(exponent);
}

std::string fixedThreeOne(double value) {
    char buffer[32];
    const double magnitude = std::fabs(value);
    // Below 99.95 one decimal stays within three significant digits; 99.95 itself would print as
    // "100.0".
    if (magnitude < 99.95) {
        std::snprintf(buffer, sizeof buffer, "%.1f", value);
        return buffer;
    }
    // Three significant digits leave no decimal: the value rounds to an integer.
    const double rounded = std::nearbyint(value);
    if (std::fabs(rounded) >= 999.5) {
        return generalExponentForm(value);
    }
    std::snprintf(buffer, sizeof buffer, "%.1f", rounded);
    return buffer;
}

}  // namespace

std::string blockDeltaRemark(std::int32_t valDif, std::int32_t expected, char decimalSeparator) {
    if (expected <= 0) {
        return "---";
    }
    const double ratio = static_cast<double>(valDif) / expected;
    // E.g. with 7200 expected, 180 missing give exactly 0.025 and "---"; 181 missing give 2.51 %,
    // written "Delta: 2.5%", or "Delta: 2,5%" with a comma separator.
    if (std::fabs(ratio) <= 0.025) {
        return "---";
    }
    return "Delta: " + withSeparator(fixedThreeOne(ratio * 100.0), decimalSeparator) + "%";
}

}  // namespace dezimo
