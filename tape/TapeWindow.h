// The tape window, the display line under it and the tape position gauge,
// and the keys that scroll the tape.
#pragma once

#include "state/CalcState.h"

namespace quillpad {

// Redraws the eight rows for bottom line bottomLine, the display line and
// the gauge, and empties the entry. Leaves the display line's colours.
void RedrawTape(CalcState& state, int bottomLine);
// RedrawTape with the tape's last line at the bottom.
void RedrawTapeAtEnd(CalcState& state);
// The gauge alone, for t = bottomLine - 8.
void DrawTapeGauge(CalcState& state, int bottomLine);

// The scroll keys: each changes TapeViewLine within its bounds and redraws
// with it at the bottom; outside the bounds nothing happens.
void ScrollUp(CalcState& state);        // Up
void ScrollDown(CalcState& state);      // Down
void ScrollPageUp(CalcState& state);    // PgUp
void ScrollPageDown(CalcState& state);  // PgDn
void ScrollHome(CalcState& state);      // Home
void ScrollEnd(CalcState& state);       // End

}  // namespace quillpad
