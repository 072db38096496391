// In-process benchmarks of the work behind one key, on the in-memory console
// (no terminal, no curses, no output to a terminal): a full main-screen
// redraw into the screen buffer, a tape window redraw with a full tape,
// reading a 179-line CALC.DAT and keys through the main loop. They show the
// cost of the calculator's own code only; what the real program costs in a
// terminal (start, bytes per key, keys per second, idle CPU, memory) comes
// from bench/figures.sh.
#include <benchmark/benchmark.h>

#include <string>

#include "screen/MainScreen.h"
#include "calculator/MainLoop.h"
#include "calculator/StartUp.h"
#include "calculator/StateFile.h"
#include "tape/TapeWindow.h"
#include "tests/support/VirtualConsole.h"

namespace quillpad {
namespace {

std::string FullCalcDat() {
  std::string file = "60\r\n12.5\r\n0\r\n3.1415926536\r\n0\r\n0\r\n0\r\n0\r\n";
  for (int i = 1; i <= 179; ++i) {
    file += i % 3 == 0 ? "\"       " + std::to_string(i * 1234.5678) + "  =\"\r\n"
                       : "\"" + std::to_string(i) + ".25  +\"\r\n";
  }
  return file;
}

void BM_PrepareCalculatorFromInMemoryFullTape(benchmark::State& run) {
  const std::string file = FullCalcDat();
  for (auto _ : run) {
    VirtualConsole vc;
    vc.AddFile("C:\\CALC\\CALC.DAT", file);
    CalcState state{vc, vc.Services()};
    PrepareCalculator(state);
    benchmark::DoNotOptimize(state.Tape.LineCount);
  }
}
BENCHMARK(BM_PrepareCalculatorFromInMemoryFullTape);

void BM_RedrawTapeIntoScreenBuffer(benchmark::State& run) {
  VirtualConsole vc;
  vc.AddFile("C:\\CALC\\CALC.DAT", FullCalcDat());
  CalcState state{vc, vc.Services()};
  PrepareCalculator(state);
  for (auto _ : run) RedrawTape(state, state.Tape.LineCount);
}
BENCHMARK(BM_RedrawTapeIntoScreenBuffer);

void BM_DrawMainScreenIntoScreenBuffer(benchmark::State& run) {
  VirtualConsole vc;
  vc.AddFile("C:\\CALC\\CALC.DAT", FullCalcDat());
  CalcState state{vc, vc.Services()};
  PrepareCalculator(state);
  for (auto _ : run) DrawMainScreen(state);
}
BENCHMARK(BM_DrawMainScreenIntoScreenBuffer);

void BM_KeysThroughInMemoryConsole(benchmark::State& run) {
  VirtualConsole vc;
  vc.AddFile("C:\\CALC\\CALC.DAT", FullCalcDat());
  CalcState state{vc, vc.Services()};
  PrepareCalculator(state);
  for (auto _ : run) {
    vc.Type("1 2 . 5 + 3 Enter");
    while (vc.PendingKeys() > 0) MainLoopPass(state);
  }
  run.SetItemsProcessed(run.iterations() * 6);
}
BENCHMARK(BM_KeysThroughInMemoryConsole);

}  // namespace
}  // namespace quillpad
