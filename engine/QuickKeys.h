// The quick keys that work on the number in the display: change sign,
// reciprocal, square, the first half of the power (xⁿ) and pi.
#pragma once

#include "state/CalcState.h"

namespace quillpad {

void ChangeSign(CalcState& state);          // F4
void ReciprocalKey(CalcState& state);       // Shift+F4
void SquareKey(CalcState& state);           // Shift+F5
void PowerKey(CalcState& state);            // Shift+F6
void PiKey(CalcState& state);               // Shift+F10

}  // namespace quillpad
