// The two-point linear fit: the straight line Y = mX + b through two points
// asked for on the tape.
#pragma once

#include "state/CalcState.h"

namespace quillpad {

// Shift+F3: asks the X and Y values of two points and writes the slope m
// and the intercept b; b becomes the current result.
void LinearFit(CalcState& state);

}  // namespace quillpad
