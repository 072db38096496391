// Printing the tape (F3): the whole tape, oldest line first, on one page of
// up to three boxed columns of 60 lines, as plain text on the printer.
#pragma once

#include "state/CalcState.h"

namespace quillpad {

// F3: probes the printer with one blank, then sends the page and its form
// feed. Every output step runs through the error handler, so a failing
// printer shows the printer dialog: Enter sends the step again, Esc leaves
// it out (Esc on the probe prints nothing). Changes no calculator state
// beyond PrintEnabled and writes nothing on the screen.
void PrintTape(CalcState& state);

}  // namespace quillpad
