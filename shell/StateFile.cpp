// Reading and writing CALC.DAT.
#include "shell/StateFile.h"

#include <cfloat>
#include <deque>

#include "console/NumberText.h"

namespace quillpad {

namespace {

std::string LastCharacters(const std::string& text, std::size_t count) {
  return text.size() <= count ? text : text.substr(text.size() - count);
}

// A single-precision value as the delay holds it; values beyond the range
// of a single are taken as its largest value of that sign.
float ToSingle(double value) {
  if (value > FLT_MAX) return FLT_MAX;
  if (value < -FLT_MAX) return -FLT_MAX;
  return static_cast<float>(value);
}

}  // namespace

std::string MendTapeLine(const std::string& text) {
  std::string line = LastCharacters(std::string(20, ' ') + text, 20);
  if (line.back() >= '0' && line.back() <= '9') line = LastCharacters(line + "   ", 20);
  return line;
}

int16_t ReadStateFile(CalcState& state) {
  Console& console = state.console;
  // A number that is beyond the double range is reported as an overflow;
  // outside a chain the handler skips it and the item keeps its value.
  if (!console.AtEndOfFile()) {
    RunStep(state, [&] { state.ScreenSaverDelay = ToSingle(ReadNumberRecord(console)); });
  }
  if (!console.AtEndOfFile()) RunStep(state, [&] { state.MemoryRegister = ReadNumberRecord(console); });
  for (int index = 1; index <= 6 && !console.AtEndOfFile(); ++index) {
    RunStep(state, [&] { state.ConstantRegisters[index] = ReadNumberRecord(console); });
  }

  std::deque<std::string> lines;
  long total = 0;
  while (!console.AtEndOfFile()) {
    lines.push_back(MendTapeLine(console.ReadRecord()));
    ++total;
    if (lines.size() > static_cast<std::size_t>(StoredTapeLines)) lines.pop_front();
  }
  // The writer never stores more than 180 lines; a longer file keeps its
  // newest 179, as the tape holds at rest.
  if (total > StoredTapeLines) lines.pop_front();

  TapeStore& tape = state.Tape;
  int16_t count = 0;
  for (const std::string& line : lines) tape.Lines[++count] = line;
  tape.LineCount = count;
  return count;
}

void WriteStateFile(CalcState& state) {
  Console& console = state.console;
  if (!RunStep(state, [&] { console.OpenForWriting(state.InstallDir + StateFileName); })) return;
  RunStep(state, [&] { WriteNumberRecord(console, state.ScreenSaverDelay, 7); });
  RunStep(state, [&] { WriteNumberRecord(console, state.MemoryRegister); });
  for (int index = 1; index <= 6; ++index) {
    RunStep(state, [&] { WriteNumberRecord(console, state.ConstantRegisters[index]); });
  }
  const TapeStore& tape = state.Tape;
  for (int index = 1; index <= tape.LineCount && index <= StoredTapeLines; ++index) {
    RunStep(state, [&] { console.WriteRecord(LastCharacters(tape.Lines[index], 20)); });
  }
  RunStep(state, [&] { console.CloseFile(); });
}

}  // namespace quillpad
