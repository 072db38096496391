// Exact comparison of a double with a decimal number: decides the roundings
// of a value's digit string that digits beyond the seventeenth would decide.
#pragma once

#include <cstdint>

namespace quillpad {

// The sign of v - digits x 10^power: -1, 0 or 1, exact (no rounding of
// either side). v is finite and not negative; -400 <= power <= 400.
int CompareWithDecimal(double v, uint64_t digits, int power);

}  // namespace quillpad
