// The key table: one ordered list of the calculator's keys and their
// handlers, and the dispatcher that runs the first entry equal to a key.
#pragma once

#include "state/CalcState.h"
#include "terminal/KeyCode.h"

namespace quillpad {

// Runs the handler of the first key-table entry equal to key; any other key
// (and the empty key) does nothing. Esc is the main loop's, not the table's.
void KeyDispatcher(CalcState& state, const KeyCode& key);

}  // namespace quillpad
