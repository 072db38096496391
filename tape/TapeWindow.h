// The tape window, the display line under it and the tape position gauge,
// and the keys that scroll the tape.
#pragma once

#include "state/CalcState.h"

namespace quillpad {

// Draws the eight rows for bottom line bottomLine, the display line and
// the gauge from the state as it is. Leaves the display line's colours.
void DrawTape(const CalcState& state, int bottomLine);
// What a rewritten display line does to the state: the Accumulator is kept
// as displayed (RoundAccumulatorToDisplay) and the entry is emptied.
void SettleDisplayedState(CalcState& state);
// DrawTape, then SettleDisplayedState.
void RedrawTape(CalcState& state, int bottomLine);
// RedrawTape with the tape's last line at the bottom.
void RedrawTapeAtEnd(CalcState& state);
// The gauge alone, for t = bottomLine - 8.
void DrawTapeGauge(const CalcState& state, int bottomLine);

// A blank line at the end of the tape (AppendBlankLine), then RedrawTape
// with it at the bottom.
void AddBlankLine(CalcState& state);
// F2: empties the tape (EmptyTape), blanks the window rows and draws the
// gauge.
void ClearTape(CalcState& state);

// The scroll keys: each changes TapeViewLine within its bounds and redraws
// with it at the bottom; outside the bounds nothing happens.
void ScrollUp(CalcState& state);        // Up
void ScrollDown(CalcState& state);      // Down
void ScrollPageUp(CalcState& state);    // PgUp
void ScrollPageDown(CalcState& state);  // PgDn
void ScrollHome(CalcState& state);      // Home
void ScrollEnd(CalcState& state);       // End

}  // namespace quillpad
