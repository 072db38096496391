// The memory register M and the quick keys: store, recall, exchange, change
// sign, reciprocal, square, the power key and pi.
#pragma once

#include "state/CalcState.h"

namespace quillpad {

void StoreInMemory(CalcState& state);       // "M", "m"
void RecallMemory(CalcState& state);        // "R", "r"
// value as a full 17-character entry on the display line (XRegister its
// eight-place rounding), as R does with M and Ctrl+F1..F6 with a constant.
void RecallValue(CalcState& state, double value);
void ExchangeWithMemory(CalcState& state);  // Shift+F2
void ChangeSign(CalcState& state);          // F4
void ReciprocalKey(CalcState& state);       // Shift+F4
void SquareKey(CalcState& state);           // Shift+F5
void PowerKey(CalcState& state);            // Shift+F6
void PiKey(CalcState& state);               // Shift+F10

}  // namespace quillpad
