// The tape store: adding, replacing, clearing and trimming tape lines, and
// the classification of a line into text or number, its value and its mark.
#include "tape/TapeLines.h"

#include <utility>

#include "numbers/NumberText.h"
#include "platform/Failure.h"

namespace quillpad {

namespace {

// Drops the oldest `by` lines: line by + i becomes line i, and the slots
// left above the new LineCount are emptied.
void ShiftDown(TapeStore& tape, int by) {
  for (int i = 1; i + by <= tape.LineCount; ++i) tape.Lines[i] = std::move(tape.Lines[i + by]);
  for (int i = tape.LineCount - by + 1; i <= tape.LineCount; ++i) {
    if (i >= 1) tape.Lines[i].clear();
  }
  tape.LineCount = static_cast<int16_t>(tape.LineCount - by);
}

}  // namespace

std::string LastCharacters(std::string_view text, std::size_t n) {
  return std::string(text.size() > n ? text.substr(text.size() - n) : text);
}

std::string RightAligned(std::string_view text, std::size_t width) {
  std::string line(width, ' ');
  line += text;
  return LastCharacters(line, width);
}

void AddTapeLine(CalcState& state, std::string_view text) {
  TapeStore& tape = state.Tape;
  if (tape.LineCount >= TapeStore::Slots) {
    // Only reachable when the main loop did not trim for a long time: make
    // room by dropping the oldest line, so the newest lines are all kept.
    // The view keeps showing the same lines.
    ShiftDown(tape, 1);
    if (tape.TapeViewLine > 1) --tape.TapeViewLine;
  }
  ++tape.LineCount;
  tape.Lines[tape.LineCount] = std::string(text);
}

void AppendBlankLine(CalcState& state) {
  AddTapeLine(state, std::string(20, ' '));
  state.Tape.TapeViewLine = state.Tape.LineCount;
}

void ReplaceLastLine(CalcState& state, std::string_view text) {
  // On an empty tape there is no last line to replace: the text becomes
  // line 1 rather than being lost in the unused slot 0.
  if (state.Tape.LineCount < 1) {
    AddTapeLine(state, text);
    return;
  }
  state.Tape.Lines[state.Tape.LineCount] = std::string(text);
}

void EmptyTape(CalcState& state) {
  TapeStore& tape = state.Tape;
  for (int i = 1; i <= tape.LineCount; ++i) tape.Lines[i].clear();
  tape.LineCount = 0;
  tape.TapeViewLine = 0;
}

void TrimTape(CalcState& state) {
  TapeStore& tape = state.Tape;
  if (tape.LineCount < TapeKeptLines + 1) return;
  ShiftDown(tape, tape.LineCount - TapeKeptLines);
  tape.TapeViewLine = TapeKeptLines;
}

const std::string& TapeLine(const CalcState& state, int index) {
  static const std::string none;
  if (index < 1 || index > state.Tape.LineCount) return none;
  return state.Tape.Lines[index];
}

bool IsTextLine(std::string_view line) {
  return (line.size() >= 17 && line[16] == ' ') || line.ends_with(" **");
}

double LineValue(std::string_view line) {
  try {
    return TextToNumber(line);
  } catch (const Failure&) {
    // A number beyond the double range cannot come from the calculator's own
    // arithmetic, only from a damaged CALC.DAT ("1D999"). Such a line is
    // shown and printed as 0 with its mark instead of failing every redraw.
    return 0;
  }
}

std::string LineMark(std::string_view line) { return LastCharacters(line, 3); }

std::string FullLayoutLine(std::string_view valueText, std::string_view mark) {
  std::string line(17, ' ');
  line += valueText;
  line += mark;
  return LastCharacters(line, 20);
}

std::string RightAligned17(std::string_view text) { return RightAligned(text, 17); }

}  // namespace quillpad
