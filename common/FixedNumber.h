#pragma once
// A number written with a fixed count of decimals ("%.Nf" in the C locale, '.' as the decimal
// point), for levels and other values printed from measurements and files. A value that is not
// finite, or that needs more than kMaxFixedNumberChars characters (a level from a damaged or
// hostile file, such as 1e308 dB), gives no text instead of a cut-off, wrong number.
//
// Thread affinity: none; a pure function.

#include <optional>
#include <string>

namespace dezimo {

inline constexpr int kMaxFixedNumberChars = 32;

std::optional<std::string> FormatFixed(double value, int decimals);

}  // namespace dezimo
