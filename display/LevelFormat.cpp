/*
 * Turns doubles into fixed-point decimal text and back. roundDecimal writes the value's shortest
 * round-trip fixed form with std::to_chars, cuts it to the requested places and carries a
 * half-away-from-zero round-up through the digit string, giving sign, integer digits and fraction
 * digits. RoundToDecimals parses those digits again, so the number compared against thresholds
 * equals the digits shown. FormatFixed joins the same digits with the chosen separator and
 * optional thousands grouping. Both clamp decimals to 0..kMaxDecimals first and keep non-finite
 * values off the digit path.
 */
#include "display/LevelFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "texts/LevelNames.h"

namespace dezimo {
namespace {

constexpr int kMaxDecimals = 3;

struct DecimalDigits {
    bool negative = false;
    std::string integerPart;   // at least one digit
    std::string fractionPart;  // exactly the requested number of digits
};

// Rounds the shortest round-trip decimal form of a finite value to `decimals` places, half away
// from zero.
DecimalDigits roundDecimal(double value, int decimals) {
    char buffer[400];  // the fixed form of the largest double has 309 integer digits
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::fixed);
    // If to_chars fails, the text falls back to "0", so the result is all zeros and, by the check
    // below, never negative.
    const std::string text = error == std::errc() ? std::string(buffer, end) : std::string("0");
    const std::size_t point = text.find('.');
    DecimalDigits digits;
    digits.negative = std::signbit(value);
    digits.integerPart = text.substr(0, point);
    std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
    // Only the first dropped digit decides: 95.35 to one decimal has '5' there and rounds up to
    // 95.4, while 95.349 has '4' and is cut to 95.3.
    const bool roundUp = fraction.size() > static_cast<std::size_t>(decimals) && fraction[decimals] >= '5';
    // Pads with zeros when the text has fewer places than requested, e.g. "7" gets fraction "00"
    // for two decimals.
    fraction.resize(static_cast<std::size_t>(decimals), '0');
    if (roundUp) {
        // Carry from the last kept digit leftwards through the fraction into the integer part.
        std::string all = digits.integerPart + fraction;
        // Example: 9.95 to one decimal gives all = "99"; both nines become '0', at reaches -1 and
        // a '1' is prepended, so "100" splits into integer "10" and fraction "0".
        int at = static_cast<int>(all.size()) - 1;
        while (at >= 0 && all[at] == '9') {
            all[at] = '0';
            --at;
        }
        if (at >= 0) {
            ++all[at];
        } else {
            all.insert(all.begin(), '1');
        }
        // Splitting by the fraction's length puts a prepended carry digit into the integer part.
        digits.integerPart = all.substr(0, all.size() - fraction.size());
        fraction = all.substr(all.size() - fraction.size());
    }
    digits.fractionPart = fraction;
    // -0.04 to one decimal becomes "0.0", and -0.0 has its sign bit set; clearing the sign keeps
    // both from showing as "-0.0".
    const bool allZero =
        std::all_of(digits.integerPart.begin(), digits.integerPart.end(), [](char c) { return c == '0'; }) &&
        std::all_of(fraction.begin(), fraction.end(), [](char c) { return c == '0'; });
    if (allZero) {
        digits.negative = false;
    }
    return digits;
}

// Puts the separator before each digit whose count of remaining digits is a multiple of three:
// "1234567" becomes "1,234,567". Three or fewer digits come back unchanged.
std::string groupedThousands(const std::string& integerPart, char separator) {
    std::string grouped;
    const std::size_t n = integerPart.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) {
            grouped.push_back(separator);
        }
        grouped.push_back(integerPart[i]);
    }
    return grouped;
}

}  // namespace

// NaN and infinities come back unchanged. Otherwise the result is the double parsed from the shown
// text; if parsing fails or stops before the end, the input value is returned.
double RoundToDecimals(double value, int decimals) {
    if (!std::isfinite(value)) {
        return value;
    }
    const DecimalDigits digits = roundDecimal(value, std::clamp(decimals, 0, kMaxDecimals));
    std::string text = (digits.negative ? "-" : "") + digits.integerPart;
    if (!digits.fractionPart.empty()) {
        text += "." + digits.fractionPart;
    }
    double rounded = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), rounded);
    return error == std::errc() && end == text.data() + text.size() ? rounded : value;
}

std::string FormatFixed(double value, int decimals, char decimalSeparator, bool groupThousands) {
    if (!std::isfinite(value)) {
        return NoValueText;
    }
    const DecimalDigits digits = roundDecimal(value, std::clamp(decimals, 0, kMaxDecimals));
    std::string text = digits.negative ? "-" : "";
    // The grouping mark is '.' beside a decimal comma and ',' beside any other separator, so the
    // two marks always differ.
    text += groupThousands ? groupedThousands(digits.integerPart, decimalSeparator == ',' ? '.' : ',')
                           : digits.integerPart;
    if (!digits.fractionPart.empty()) {
        text.push_back(decimalSeparator);
        text += digits.fractionPart;
    }
    return text;
}

}  // namespace dezimo
