// CALC.DAT: the screen-saver delay, M, the six constant registers and the
// tape, read once at start-up and written once when the calculator ends.
#pragma once

#include <cstdint>
#include <string>

#include "state/CalcState.h"

namespace quillpad {

inline constexpr const char* StateFileName = "CALC.DAT";
// The most tape lines a state file holds.
inline constexpr int StoredTapeLines = 180;

// Reads the records of the open file into the state: delay, M, constants,
// then the tape lines (right-aligned to 20, a bare number given the blank
// mark). A file with more than 180 tape lines keeps its newest 179. Items
// the file does not supply keep their values. Returns the tape count.
int16_t ReadStateFile(CalcState& state);
// Creates or replaces InstallDir + "CALC.DAT" with every record, atomically.
void WriteStateFile(CalcState& state);

// A tape line as read back: the last 20 characters of (20 blanks + text),
// and three places to the left when it ends in a digit.
std::string MendTapeLine(const std::string& text);

}  // namespace quillpad
