// CALC.DAT: the screen-saver delay, M, the six constant registers and the
// tape, read once at start-up and written once when the calculator ends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/CalcFolder.h"
#include "state/CalcState.h"

namespace quillpad {

// Reads the records of the open file into the state: delay, M, constants,
// then the tape lines (right-aligned to 20, a bare number given the blank
// mark). A file with more than 180 tape lines keeps its newest 179. Items
// the file does not supply keep their values. Returns the tape count.
// Throws Failure when the file cannot be read to its end.
int16_t ReadStateFile(CalcState& state);
// Opens the file at dosPath, reads it whole and closes it; only then are
// the delay, M, the constants and the tape taken into state, so a file that
// fails part-way changes nothing. With a header, the first line must start
// with it. False with the failure otherwise. links says whether a
// symbolic link at dosPath is read through.
bool LoadStateFile(CalcState& state, const std::string& dosPath, Failure& failure, std::string_view header = {},
                   Links links = Links::Follow);
// The lines of the state file for the state (without their line ends):
// delay, M, the six constants, then the tape's lines in quotes.
std::vector<std::string> StateFileLines(const CalcState& state);
// Creates or replaces the file at dosPath with lines (each ended by CR LF),
// atomically, as one step through handler: a retry writes it all anew.
// True when the file was written; false when the handler skipped it (the
// old file is then whole). links says whether a symbolic link at dosPath
// is written through or replaced.
bool WriteStateFile(CalcState& state, const std::string& dosPath, const FailureHandlerFn& handler,
                    const std::vector<std::string>& lines, Links links = Links::Follow);

// A tape line as read back: the last 20 characters of (20 blanks + text),
// and three places to the left when it ends in a digit.
std::string MendTapeLine(const std::string& text);

}  // namespace quillpad
