// The figures tool: runs QUILLPAD and a peer calculator (tapecalc) on
// pseudo-terminals of its own, side by side, repetition by repetition, and
// prints the median and quartiles of each figure for both with the ratio of
// the medians. bench/figures.sh sets it up and runs it.
#include <signal.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench/figures/PtyRecorder.h"
#include "bench/figures/TerminalModel.h"

namespace fs = std::filesystem;

namespace quillpad::figures {
namespace {

constexpr double Quiet = 0.3;        // settled: no output for this long
constexpr double StartLimit = 20.0;  // a start that has not settled by then failed
constexpr int FullTapeLines = 179;

struct Options {
  std::string BuildDir;
  std::string QuillpadVersion = "unknown";
  std::string Peer = "/usr/bin/tapecalc";
  int Repetitions = 15;
  double IdleSeconds = 30;
  bool Quick = false;
  bool TmuxCheck = true;
};

// What the tool needs to know of one program.
struct Program {
  std::string Name;
  std::string Path;
  std::string Version;
  std::string Quit;          // the key that ends it, saving its tape
  std::string EnterSetUp;    // typed before the Enter that adds a tape line
  std::string Enter;
  std::string ScrollSetUp;   // typed before the key that scrolls the tape by one line
  std::string Scroll;
  CellMask Mask = NoMask();  // cells that tick by themselves (a clock)
  bool Ticks = false;        // writes something every second while idle
  // Makes a private HOME under work for a start with a tape of `lines`
  // lines; gives the command line, the working folder and the environment.
  std::function<void(const fs::path& home, int lines, std::vector<std::string>& argv, std::string& dir)> Prepare;
};

std::vector<std::string> Environment(const fs::path& home) {
  const char* path = std::getenv("PATH");
  return {"HOME=" + home.string(), "TERM=xterm-256color", "LANG=C.UTF-8",
          std::string("PATH=") + (path ? path : "/usr/bin:/bin")};
}

void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// CALC.DAT: eight state records (no screen saver, nothing in memory or the
// constant registers), then `lines` operand lines.
std::string QuillpadTape(int lines) {
  if (lines == 0) return "";
  std::string text = "0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n";
  for (int i = 1; i <= lines; ++i) text += "\"" + std::to_string(i) + ".25  +\"\r\n";
  return text;
}

// tapecalc's transcript: operator and value, a tab, the running result.
std::string PeerTape(int lines) {
  std::string text;
  double total = 0;
  char line[64];
  for (int i = 1; i <= lines; ++i) {
    total += i + 0.25;
    std::snprintf(line, sizeof line, "+%d.25\t%.2f\n", i, total);
    text += line;
  }
  return text;
}

Program Quillpad(const Options& options) {
  Program p;
  p.Name = "QUILLPAD";
  p.Path = fs::absolute(fs::path(options.BuildDir) / "QUILLPAD.EXE").string();
  p.Version = options.QuillpadVersion;
  p.Quit = "\x1b";
  p.EnterSetUp = "5+3";
  p.Enter = "\r";
  p.ScrollSetUp = "";
  p.Scroll = "\x1bOA";  // Up, as xterm sends it in keypad mode
  // The banner's date (row 25 from column 2) and time (from column 68).
  IgnoreCells(p.Mask, 24, 1, 25);
  IgnoreCells(p.Mask, 24, 66, 79);
  p.Ticks = true;
  const fs::path build = fs::absolute(options.BuildDir);
  p.Prepare = [build](const fs::path& home, int lines, std::vector<std::string>& argv, std::string& dir) {
    const fs::path calc = home / ".local/share/quillpad/C/CALC";
    fs::create_directories(calc);
    for (const char* name : {"QUILLPAD.EXE", "QP-HELP.PR1"}) {
      fs::copy_file(build / name, calc / name, fs::copy_options::overwrite_existing);
    }
    WriteFile(calc / "CALC.DAT", QuillpadTape(lines));
    argv = {(calc / "QUILLPAD.EXE").string()};
    dir = calc.string();
  };
  return p;
}

Program Peer(const Options& options) {
  Program p;
  p.Name = "tapecalc";
  p.Path = options.Peer;
  p.Quit = "q";
  p.EnterSetUp = "+3";
  p.Enter = "\r";
  p.ScrollSetUp = "H";  // to the top line of the screen: k then scrolls by one line
  p.Scroll = "k";
  const std::string peer = options.Peer;
  p.Prepare = [peer](const fs::path& home, int lines, std::vector<std::string>& argv, std::string& dir) {
    const fs::path folder = home / "tapes";
    fs::create_directories(folder);
    WriteFile(folder / "tape.tc", PeerTape(lines));
    argv = {peer, "tape.tc"};
    dir = folder.string();
  };
  return p;
}

// One start of a program in a fresh private HOME.
struct Session {
  PtyRecorder Run;
  fs::path Home;
  std::string Error;
};

struct Context {
  fs::path Work;
  int HomeCounter = 0;
  std::map<std::string, std::map<std::string, int>> Unknown;  // by program
  std::map<std::string, std::vector<std::string>> Problems;   // by program
};

void Note(Context& context, const Program& program, const std::string& problem) {
  auto& list = context.Problems[program.Name];
  if (std::find(list.begin(), list.end(), problem) == list.end()) list.push_back(problem);
}

bool Start(Context& context, const Program& program, int lines, Session& session) {
  session.Home = context.Work / ("home-" + std::to_string(++context.HomeCounter));
  std::vector<std::string> argv;
  std::string dir;
  program.Prepare(session.Home, lines, argv, dir);
  if (!StartOnPty(session.Run, argv, dir, Environment(session.Home), session.Error)) {
    Note(context, program, session.Error);
    return false;
  }
  return true;
}

// Ends a session: the quit key, then SIGKILL if it has not ended in 5 s.
void Finish(Context& context, const Program& program, Session& session, bool quit = true) {
  if (quit && !session.Run.Exited) {
    Send(session.Run, program.Quit);
    if (!WaitExit(session.Run, 5)) Note(context, program, "did not end within 5 s of its quit key");
  }
  if (session.Run.Exited && session.Run.Status != 0) {
    std::ostringstream text;
    text << "ended with wait status " << session.Run.Status;
    Note(context, program, text.str());
  }
  for (const auto& [sequence, count] : session.Run.Model.Unknown) context.Unknown[program.Name][sequence] += count;
  Stop(session.Run);
  std::error_code ignored;
  fs::remove_all(session.Home, ignored);
}

// The first moment, from chunk `from` on, at which the screen equals the one
// reached after all chunks (outside the mask), replayed from `before`. The
// time of `fallback` when nothing after `from` changed it.
double CompleteTime(const TerminalModel& before, const std::vector<Chunk>& output, std::size_t from,
                    const TerminalModel& final, const CellMask& mask, double fallback) {
  TerminalModel model = before;
  if (SameScreen(model, final, mask)) return fallback;
  for (std::size_t i = from; i < output.size(); ++i) {
    Feed(model, output[i].Bytes);
    if (SameScreen(model, final, mask)) return output[i].Time;
  }
  return output.empty() ? fallback : output.back().Time;
}

// Waits for the settled screen; the seconds from the start to the first
// moment the screen was complete, or -1.
double StartToComplete(Context& context, const Program& program, Session& session) {
  if (!WaitSettled(session.Run, Quiet, StartLimit)) {
    Note(context, program, "start did not settle within 20 s");
    return -1;
  }
  return CompleteTime(TerminalModel{}, session.Run.Output, 0, session.Run.Model, program.Mask,
                      session.Run.StartTime) -
         session.Run.StartTime;
}

// For a program that ticks (a clock), waits for its next tick so that a key
// sent now is answered and settled before the one after.
void AfterTick(const Program& program, Session& session) {
  if (!program.Ticks) return;
  if (WaitForOutput(session.Run, 1.2)) PumpFor({&session.Run}, 0.02);
}

struct KeyFigures {
  double Bytes = -1;
  double Cells = -1;
  double Seconds = -1;  // from the write to the complete screen
};

// Sends one key on a settled screen and measures its answer.
KeyFigures MeasureKey(const Program& program, Session& session, const std::string& key) {
  WaitSettled(session.Run, Quiet, 10);
  AfterTick(program, session);
  const TerminalModel before = session.Run.Model;
  const std::size_t from = session.Run.Output.size();
  const double sent = Send(session.Run, key);
  WaitSettled(session.Run, Quiet, 10);
  KeyFigures figures;
  std::size_t bytes = 0;
  for (std::size_t i = from; i < session.Run.Output.size(); ++i) bytes += session.Run.Output[i].Bytes.size();
  figures.Bytes = static_cast<double>(bytes);
  figures.Cells = CountDifferentCells(before, session.Run.Model, program.Mask);
  figures.Seconds = CompleteTime(before, session.Run.Output, from, session.Run.Model, program.Mask, sent) - sent;
  return figures;
}

// Keys both programs take as ordinary input.
std::string RandomKeys(int count, unsigned seed) {
  static const std::string keys = "0123456789+-*/\r\x7f";
  std::mt19937 random(seed);
  std::uniform_int_distribution<std::size_t> pick(0, keys.size() - 1);
  std::string text;
  for (int i = 0; i < count; ++i) text += keys[pick(random)];
  return text;
}

using Samples = std::map<std::string, std::vector<double>>;  // figure -> values

struct Figure {
  std::string Key;
  std::string Label;
  std::string Unit;
  double Scale = 1;  // values are multiplied by this for printing
  int Decimals = 1;
};

const std::vector<Figure>& FigureList() {
  static const std::vector<Figure> list = {
      {"start_empty", "start to complete screen, empty tape", "ms", 1000, 2},
      {"start_full", "start to complete screen, 179-line tape", "ms", 1000, 2},
      {"whole", "whole process: start, complete screen, quit key, reaped (179 lines)", "ms", 1000, 2},
      {"quit", "  of which: quit key to reaped", "ms", 1000, 2},
      {"digit_bytes", "bytes for one digit key", "B", 1, 0},
      {"digit_per_cell", "  bytes per changed cell", "B/cell", 1, 2},
      {"digit_cells", "  cells changed", "cells", 1, 0},
      {"enter_bytes", "bytes for one Enter that adds a tape line", "B", 1, 0},
      {"enter_per_cell", "  bytes per changed cell", "B/cell", 1, 2},
      {"enter_cells", "  cells changed", "cells", 1, 0},
      {"enter_ms", "  Enter to complete screen", "ms", 1000, 2},
      {"scroll_bytes", "bytes for one tape scroll by one line", "B", 1, 0},
      {"scroll_per_cell", "  bytes per changed cell", "B/cell", 1, 2},
      {"scroll_cells", "  cells changed", "cells", 1, 0},
      {"idle_ticks", "idle CPU (utime+stime), clock ticks", "ticks", 1, 0},
      {"idle_cpu_ms", "idle CPU (schedstat)", "ms", 1e-6, 3},
      {"idle_switches", "idle wake-ups (voluntary context switches)", "", 1, 0},
      {"idle_preempted", "  involuntary context switches (taken off a CPU)", "", 1, 0},
      {"idle_bytes", "idle output bytes", "B", 1, 0},
      {"rss_start", "resident memory after start (179 lines)", "KiB", 1, 0},
      {"rss_keys", "resident memory after 10,000 random keys", "KiB", 1, 0},
      {"shared_objects", "shared objects mapped", "", 1, 0},
      {"burst_ms", "burst of 1,000 keys: first key to settled screen", "ms", 1000, 1},
      {"burst_rate", "  keys per second", "keys/s", 1, 0},
      {"clock_lag", "banner clock: its second shown after the wall clock's (QUILLPAD)", "ms", 1000, 2},
      {"clock_behind", "  ticks of one idle run showing a second already past", "ticks", 1, 0},
      {"help_in", "F1 to complete help index (QUILLPAD only)", "ms", 1000, 2},
      {"help_out", "  Esc in the help viewer to complete main screen", "ms", 1000, 2},
  };
  return list;
}

void Add(Samples& samples, const std::string& key, double value) {
  if (value >= 0 && std::isfinite(value)) samples[key].push_back(value);
}

// The figures of one start with the 179-line tape: the start, memory,
// shared objects, the keys and (QUILLPAD) the round trip through help.
void FullTapeSession(Context& context, const Program& program, Samples& samples) {
  Session session;
  if (!Start(context, program, FullTapeLines, session)) return;
  Add(samples, "start_full", StartToComplete(context, program, session));
  const ProcFigures proc = ReadProc(session.Run.Pid);
  Add(samples, "rss_start", static_cast<double>(proc.ResidentKb));
  Add(samples, "shared_objects", proc.SharedObjects);

  const KeyFigures digit = MeasureKey(program, session, "7");
  Add(samples, "digit_bytes", digit.Bytes);
  Add(samples, "digit_cells", digit.Cells);
  if (digit.Cells > 0) Add(samples, "digit_per_cell", digit.Bytes / digit.Cells);

  for (char c : program.EnterSetUp) MeasureKey(program, session, std::string(1, c));
  const KeyFigures enter = MeasureKey(program, session, program.Enter);
  Add(samples, "enter_bytes", enter.Bytes);
  Add(samples, "enter_cells", enter.Cells);
  Add(samples, "enter_ms", enter.Seconds);
  if (enter.Cells > 0) Add(samples, "enter_per_cell", enter.Bytes / enter.Cells);

  if (!program.ScrollSetUp.empty()) MeasureKey(program, session, program.ScrollSetUp);
  const KeyFigures scroll = MeasureKey(program, session, program.Scroll);
  Add(samples, "scroll_bytes", scroll.Bytes);
  Add(samples, "scroll_cells", scroll.Cells);
  if (scroll.Cells > 0) Add(samples, "scroll_per_cell", scroll.Bytes / scroll.Cells);
  if (scroll.Cells == 0) Note(context, program, "the scroll key changed no cell");

  if (program.Name == "QUILLPAD") {
    // F1 hands over to the help viewer (the same process), Esc back.
    const KeyFigures in = MeasureKey(program, session, "\x1bOP");
    const KeyFigures out = MeasureKey(program, session, "\x1b");
    Add(samples, "help_in", in.Seconds);
    Add(samples, "help_out", out.Seconds);
  }
  Finish(context, program, session);
}

void EmptyTapeSession(Context& context, const Program& program, Samples& samples) {
  Session session;
  if (!Start(context, program, 0, session)) return;
  Add(samples, "start_empty", StartToComplete(context, program, session));
  Finish(context, program, session);
}

// Start to exit: the quit key goes the moment the screen equals the settled
// start screen of a reference run (outside the mask).
void WholeProcessSession(Context& context, const Program& program, Samples& samples) {
  Session reference;
  if (!Start(context, program, FullTapeLines, reference)) return;
  if (!WaitSettled(reference.Run, Quiet, StartLimit)) {
    Finish(context, program, reference);
    return;
  }
  const TerminalModel complete = reference.Run.Model;
  Finish(context, program, reference);

  Session session;
  if (!Start(context, program, FullTapeLines, session)) return;
  const double until = Now() + StartLimit;
  while (!SameScreen(session.Run.Model, complete, program.Mask) && Now() < until && !session.Run.Exited) {
    PumpOnce({&session.Run}, until - Now());
  }
  if (!SameScreen(session.Run.Model, complete, program.Mask)) {
    Note(context, program, "whole-process run never showed the complete start screen");
    Finish(context, program, session, false);
    return;
  }
  const double quitAt = Send(session.Run, program.Quit);
  if (WaitExit(session.Run, 10)) {
    Add(samples, "whole", session.Run.ExitTime - session.Run.StartTime);
    Add(samples, "quit", session.Run.ExitTime - quitAt);
  } else {
    Note(context, program, "did not end within 10 s of its quit key");
  }
  Finish(context, program, session, false);
}

void KeysSession(Context& context, const Program& program, Samples& samples, int repetition) {
  {
    Session session;
    if (!Start(context, program, 0, session)) return;
    WaitSettled(session.Run, Quiet, StartLimit);
    AfterTick(program, session);
    const TerminalModel before = session.Run.Model;
    const std::size_t from = session.Run.Output.size();
    const double sent = Send(session.Run, RandomKeys(1000, 1000 + static_cast<unsigned>(repetition)));
    WaitSettled(session.Run, Quiet, 60);
    const double done = CompleteTime(before, session.Run.Output, from, session.Run.Model, program.Mask, sent);
    Add(samples, "burst_ms", done - sent);
    if (done > sent) Add(samples, "burst_rate", 1000.0 / (done - sent));
    Finish(context, program, session);
  }
  {
    Session session;
    if (!Start(context, program, 0, session)) return;
    WaitSettled(session.Run, Quiet, StartLimit);
    Send(session.Run, RandomKeys(10000, 20240501));
    WaitSettled(session.Run, Quiet, 120);
    Add(samples, "rss_keys", static_cast<double>(ReadProc(session.Run.Pid).ResidentKb));
    Finish(context, program, session);
  }
}

// The second QUILLPAD's banner shows (row 25: "h:mm:ss am"), or -1.
int BannerSecond(const TerminalModel& model) {
  const std::string row = RowText(model, ModelRows - 1);
  const std::size_t colon = row.rfind(':');
  if (colon == std::string::npos || colon + 2 >= row.size()) return -1;
  const char tens = row[colon + 1], units = row[colon + 2];
  if (tens < '0' || tens > '5' || units < '0' || units > '9') return -1;
  return (tens - '0') * 10 + (units - '0');
}

// The banner clock over chunks [from, end): for every change of the second
// it shows, how long after the wall clock's second began it arrived (the
// read's CLOCK_MONOTONIC time turned into wall time by `wallOffset`), and
// how many showed a second that had already passed.
void ClockFigures(const PtyRecorder& run, std::size_t from, double wallOffset, Samples& mine) {
  TerminalModel model;
  int shown = -1;
  int behind = 0;
  for (std::size_t i = 0; i < run.Output.size(); ++i) {
    Feed(model, run.Output[i].Bytes);
    const int second = BannerSecond(model);
    if (i < from || second == shown) {
      shown = second;
      continue;
    }
    shown = second;
    const double wall = run.Output[i].Time + wallOffset;
    const double wholeSeconds = std::floor(wall);
    const int wallSecond = static_cast<int>(static_cast<long long>(wholeSeconds) % 60);
    if (second == wallSecond) {
      Add(mine, "clock_lag", wall - wholeSeconds);
    } else {
      ++behind;
    }
  }
  Add(mine, "clock_behind", behind);
}

// Both programs idle at the same time (their order of start alternating):
// CPU, wake-ups and output over the idle time, and QUILLPAD's clock.
void IdleSession(Context& context, const std::vector<Program*>& order, double seconds,
                 std::map<std::string, Samples>& samples) {
  std::vector<Session> sessions(order.size());
  std::vector<PtyRecorder*> runs;
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (!Start(context, *order[i], FullTapeLines, sessions[i])) return;
    WaitSettled(sessions[i].Run, Quiet, StartLimit);
    runs.push_back(&sessions[i].Run);
  }
  PumpFor(runs, 1.0);  // past any work the start left for later
  std::vector<ProcFigures> before;
  std::vector<std::size_t> bytesBefore;
  std::vector<std::size_t> chunksBefore;
  timespec wallNow{};
  clock_gettime(CLOCK_REALTIME, &wallNow);
  const double wallOffset = static_cast<double>(wallNow.tv_sec) + wallNow.tv_nsec * 1e-9 - Now();
  for (PtyRecorder* run : runs) {
    chunksBefore.push_back(run->Output.size());
    before.push_back(ReadProc(run->Pid));
    std::size_t bytes = 0;
    for (const Chunk& chunk : run->Output) bytes += chunk.Bytes.size();
    bytesBefore.push_back(bytes);
  }
  PumpFor(runs, seconds);
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const ProcFigures after = ReadProc(runs[i]->Pid);
    std::size_t bytes = 0;
    for (const Chunk& chunk : runs[i]->Output) bytes += chunk.Bytes.size();
    Samples& mine = samples[order[i]->Name];
    Add(mine, "idle_ticks", static_cast<double>(after.Ticks - before[i].Ticks));
    Add(mine, "idle_cpu_ms", static_cast<double>(after.CpuNs - before[i].CpuNs));
    Add(mine, "idle_switches", static_cast<double>(after.Sleeps - before[i].Sleeps));
    Add(mine, "idle_preempted", static_cast<double>(after.Preempted - before[i].Preempted));
    Add(mine, "idle_bytes", static_cast<double>(bytes - bytesBefore[i]));
    if (order[i]->Name == "QUILLPAD") ClockFigures(*runs[i], chunksBefore[i], wallOffset, mine);
  }
  for (std::size_t i = 0; i < order.size(); ++i) Finish(context, *order[i], sessions[i]);
}

