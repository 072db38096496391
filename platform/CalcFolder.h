// The calculator's folder on drive C: and the names of the files in it:
// the two programs, which start each other by these names, the state file
// and the files beside it that keep a run's work safe.
#pragma once

namespace quillpad {

// Where both programs look for their files first.
inline constexpr const char* InitialInstallDir = "C:\\CALC\\";

inline constexpr const char* CalculatorProgramFile = "QUILLPAD.EXE";
inline constexpr const char* HelpProgramName = "QP-HELP.PR1";

// The memory, the constants, the screen-saver delay and the tape.
inline constexpr const char* StateFileName = "CALC.DAT";
// The running state, kept for the next start after a crash.
inline constexpr const char* RecoveryFileName = "CALC.RCV";
// Names the calculator that has the tape.
inline constexpr const char* LockFileName = "CALC.LCK";

}  // namespace quillpad
