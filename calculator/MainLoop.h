// The calculator's main loop: date and time, one keyboard poll, the idle
// restart, the tape trim, Esc, and the key dispatch, pass after pass.
#pragma once

#include "state/CalcState.h"

namespace quillpad {

// Entered once by start-up; leaves only through SaveAndExit (Esc, F1) or
// the end of the program.
[[noreturn]] void MainLoop(CalcState& state);
// One pass of the main loop; false when no key was waiting.
bool MainLoopPass(CalcState& state);

}  // namespace quillpad
