// Start-up of the calculator, its ends (Esc, the F1 hand-off to the help
// viewer, the end after an error) and the idle-timer set-up from the delay.
#pragma once

#include "platform/CalcFolder.h"
#include "state/CalcState.h"
#include "terminal/Console.h"

namespace quillpad {

// Runs the whole calculator: finds InstallDir, loads CALC.DAT, draws the
// main screen and runs the main loop. Ends only by throwing ProgramExit (or
// by the hand-off, which replaces the program).
void StartUp(Console& console, const Platform& platform);
// The steps of start-up up to the first dispatch, on a given state.
void PrepareCalculator(CalcState& state);

// Writes CALC.DAT, clears the screen, then starts the help viewer when
// HelpRequested is set, or ends the program.
void SaveAndExit(CalcState& state);
// The end after an error the handler does not know: nothing is saved.
void EndAfterError(CalcState& state, int kind);
// F1: the idle timer off, HelpRequested, SaveAndExit.
void HelpKey(CalcState& state);

}  // namespace quillpad
