// The screen saver: a blank screen with a notice that moves to a random
// place about every three seconds, until any key brings the main screen back;
// the delay box that sets ScreenSaverDelay, and how the delay drives the
// idle timer.
#pragma once

#include "state/CalcState.h"

namespace quillpad {

// Runs the saver until a key; the key is not passed on. Redraws the main
// screen with the tape window at the end of the tape.
void RunScreenSaver(CalcState& state);
// The space bar: drops up to two waiting keys, runs the saver, drops up to
// two keys again.
void ScreenSaverKey(CalcState& state);

// The whole seconds the idle timer runs for a delay: rounded half to even,
// a positive delay below one second runs for 1 s, one above a day for a day;
// 0 when the delay is 0 or less.
int IdleIntervalSeconds(float delay);
// The idle timer gets the interval of ScreenSaverDelay and RunScreenSaver as
// its handler, and stays as it is (on or off). A delay of 0 or less
// disarms it instead.
void SetUpIdleTimer(CalcState& state);
// SetUpIdleTimer, then the timer is switched on.
void ArmIdleTimer(CalcState& state);
// The idle timer stops and forgets its interval and handler, so that later
// switch-ons leave it off until ArmIdleTimer runs again.
void DisarmIdleTimer(CalcState& state);
// "S" / "s": the delay box. The value in the field when it is left (Esc
// too) becomes ScreenSaverDelay, made positive and cut to 85000; 0 switches
// the automatic start off.
void EditSaverDelay(CalcState& state);

}  // namespace quillpad
