// Reading and writing CALC.DAT.
#include "shell/StateFile.h"

#include <cfloat>
#include <deque>
#include <vector>

#include "numbers/NumberText.h"
#include "tape/TapeStore.h"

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
  Console& console = state.console;
  // A number that is beyond the double range is reported as an overflow;
  // outside a chain the handler skips it and the item keeps its value. The
  // record is read first, so that a failed read is not taken for a number.
  auto readNumber = [&](auto assign) {
    const std::string text = console.ReadRecord();
    RunStep(state, [&] { assign(TextToNumber(text)); });
  };
  if (!console.AtEndOfFile()) readNumber([&](double v) { state.ScreenSaverDelay = ToSingle(v); });
  if (!console.AtEndOfFile()) readNumber([&](double v) { state.MemoryRegister = v; });
  for (int index = 1; index <= 6 && !console.AtEndOfFile(); ++index) {
    readNumber([&](double v) { state.ConstantRegisters[index] = v; });
  }

  // Only the newest lines are kept while the rest of the file streams by,
  // so a file of any size reads in bounded memory.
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

bool LoadStateFile(CalcState& state, const std::string& dosPath, Failure& failure, std::string_view header,
                   std::string* headerRead, Links links) {
  Console& console = state.console;
  CalcState loaded{console};
  loaded.ErrorHandler = state.ErrorHandler;
  try {
    console.OpenForReading(dosPath, links);
    if (!header.empty()) {
      const std::string first = console.AtEndOfFile() ? std::string() : console.ReadRecord();
      if (headerRead != nullptr) *headerRead = first;
      if (first.rfind(header, 0) != 0) {
        console.AbandonFile();
        failure = Failure{ErrorKind::AccessError, "not a file of this program"};
        return false;
      }
    }
    ReadStateFile(loaded);
    console.CloseFile();
  } catch (const Failure& failed) {
    console.AbandonFile();
    failure = failed;
    return false;
  }
  TakeStoredState(state, loaded);
  return true;
}

void TakeStoredState(CalcState& to, const CalcState& from) {
  to.ScreenSaverDelay = from.ScreenSaverDelay;
  to.MemoryRegister = from.MemoryRegister;
  to.ConstantRegisters = from.ConstantRegisters;
  to.Tape.Lines = from.Tape.Lines;
  to.Tape.LineCount = from.Tape.LineCount;
}

std::vector<std::string> StateFileLines(const CalcState& state) {
  std::vector<std::string> lines;
  lines.push_back(TrimmedNumberText(state.ScreenSaverDelay, 7));
  lines.push_back(TrimmedNumberText(state.MemoryRegister));
  for (int index = 1; index <= 6; ++index) lines.push_back(TrimmedNumberText(state.ConstantRegisters[index]));
  const TapeStore& tape = state.Tape;
  for (int index = 1; index <= tape.LineCount && index <= StoredTapeLines; ++index) {
    lines.push_back('"' + LastCharacters(tape.Lines[index], 20) + '"');
  }
  return lines;
}

bool WriteStateFile(CalcState& state, const std::string& dosPath, const FailureHandlerFn& handler,
                    const std::vector<std::string>& lines, Links links) {
  Console& console = state.console;
  // Open, records and close are one step: a retry writes the whole file anew.
  const bool written = RunStep(handler, [&] {
    console.OpenForWriting(dosPath, links);
    for (const std::string& line : lines) console.WriteLine(line);
    console.CloseFile();
  });
  if (!written) console.AbandonFile();
  return written;
}

}  // namespace quillpad
