// The six constant registers: Ctrl+F1 to Ctrl+F6 recall one into the
// display as if it had been typed.
#pragma once

#include "state/CalcState.h"

namespace quillpad {

// Register n (1-6) becomes the entry: XRegister rounded to eight places,
// the register's value text right-aligned in 17 characters on the display.
void RecallConstant(CalcState& state, int n);

}  // namespace quillpad
