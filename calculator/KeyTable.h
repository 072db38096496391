// The key table: one ordered list of the calculator's keys and their
// handlers, and the dispatcher that runs the first entry equal to a key.
#pragma once

#include "state/CalcState.h"
#include "terminal/KeyCode.h"

namespace quillpad {

// Runs the handler of the first key-table entry equal to key; any other key
// (and the empty key) does nothing. Esc is the main loop's, not the table's.
// A mouse key stands for the key that the clicked place of the main screen
// shows (or the wheel's Up and Down) and runs that key's entry.
void DispatchKey(CalcState& state, const KeyCode& key);

// True when the key table has an entry for key.
bool InKeyTable(const KeyCode& key);

}  // namespace quillpad
