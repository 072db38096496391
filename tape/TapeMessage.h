// Shift+F9: a short note typed on the display line and added to the tape as
// a text line ending in " **".
#pragma once

#include "state/CalcState.h"

namespace quillpad {

// Edits a note of up to 17 characters on the display line; a key that leaves the
// field adds it right-aligned in 17 characters followed by " **", Esc and
// F2 add nothing. The pending operation survives; the entry is ended.
void TapeMessage(CalcState& state);

}  // namespace quillpad
