// In-process benchmarks of the terminal writer under xterm-256color: the
// bytes of a full repaint of the main screen with a full tape, and of the
// changes one key makes. They show the writer's own cost (the bytes go
// nowhere); the bytes a key costs in a real terminal come from
// bench/figures.sh.
#include <benchmark/benchmark.h>
#include <curses.h>
#include <fcntl.h>
#include <term.h>

#include <string>

#include "screen/MainScreen.h"
#include "calculator/MainLoop.h"
#include "calculator/StartUp.h"
#include "terminal/TerminalWriter.h"
#include "tests/support/VirtualConsole.h"

namespace quillpad {
namespace {

TerminalCapabilities Xterm() {
  static const TerminalCapabilities caps = [] {
    int error = 0;
    setupterm("xterm-256color", open("/dev/null", O_WRONLY), &error);
    return CapabilitiesOfTerminal();
  }();
  return caps;
}

// The calculator on the in-memory console with a 179-line tape and its
// main screen drawn, and a writer that has sent that screen once.
struct DrawnCalculator {
  VirtualConsole vc;
  CalcState state{vc, vc.Services()};
  TerminalWriter writer{Xterm()};

  DrawnCalculator() {
    std::string file = "0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n";
    for (int i = 1; i <= 179; ++i) file += "\"" + std::to_string(i) + ".25  +\"\r\n";
    vc.AddFile("C:\\CALC\\CALC.DAT", file);
    PrepareCalculator(state);
    DrawMainScreen(state);
    writer.Update(vc.Screen(), ~0u, ScreenRows, ScreenColumns);
  }
};

void BM_TerminalWriterFullRepaint(benchmark::State& run) {
  DrawnCalculator calculator;
  std::size_t bytes = 0;
  for (auto _ : run) {
    calculator.writer.Forget();
    bytes = calculator.writer.Update(calculator.vc.Screen(), ~0u, ScreenRows, ScreenColumns).size();
    benchmark::DoNotOptimize(bytes);
  }
  run.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_TerminalWriterFullRepaint);

// Each iteration: one key through the main loop, then the writer's bytes
// for what it changed (every row compared).
void BM_TerminalWriterOneKey(benchmark::State& run) {
  DrawnCalculator calculator;
  const char* keys[] = {"5", "+", "3", "Enter"};
  std::size_t next = 0;
  for (auto _ : run) {
    run.PauseTiming();
    calculator.vc.Type(keys[next++ % 4]);
    while (calculator.vc.PendingKeys() > 0) MainLoopPass(calculator.state);
    run.ResumeTiming();
    benchmark::DoNotOptimize(calculator.writer.Update(calculator.vc.Screen(), ~0u, ScreenRows, ScreenColumns));
  }
}
BENCHMARK(BM_TerminalWriterOneKey);

}  // namespace
}  // namespace quillpad
