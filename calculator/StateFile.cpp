// Reading and writing CALC.DAT.
#include "calculator/StateFile.h"

#include <cfloat>
#include <deque>
#include <vector>

#include "numbers/NumberText.h"
#include "tape/TapeLines.h"

namespace quillpad {

namespace {

// A single-precision value as the delay holds it; values beyond the range
// of a single are taken as its largest value of that sign.
float ToSingle(double value) {
  if (value > FLT_MAX) return FLT_MAX;
  if (value < -FLT_MAX) return -FLT_MAX;
  return static_cast<float>(value);
}

}  // namespace

std::string MendTapeLine(const std::string& text) {
  std::string line = RightAligned(text, 20);
  if (line.back() >= '0' && line.back() <= '9') line = LastCharacters(line + "   ", 20);
  return line;
}

int16_t ReadStateFile(CalcState& state) {
  TextFiles& files = state.platform.files;
  // A number that is beyond the double range is reported as an overflow;
  // outside a chain the handler skips it and the item keeps its value. The
  // record is read first, so that a failed read is not taken for a number.
  auto readNumber = [&](auto assign) {
    const std::string text = files.ReadRecord();
    RunStep(state, [&] { assign(TextToNumber(text)); });
  };
  if (!files.AtEndOfFile()) readNumber([&](double v) { state.ScreenSaverDelay = ToSingle(v); });
  if (!files.AtEndOfFile()) readNumber([&](double v) { state.MemoryRegister = v; });
  for (int index = 1; index <= 6 && !files.AtEndOfFile(); ++index) {
    readNumber([&](double v) { state.ConstantRegisters[index] = v; });
  }

  // Only the newest lines are kept while the rest of the file streams by,
  // so a file of any size reads in bounded memory.
  std::deque<std::string> lines;
  long total = 0;
  while (!files.AtEndOfFile()) {
    lines.push_back(MendTapeLine(files.ReadRecord()));
    ++total;
    if (lines.size() > static_cast<std::size_t>(TapeFullLines)) lines.pop_front();
  }
  // The writer never stores more than 180 lines; a longer file keeps its
  // newest 179, as the tape holds at rest.
  if (total > TapeFullLines) lines.pop_front();

  TapeStore& tape = state.Tape;
  int16_t count = 0;
  for (const std::string& line : lines) tape.Lines[++count] = line;
  tape.LineCount = count;
  return count;
}

namespace {

// Copies what a state file holds (delay, M, constants, tape) from one state
// into another.
void TakeStoredState(CalcState& to, const CalcState& from) {
  to.ScreenSaverDelay = from.ScreenSaverDelay;
  to.MemoryRegister = from.MemoryRegister;
  to.ConstantRegisters = from.ConstantRegisters;
  to.Tape.Lines = from.Tape.Lines;
  to.Tape.LineCount = from.Tape.LineCount;
}

}  // namespace

bool LoadStateFile(CalcState& state, const std::string& dosPath, Failure& failure, std::string_view header,
                   Links links) {
  TextFiles& files = state.platform.files;
  CalcState loaded{state.console, state.platform};
  loaded.ErrorHandler = state.ErrorHandler;
  try {
    files.OpenForReading(dosPath, links);
    if (!header.empty()) {
      const std::string first = files.AtEndOfFile() ? std::string() : files.ReadRecord();
      if (first.rfind(header, 0) != 0) {
        files.AbandonFile();
        failure = Failure{ErrorKind::AccessError, "not a file of this program"};
        return false;
      }
    }
    ReadStateFile(loaded);
    files.CloseFile();
  } catch (const Failure& failed) {
    files.AbandonFile();
    failure = failed;
    return false;
  }
  TakeStoredState(state, loaded);
  return true;
}

std::vector<std::string> StateFileLines(const CalcState& state) {
  std::vector<std::string> lines;
  lines.push_back(TrimmedNumberText(state.ScreenSaverDelay, 7));
  lines.push_back(TrimmedNumberText(state.MemoryRegister));
  for (int index = 1; index <= 6; ++index) lines.push_back(TrimmedNumberText(state.ConstantRegisters[index]));
  const TapeStore& tape = state.Tape;
  for (int index = 1; index <= tape.LineCount && index <= TapeFullLines; ++index) {
    lines.push_back('"' + LastCharacters(tape.Lines[index], 20) + '"');
  }
  return lines;
}

bool WriteStateFile(CalcState& state, const std::string& dosPath, const FailureHandlerFn& handler,
                    const std::vector<std::string>& lines, Links links) {
  TextFiles& files = state.platform.files;
  // Open, records and close are one step: a retry writes the whole file anew.
  const bool written = RunStep(handler, [&] {
    files.OpenForWriting(dosPath, links);
    for (const std::string& line : lines) files.WriteLine(line);
    files.CloseFile();
  });
  if (!written) files.AbandonFile();
  return written;
}

}  // namespace quillpad
