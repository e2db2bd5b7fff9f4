/*
 * Turns pairs of weighted RMS values into dB correction factors and builds the confirmation text
 * for factors above the warning threshold. It also sorts a difference into a colour class and
 * reads typed factors in the user's decimal notation. The functions keep no state; texts come from
 * the current language's table.
 */
#include "correction/CorrectionFactors.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "common/FixedNumber.h"
#include "texts/TextIds.h"
#include "texts/TextTable.h"

namespace dezimo {

double levelDifferenceDb(double loud, double quiet) {
    // Written as a negated conjunction so that NaN inputs also give 0 dB.
    if (!(loud > 0.0 && quiet > 0.0)) {
        return 0.0;
    }
    return 20.0 * std::log10(loud / quiet);
}

CorrectionFactors serialFactors(const WeightedRms& loudest, const WeightedRms& position) {
    return {levelDifferenceDb(loudest.a, position.a), levelDifferenceDb(loudest.c, position.c),
            levelDifferenceDb(loudest.z, position.z)};
}

CorrectionFactors dualFactors(const WeightedRms& reference, const WeightedRms& measuring,
                              double calibrationDifferenceDb) {
    // A weighting without values gets 0 dB, not the calibration difference alone.
    const auto factor = [&](double r, double m) {
        return r > 0.0 && m > 0.0 ? levelDifferenceDb(r, m) + calibrationDifferenceDb : 0.0;
    };
    return {factor(reference.a, measuring.a), factor(reference.c, measuring.c),
            factor(reference.z, measuring.z)};
}

std::string factorLine(int labelTextId, double factorDb) {
    return GetText(labelTextId) + ": " + FormatFixed(factorDb, 1).value_or("---") + " dB";
}

std::optional<PositiveFactorWarning> positiveFactorWarning(const CorrectionFactors& factors) {
    // The warning is needed only when some factor exceeds 1 dB, but it then lists every factor
    // above 0 dB; for example, A 1.5, C 0.4 and Z −2 list A and C.
    if (!(factors.a > kPositiveFactorWarningDb || factors.c > kPositiveFactorWarningDb ||
          factors.z > kPositiveFactorWarningDb)) {
        return std::nullopt;
    }
    std::vector<std::string> lines;
    const struct {
        double value;
        int label;
    } rows[] = {{factors.a, kTextCorrectionFactorA},
                {factors.c, kTextCorrectionFactorC},
                {factors.z, kTextCorrectionFactorZ}};
    for (const auto& row : rows) {
        if (row.value > 0.0) {
            lines.push_back(factorLine(row.label, row.value));
        }
    }
    PositiveFactorWarning warning;
    // Two or more listed lines select the plural header.
    warning.headerTextId = lines.size() >= 2 ? kTextPositiveFactors : kTextPositiveFactor;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Lines are joined with CRLF; the explanation text follows the last line directly.
        warning.text += (i > 0 ? "\r\n" : "") + lines[i];
    }
    warning.text += GetText(kTextPositiveFactorsExplained);
    return warning;
}

FactorColour factorColour(double differenceDb) {
    // Examples: +1.2 is red, −30 is red, −3 is green, and −0.5 and +0.9 are yellow.
    if (differenceDb > 0.95 || differenceDb < -25.0) {
        return FactorColour::Red;
    }
    if (differenceDb < -0.95) {
        return FactorColour::Green;
    }
    return FactorColour::Yellow;
}

std::optional<double> parseFactor(const std::string& text, char decimal) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        return std::nullopt;
    }
    // Only blanks are trimmed; tabs or other whitespace stay and make the parse fail.
    std::string plain = text.substr(first, text.find_last_not_of(' ') - first + 1);
    if (plain.front() == '+') {
        // from_chars accepts a leading '-' but not '+', so the plus sign is dropped here.
        plain.erase(0, 1);
    }
    for (char& c : plain) {
        if (c == decimal) {
            c = '.';
        } else if (c == '.' || c == ',') {
            // Example with decimal ',': "-2,5" becomes "-2.5", while "-2.5" and "1.000,5" are
            // refused.
            return std::nullopt;  // the other separator is no part of a number here
        }
    }
    double value = 0.0;
    const char* end = plain.data() + plain.size();
    const auto [stop, error] = std::from_chars(plain.data(), end, value);
    // The whole text must be consumed, so "3 dB" is refused; inf and nan, which from_chars can
    // parse, are refused as well.
    if (error != std::errc{} || stop != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

}  // namespace dezimo
