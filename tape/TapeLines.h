// The tape's lines and their layout: adding, replacing, clearing and
// trimming lines, and the one classification of a line (text or number,
// its value and its mark) that every consumer uses.
#pragma once

#include <string>
#include <string_view>

#include "state/CalcState.h"

namespace quillpad {

// LineCount + 1; the text becomes the last line. Neither TapeViewLine nor
// the screen changes.
void AddTapeLine(CalcState& state, std::string_view text);
// A line of 20 blanks; TapeViewLine <- LineCount. The screen is unchanged.
void AppendBlankLine(CalcState& state);
// Stores text in line LineCount without changing LineCount.
void ReplaceLastLine(CalcState& state, std::string_view text);
// Empties the tape: LineCount and TapeViewLine 0. The screen is unchanged.
void EmptyTape(CalcState& state);
// A tape of 180 or more lines keeps its newest 179 (TapeViewLine 179).
void TrimTape(CalcState& state);

// Line i's text (1..LineCount), or an empty text outside the tape.
const std::string& TapeLine(const CalcState& state, int index);

// A text line: its 17th character is a blank, or its mark is " **".
bool IsTextLine(std::string_view line);
// The text-to-number reading of the whole line (0 for an empty line).
double LineValue(std::string_view line);
// The last three characters (all of them when shorter).
std::string LineMark(std::string_view line);

// The last n characters of text (all of it when it is shorter).
std::string LastCharacters(std::string_view text, std::size_t n);
// The last width characters of (width blanks + text): text right-aligned,
// a longer one cut from the left.
std::string RightAligned(std::string_view text, std::size_t width);
// Full layout: the last 20 characters of (17 blanks + valueText + mark).
std::string FullLayoutLine(std::string_view valueText, std::string_view mark);
// The last 17 characters of (17 blanks + text).
std::string RightAligned17(std::string_view text);

}  // namespace quillpad
