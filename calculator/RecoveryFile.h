// Crash recovery: while the calculator runs it keeps what CALC.DAT would
// hold in a recovery file beside it, written atomically from the main loop
// at most once a second and only after a change, so that a kill, a crash
// or a power cut loses at most about a second of work. A normal save
// removes it; a start-up that finds one (under the tape lock, so left by a
// run that is over) takes its state instead of CALC.DAT's.
#pragma once

#include <string>
#include <vector>

#include "platform/CalcFolder.h"
#include "state/CalcState.h"

namespace quillpad {

// The tape line that tells the user the tape came from the recovery file.
inline constexpr const char* TapeRecoveredLine = "   Tape Recovered **";

// The main loop's part: a key came (the state may have changed).
void NoteChange(CalcState& state);
// Brings the recovery file up to date when a change is pending and it is
// due: at the first pass without a key once a second has passed since the
// last write, or after two seconds even while keys keep coming.
void KeepRecoveryFile(CalcState& state, bool idle);
// How long the main loop may sleep before the recovery file falls due
// (-1: nothing is pending).
double RecoveryWaitSeconds(CalcState& state);

// Writes lines to the recovery file unless it already holds them; a
// failure is passed over (the next change tries again). True when the
// recovery file holds lines afterwards.
bool WriteRecoveryFile(CalcState& state, const std::vector<std::string>& lines);
// Removes the recovery file after a good save.
void RemoveRecoveryFile(CalcState& state);

// At start-up, after the tape lock was taken and CALC.DAT was read: takes
// the state of a recovery file in InstallDir, whatever process number it
// names (delay, M, constants and tape, in place of CALC.DAT's). True when
// it did; CALC.DAT itself is not touched.
bool RecoverState(CalcState& state);

}  // namespace quillpad
