// Number formatting for the tape window and the display line: the
// DisplayMask or the exponent masks, and the display rounding of the
// Accumulator.
#pragma once

#include <string>

#include "state/CalcState.h"

namespace quillpad {

inline constexpr const char* LargeValueMask = "_ _ _ ##.######^^^^^";
inline constexpr const char* SmallValueMask = " _ _ ##.######^^^^^";

// The 17-column form of a number line's value for the tape window.
std::string FormatTapeNumber(const CalcState& state, double value);
// The display line's text for the Accumulator; rounds it to 8 places in
// place when it lies in the fixed range.
std::string FormatDisplayValue(CalcState& state);

}  // namespace quillpad
