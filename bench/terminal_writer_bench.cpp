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
#include "shell/MainLoop.h"
#include "shell/StartUp.h"
#include "terminal/TerminalWriter.h"
#include "terminal/VirtualConsole.h"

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

std::string FullTape() {
  std::string file = "0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n";
  for (int i = 1; i <= 179; ++i) file += "\"" + std::to_string(i) + ".25  +\"\r\n";
  return file;
}

void BM_TerminalWriterFullRepaint(benchmark::State& run) {
  VirtualConsole vc;
  vc.AddFile("C:\\CALC\\CALC.DAT", FullTape());
  CalcState state{vc};
  PrepareCalculator(state);
  DrawMainScreen(state);
  TerminalWriter writer(Xterm());
  std::size_t bytes = 0;
  for (auto _ : run) {
    writer.Forget();
    bytes = writer.Update(vc.Screen(), ~0u, ScreenRows, ScreenColumns).size();
    benchmark::DoNotOptimize(bytes);
  }
  run.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_TerminalWriterFullRepaint);

// Each iteration: one key through the main loop, then the writer's bytes
// for what it changed (every row compared).
void BM_TerminalWriterOneKey(benchmark::State& run) {
  VirtualConsole vc;
  vc.AddFile("C:\\CALC\\CALC.DAT", FullTape());
  CalcState state{vc};
  PrepareCalculator(state);
  DrawMainScreen(state);
  TerminalWriter writer(Xterm());
  writer.Update(vc.Screen(), ~0u, ScreenRows, ScreenColumns);
  const char* keys[] = {"5", "+", "3", "Enter"};
  std::size_t next = 0;
  for (auto _ : run) {
    run.PauseTiming();
    vc.Type(keys[next++ % 4]);
    while (vc.PendingKeys() > 0) MainLoopPass(state);
    run.ResumeTiming();
    benchmark::DoNotOptimize(writer.Update(vc.Screen(), ~0u, ScreenRows, ScreenColumns));
  }
}
BENCHMARK(BM_TerminalWriterOneKey);

}  // namespace
}  // namespace quillpad
