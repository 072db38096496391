// The memory register M: store, recall and exchange, and the recall of a
// value into the display that the constant registers share.
#pragma once

#include "state/CalcState.h"

namespace quillpad {

void StoreInMemory(CalcState& state);       // "M", "m"
void RecallMemory(CalcState& state);        // "R", "r"
// value as a full 17-character entry on the display line (XRegister its
// eight-place rounding), as R does with M and Ctrl+F1..F6 with a constant.
void RecallValue(CalcState& state, double value);
void ExchangeWithMemory(CalcState& state);  // Shift+F2

}  // namespace quillpad
