// The fixed layout of the calculator's main screen: command bar, constant
// and M boxes, function-key legends, keypad picture, decimal panel and
// status bar.
#pragma once

#include "state/CalcState.h"

namespace quillpad {

// The full redraw (status bar, tape window, every box). Ends in 1 on 7 with
// the cursor hidden.
void DrawMainScreen(CalcState& state);
// Row 1; cursor to (1, 1), hidden.
void DrawCommandBar(CalcState& state);
// The constant box and the M box, then DrawLegendBoxes.
void DrawRegisterBoxes(CalcState& state);
// Both function-key legend boxes; leaves the colour at 11 on 1.
void DrawLegendBoxes(CalcState& state);
// DrawCommandBar, then the keypad box.
void DrawKeypad(CalcState& state);
// Takes a dialog box off the lower middle of the screen: its rows, columns
// 23 to 56, become blanks in 0 on 0, then DrawLegendBoxes and DrawKeypad
// repaint what it covered.
void CloseLowerBox(CalcState& state, int firstRow, int lastRow);
// The decimal panel with the current DecimalSample; ends in 1 on 7.
void DrawDecimalPanel(CalcState& state);
// The M value at row 9, columns 61-77 in 0 on 7; ends in 1 on 7.
void WriteMemoryBox(CalcState& state);

}  // namespace quillpad
