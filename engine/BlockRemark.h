#pragma once
// The remark of a closed fixed block: "---" while the processed 125 ms blocks deviate from the
// expected number by at most 2.5 %, otherwise "Delta: " with the deviation in percent and "%".
// The percentage is written in fixed-point form with one decimal, rounded to at most three
// significant digits; a value with more than three integer digits is written in the general
// exponent form ("-1.23E3").
//
// Thread affinity: none.

#include <cstdint>
#include <string>

namespace dezimo {

// valDif = expected - processed blocks; expected <= 0 gives "---".
std::string blockDeltaRemark(std::int32_t valDif, std::int32_t expected, char decimalSeparator);

}  // namespace dezimo
