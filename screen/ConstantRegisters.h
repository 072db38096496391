// The six constant registers: Ctrl+F1 to Ctrl+F6 recall one into the
// display as if it had been typed; Ctrl+F10 edits all six in the constant box.
#pragma once

#include "state/CalcState.h"

namespace quillpad {

// Register n (1-6) becomes the entry: XRegister rounded to eight places,
// the register's value text right-aligned in 17 characters on the display.
void RecallConstant(CalcState& state, int n);

// Ctrl+F10: edits the registers field by field in the constant box, from
// C1, wrapping 6 -> 1 and 1 -> 6. Every way out of a field stores it; F2
// reopens the same register, Esc stores and ends the editor.
void EditConstantRegisters(CalcState& state);

}  // namespace quillpad
