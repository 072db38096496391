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
// The display line's text for the Accumulator: inside the fixed range its
// eight-place rounding with the DisplayMask, outside it the exponent form.
std::string FormatDisplayValue(const CalcState& state);
// Keeps the Accumulator as the display line shows it: rounded to 8 places
// when it lies in the fixed range. Applied whenever the display line is
// rewritten, after its text was taken from the unrounded value.
void RoundAccumulatorToDisplay(CalcState& state);

}  // namespace quillpad
