// A program on a pseudo-terminal of the figures tool's own (80 x 25): every
// byte it writes is kept with the CLOCK_MONOTONIC time it was read at, and fed
// to a terminal model as it comes, so the screen at any moment is known.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "bench/figures/TerminalModel.h"

namespace quillpad::figures {

// Seconds on CLOCK_MONOTONIC.
double Now();

struct Chunk {
  double Time = 0;  // when the read returned
  std::string Bytes;
};

struct PtyRecorder {
  pid_t Pid = -1;
  int Master = -1;
  int PidFd = -1;
  double StartTime = 0;  // just before the fork
  double ExitTime = 0;   // when the end was seen and the child reaped
  double LastSend = 0;   // when the last bytes were written to it
  bool Exited = false;
  int Status = 0;
  std::vector<Chunk> Output;
  TerminalModel Model;  // everything read so far
};

// Starts argv[0] in folder dir with exactly the environment env on a new
// 80 x 25 pseudo-terminal. False (with a message) when that fails.
bool StartOnPty(PtyRecorder& run, const std::vector<std::string>& argv, const std::string& dir,
                const std::vector<std::string>& env, std::string& error);

// Reads whatever the programs have written, for at most `seconds`, and
// returns at once after the first read. Sees the end of a program.
void PumpOnce(const std::vector<PtyRecorder*>& runs, double seconds);
// Reads for `seconds`.
void PumpFor(const std::vector<PtyRecorder*>& runs, double seconds);
// Reads until the program has written nothing for `quiet` seconds, counted
// from its last output or the last bytes sent to it, whichever is later (at most
// `limit` seconds in all); false when the limit was reached first.
bool WaitSettled(PtyRecorder& run, double quiet, double limit);
// Waits at most `limit` seconds for the next output; true when some came.
bool WaitForOutput(PtyRecorder& run, double limit);

// Writes bytes to the terminal, reading the program's output meanwhile so
// that neither side blocks; returns the time the first byte was written.
double Send(PtyRecorder& run, const std::string& bytes);

// Waits at most `limit` seconds for the program to end and reaps it.
bool WaitExit(PtyRecorder& run, double limit);
// SIGKILL and reap, when it still runs; closes the terminal.
void Stop(PtyRecorder& run);

// Figures read from /proc while the program runs.
struct ProcFigures {
  long long Ticks = -1;          // utime + stime, clock ticks
  long long CpuNs = -1;          // schedstat: time on a CPU, ns
  long long Sleeps = -1;         // voluntary context switches: the wake-ups
  long long Preempted = -1;      // involuntary ones: taken off a CPU while running
  long long ResidentKb = -1;     // VmRSS
  int SharedObjects = -1;        // distinct .so paths mapped
};
ProcFigures ReadProc(pid_t pid);

}  // namespace quillpad::figures
