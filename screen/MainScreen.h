// The fixed layout of the calculator's main screen: command bar, constant
// and M boxes, function-key legends, keypad picture, decimal panel and
// status bar.
#pragma once

#include "state/CalcState.h"
#include "widgets/Layout.h"

namespace quillpad {

// The full redraw (status bar, tape window, every box). Ends in the display
// line's colours with the cursor hidden.
void DrawMainScreen(CalcState& state);
// The command bar; cursor to Layout::Home, hidden.
void DrawCommandBar(CalcState& state);
// The constant box and the M box, then DrawLegendBoxes.
void DrawRegisterBoxes(CalcState& state);
// Both function-key legend boxes; leaves the register values' colours.
void DrawLegendBoxes(CalcState& state);
// DrawCommandBar, then the keypad box.
void DrawKeypad(CalcState& state);
// Takes a dialog box off the lower part of the screen: the cells of box
// become blanks in the closed-box colours, then DrawLegendBoxes and
// DrawKeypad repaint what it covered.
void CloseLowerBox(CalcState& state, const Layout::Region& box);
// The decimal panel with the current DecimalSample; ends in the display
// line's colours.
void DrawDecimalPanel(CalcState& state);
// The M value in its field of the M box; ends in the display line's colours.
void WriteMemoryBox(CalcState& state);

}  // namespace quillpad
