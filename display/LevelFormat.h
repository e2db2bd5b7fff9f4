#pragma once
// Numbers of the value fields: fixed-point with the regulation's decimals (NKS: 0, 1 or 2) and
// the user's decimal separator. Rounding is decimal, half away from zero, applied to the
// shortest decimal form of the value: 95.35 shows "95.4" with one decimal, 95.349 shows "95.3",
// and a field's state is decided from the same rounded number (RoundToDecimals), so colour and
// digits never disagree. Pure functions, any thread.

#include <string>

namespace dezimo {

// The value rounded to `decimals` places as the digits show it (decimals clamped to 0..3).
double RoundToDecimals(double value, int decimals);

// Fixed-point text with `decimals` places (clamped to 0..3) and `decimalSeparator`; with
// thousands separators ('.' beside a decimal comma, ',' otherwise) when `groupThousands` is set.
// A value that rounds to zero is shown without a minus sign; NaN and infinities give "---".
std::string FormatFixed(double value, int decimals, char decimalSeparator, bool groupThousands = false);

}  // namespace dezimo