// Linear interpolation between order statistics (the common "type 7").
double Quantile(std::vector<double> values, double q) {
  std::sort(values.begin(), values.end());
  const double position = q * static_cast<double>(values.size() - 1);
  const std::size_t low = static_cast<std::size_t>(std::floor(position));
  const std::size_t high = std::min(values.size() - 1, low + 1);
  return values[low] + (values[high] - values[low]) * (position - static_cast<double>(low));
}

std::string Format(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string Summary(const std::vector<double>& values, const Figure& figure) {
  if (values.empty()) return "-";
  auto f = [&](double v) { return Format(v * figure.Scale, figure.Decimals); };
  return f(Quantile(values, 0.5)) + " [" + f(Quantile(values, 0.25)) + "-" + f(Quantile(values, 0.75)) + "]";
}

std::string Pad(const std::string& text, std::size_t width) {
  // Widths count characters, not bytes: the labels are ASCII.
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

std::string Command(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

std::string CpuModel() {
  std::ifstream cpuinfo("/proc/cpuinfo");
  for (std::string line; std::getline(cpuinfo, line);) {
    if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
  }
  return "unknown";
}

// The model's settled start screen of QUILLPAD (179 lines) against what tmux
// shows for the same start: text, colours and attributes, the clock left out.
void TmuxCheck(Context& context, const Program& program) {
  std::cout << "\nCheck of the terminal model against tmux (QUILLPAD start, 179-line tape):\n";
  if (Command("command -v tmux").empty()) {
    std::cout << "  tmux is not installed: check skipped\n";
    return;
  }
  Session session;
  if (!Start(context, program, FullTapeLines, session)) return;
  WaitSettled(session.Run, Quiet, StartLimit);
  const TerminalModel ours = session.Run.Model;
  Finish(context, program, session);

  const fs::path home = context.Work / "home-tmux";
  std::vector<std::string> argv;
  std::string dir;
  program.Prepare(home, FullTapeLines, argv, dir);
  const std::string socket = "quillpad-figures-" + std::to_string(getpid());
  const std::string tmux = "tmux -L " + socket + " -f /dev/null ";
  std::string env;
  for (const std::string& var : Environment(home)) env += " '" + var + "'";
  Command(tmux + "new-session -d -s f -x 80 -y 25 -c '" + dir + "' \"exec env -i" + env + " '" + argv[0] +
          "'\" 2>&1");
  Command(tmux + "set-option -t f status off 2>&1");
  // Settled: the captured screen the same for a second, outside the clock.
  std::string last, capture;
  TerminalModel theirs;
  for (int same = 0, tries = 0; same < 10 && tries < 200; ++tries) {
    usleep(100000);
    capture = Command(tmux + "capture-pane -p -e -N -t f 2>&1");
    TerminalModel model;
    std::istringstream lines(capture);
    int row = 0;
    for (std::string line; std::getline(lines, line) && row < ModelRows; ++row) {
      Feed(model, "\x1b[" + std::to_string(row + 1) + "H" + line);  // SGR carries on from row to row
    }
    same = capture == last || SameScreen(model, theirs, program.Mask) ? same + 1 : 0;
    last = capture;
    theirs = model;
  }
  Command(tmux + "kill-server 2>&1");
  std::error_code ignored;
  fs::remove_all(home, ignored);

  // tmux's capture leaves out the colours of erased cells at the ends of
  // rows (they come back as plain blanks): text is compared on every cell,
  // colours and attributes on the cells tmux gives them for.
  int textDiffers = 0, looksDiffer = 0, compared = 0, shown = 0;
  for (int i = 0; i < ModelRows * ModelCols; ++i) {
    if (program.Mask[i]) continue;
    const Cell& a = Visible(ours)[i];
    const Cell& b = Visible(theirs)[i];
    const bool plainBlank = b.Glyph == U' ' && b.Fg == DefaultColour && b.Bg == DefaultColour && b.Attrs == 0;
    const bool text = a.Glyph != b.Glyph;
    const bool look = !plainBlank && !LooksSame(a, b);
    compared += !plainBlank;
    textDiffers += text;
    looksDiffer += look;
    if ((text || look) && shown++ < 10) {
      std::cout << "  row " << i / ModelCols + 1 << " col " << i % ModelCols + 1 << ": model U+" << std::hex
                << static_cast<unsigned>(a.Glyph) << std::dec << " fg " << a.Fg << " bg " << a.Bg << " attrs "
                << int(a.Attrs) << "; tmux U+" << std::hex << static_cast<unsigned>(b.Glyph) << std::dec << " fg "
                << b.Fg << " bg " << b.Bg << " attrs " << int(b.Attrs) << "\n";
    }
  }
  std::cout << "  cells whose text differs (clock cells left out): " << textDiffers << " of "
            << ModelRows * ModelCols - std::count(program.Mask.begin(), program.Mask.end(), true) << "\n"
            << "  cells whose colours or attributes differ: " << looksDiffer << " of the " << compared
            << " that tmux reports colours for\n"
            << (textDiffers == 0 && looksDiffer == 0 ? "  -> the model's grid equals tmux's\n"
                                                      : "  -> the model and tmux DIFFER\n");
  std::cout << "  text rows 1-3 of both:\n";
  for (int row = 0; row < 3; ++row) {
    std::cout << "   model |" << RowText(ours, row) << "|\n   tmux  |" << RowText(theirs, row) << "|\n";
  }
}

int Usage(const char* self) {
  std::cerr << "usage: " << self
            << " --build DIR [--quillpad-version TEXT] [--peer PATH] [--repetitions N] [--idle SECONDS]"
               " [--quick] [--no-tmux-check]\n";
  return 2;
}

int Main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw std::runtime_error(arg + " needs a value");
      return argv[++i];
    };
    if (arg == "--build") {
      options.BuildDir = value();
    } else if (arg == "--quillpad-version") {
      options.QuillpadVersion = value();
    } else if (arg == "--peer") {
      options.Peer = value();
    } else if (arg == "--repetitions") {
      options.Repetitions = std::max(1, std::stoi(value()));
    } else if (arg == "--idle") {
      options.IdleSeconds = std::max(1.0, std::stod(value()));
    } else if (arg == "--quick") {
      options.Quick = true;
      options.Repetitions = 3;
      options.IdleSeconds = 5;
    } else if (arg == "--no-tmux-check") {
      options.TmuxCheck = false;
    } else {
      return Usage(argv[0]);
    }
  }
  if (options.BuildDir.empty()) return Usage(argv[0]);
  Program quillpad = Quillpad(options);
  Program peer = Peer(options);
  for (const Program* p : {&quillpad, &peer}) {
    if (access(p->Path.c_str(), X_OK) != 0) {
      std::cerr << "figures: " << p->Path << " is not an executable program\n";
      return 1;
    }
  }
  if (access((fs::path(options.BuildDir) / "QP-HELP.PR1").c_str(), X_OK) != 0) {
    std::cerr << "figures: " << options.BuildDir << "/QP-HELP.PR1 is missing\n";
    return 1;
  }
  peer.Version = Command("dpkg-query -W -f='${Version}' tapecalc 2>/dev/null") + " (" +
                 Command("'" + peer.Path + "' -V 2>&1") + ")";
  signal(SIGPIPE, SIG_IGN);

  Context context;
  char pattern[] = "/tmp/quillpad-figures-XXXXXX";
  if (!mkdtemp(pattern)) {
    std::cerr << "figures: cannot make a work folder in /tmp\n";
    return 1;
  }
  context.Work = pattern;

  utsname machine{};
  uname(&machine);
  const std::time_t now = std::time(nullptr);
  char date[64];
  std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S %Z", std::localtime(&now));
  std::cout << "QUILLPAD figures, side by side with tapecalc\n"
            << "date:        " << date << "\n"
            << "machine:     " << sysconf(_SC_NPROCESSORS_ONLN) << " CPUs, " << CpuModel() << "\n"
            << "kernel:      " << machine.sysname << " " << machine.release << " " << machine.machine << "\n"
            << "QUILLPAD:    " << quillpad.Path << ", " << quillpad.Version << "\n"
            << "tapecalc:    " << peer.Path << ", " << peer.Version << "\n"
            << "repetitions: " << options.Repetitions << (options.Quick ? " (--quick)" : "")
            << ", QUILLPAD and tapecalc alternating inside each, the first of the pair alternating too\n"
            << "terminal:    own pseudo-terminals, 80 x 25, TERM=xterm-256color, LANG=C.UTF-8, a private HOME per"
               " start; tapes: QUILLPAD CALC.DAT in HOME/.local/share/quillpad/C/CALC/, tapecalc its"
               " transcript file (+N.25<TAB>total per line)\n"
            << "complete:    the first moment the model's grid equals the settled one (settled: no output for "
            << Quiet * 1000 << " ms; QUILLPAD's banner date and time cells left out)\n"
            << "keys:        QUILLPAD digit 7, Enter after 5+3, scroll Up (ESC O A); tapecalc digit 7, Enter after"
               " +3, scroll k on the top line (after H); each sent right after a clock tick for QUILLPAD\n"
            << "idle:        " << options.IdleSeconds
            << " s, both programs running at the same time, 179-line tapes, order of start alternating\n"
            << std::flush;

  std::map<std::string, Samples> samples;
  for (int r = 0; r < options.Repetitions; ++r) {
    std::vector<Program*> order = r % 2 == 0 ? std::vector<Program*>{&quillpad, &peer}
                                             : std::vector<Program*>{&peer, &quillpad};
    for (Program* p : order) EmptyTapeSession(context, *p, samples[p->Name]);
    for (Program* p : order) FullTapeSession(context, *p, samples[p->Name]);
    for (Program* p : order) WholeProcessSession(context, *p, samples[p->Name]);
    for (Program* p : order) KeysSession(context, *p, samples[p->Name], r);
    std::cerr << "repetition " << r + 1 << " of " << options.Repetitions << " done\n";
  }
  for (int r = 0; r < options.Repetitions; ++r) {
    std::vector<Program*> order = r % 2 == 0 ? std::vector<Program*>{&quillpad, &peer}
                                             : std::vector<Program*>{&peer, &quillpad};
    IdleSession(context, order, options.IdleSeconds, samples);
    std::cerr << "idle repetition " << r + 1 << " of " << options.Repetitions << " done\n";
  }

  std::cout << "\nmedian [Q1-Q3] over the repetitions; ratio = QUILLPAD median / tapecalc median\n\n";
  std::cout << Pad("figure", 70) << Pad("unit", 8) << Pad("QUILLPAD", 26) << Pad("tapecalc", 26) << "ratio\n";
  for (const Figure& figure : FigureList()) {
    const std::vector<double>& q = samples[quillpad.Name][figure.Key];
    const std::vector<double>& t = samples[peer.Name][figure.Key];
    std::string ratio = "-";
    if (!q.empty() && !t.empty()) {
      const double denominator = Quantile(t, 0.5);
      ratio = denominator > 0 ? Format(Quantile(q, 0.5) / denominator, 2) + "x" : "(tapecalc 0)";
    }
    std::cout << Pad(figure.Label, 70) << Pad(figure.Unit, 8) << Pad(Summary(q, figure), 26)
              << Pad(Summary(t, figure), 26) << ratio << "\n";
  }
  std::cout << "\nclock tick: " << sysconf(_SC_CLK_TCK) << " per second\n";
  for (const Program* p : {&quillpad, &peer}) {
    std::cout << p->Name << ": sequences the model does not know: ";
    const auto& unknown = context.Unknown[p->Name];
    if (unknown.empty()) std::cout << "none";
    bool first = true;
    for (const auto& [sequence, count] : unknown) {
      std::cout << (first ? "" : ", ") << sequence << " x" << count;
      first = false;
    }
    std::cout << "\n";
    for (const std::string& problem : context.Problems[p->Name]) std::cout << p->Name << ": " << problem << "\n";
  }
  if (options.TmuxCheck) TmuxCheck(context, quillpad);

  std::error_code ignored;
  fs::remove_all(context.Work, ignored);
  return 0;
}

}  // namespace
}  // namespace quillpad::figures

int main(int argc, char** argv) {
  try {
    return quillpad::figures::Main(argc, argv);
  } catch (const std::exception& error) {
    std::cerr << "figures: " << error.what() << "\n";
    return 1;
  }
}
