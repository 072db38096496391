// What the calculator says when CALC.DAT cannot be read at start-up or
// cannot be written at the end: the file by its name and the cause in
// words, never the printer.
#pragma once

#include <string>

#include "state/CalcState.h"

namespace quillpad {

// The cause of a failure in words ("read-only file"), or "error N" where
// none is known.
std::string ReasonText(const Failure& failure);

// The box over the lower screen when dosPath could not be saved: Enter
// answers retry, Esc skip (the end without saving).
StepAnswer SaveFailedDialog(CalcState& state, const std::string& dosPath, const Failure& failure);

// The notice on the cleared screen, before the calculator starts, that the
// state file at dosPath exists but could not be read. True when the user
// asks to try again (Enter), false to start without it (Esc).
bool UnreadableNotice(CalcState& state, const std::string& dosPath, const Failure& failure);

}  // namespace quillpad
