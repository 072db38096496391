// Shift+F1: the whole tape saved as a text file of 20-character lines that
// a word processor or spreadsheet can open.
#pragma once

#include <string>
#include <string_view>

#include "state/CalcState.h"

namespace quillpad {

// The tape line that tells that no file was written (20 characters).
inline constexpr const char* TapeNotSavedLine = "   File Not Saved **";

// The file for a typed name: the name up to its first ".", then ".TXT";
// InstallDir in front unless the name has its own drive ("C:...") or
// starts at a root ("\...").
std::string ExportFileName(std::string_view installDir, std::string_view typedName);
// True when the file name for a typed name has no name of its own before
// ".TXT": the typed name is empty before its first "." (".", "..\X") or
// that part ends at a drive or a folder ("\..\X", "C:", "SUB\.X"). Such
// a name would make a hidden ".TXT"; nothing is written for it.
bool ComesToNoName(std::string_view typedName);
// True when a typed name names its own place: a drive letter and ":", or a
// leading backslash.
bool HasOwnLocation(std::string_view typedName);

// Asks for a file name on the display line, records the request and the
// name on the tape, and writes tape lines 1 to 180 right-aligned in 20
// characters, each ended by CR LF. An empty name writes nothing.
void ExportTape(CalcState& state);

}  // namespace quillpad
