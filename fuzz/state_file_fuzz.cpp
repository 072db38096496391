// libFuzzer target for CALC.DAT: any bytes as the state file must start the
// calculator without a crash or a hang and keep the tape within its store;
// what is then saved must read back as the same tape, and saving that again
// must give the same bytes (numbers keep 16 digits, so a 17-digit value may
// move once to its 16-digit neighbour, never more).
// Built with clang as an option of the main build (see fuzz/CMakeLists.txt).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "calculator/StartUp.h"
#include "calculator/StateFile.h"
#include "tests/support/VirtualConsole.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quillpad;
  VirtualConsole vc;
  vc.AddFile("C:\\CALC\\CALC.DAT", std::string(reinterpret_cast<const char*>(data), size));
  CalcState state{vc, vc.Services()};
  try {
    PrepareCalculator(state);
  } catch (const ProgramExit&) {
    return 0;  // an error the handler does not know ends the program cleanly
  }
  Check(state.Tape.LineCount >= 0 && state.Tape.LineCount <= 180);
  for (int i = 1; i <= state.Tape.LineCount; ++i) Check(state.Tape.Lines[i].size() == 20);

  try {
    SaveAndExit(state);
  } catch (const ProgramExit&) {
  }
  CalcState again{vc, vc.Services()};
  PrepareCalculator(again);
  Check(again.Tape.LineCount == state.Tape.LineCount);
  for (int i = 1; i <= state.Tape.LineCount; ++i) Check(again.Tape.Lines[i] == state.Tape.Lines[i]);
  try {
    SaveAndExit(again);
  } catch (const ProgramExit&) {
  }
  const std::string first = vc.FileContents("C:\\CALC\\CALC.DAT");
  CalcState third{vc, vc.Services()};
  PrepareCalculator(third);
  try {
    SaveAndExit(third);
  } catch (const ProgramExit&) {
  }
  Check(vc.FileContents("C:\\CALC\\CALC.DAT") == first);
  return 0;
}
