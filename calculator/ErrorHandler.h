// The central error handler: by the ErrorKind alone it reports a division
// by zero or an overflow on the tape, runs the printer dialog, moves the
// install-directory search on, or ends the program.
#pragma once

#include "state/CalcState.h"

namespace quillpad {

// The handler's decision for one failure (may end the program instead).
StepAnswer HandleError(CalcState& state, int kind);
// Installs HandleError as the state's ErrorHandler.
void InstallErrorHandler(CalcState& state);
// The printer box: Enter answers retry (PrintEnabled set), Esc skip.
StepAnswer PrinterDialog(CalcState& state);
// The wait of a modal box: true for Enter, false for Esc; other keys are
// read and ignored, the clock kept current when showTime.
bool WaitForEnterOrEsc(CalcState& state, bool showTime);

}  // namespace quillpad
