// The screen saver: a blank screen with a notice that moves to a random
// place about every three seconds, until any key brings the main screen back.
#pragma once

#include "state/CalcState.h"

namespace quillpad {

// Runs the saver until a key; the key is not passed on. Redraws the main
// screen with the tape window at the end of the tape.
void RunScreenSaver(CalcState& state);
// The space bar: drops up to two waiting keys, runs the saver, drops up to
// two keys again.
void ScreenSaverKey(CalcState& state);

}  // namespace quillpad
