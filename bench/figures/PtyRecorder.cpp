// Pseudo-terminal runs for the figures tool: forkpty, a poll loop that reads
// and time-stamps the output, the end seen through a process descriptor, and
// the /proc figures.
#include "bench/figures/PtyRecorder.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

namespace quillpad::figures {

// Every run pairs a pseudo-terminal master with a process descriptor, and one poll call watches
// both, so output and exit are noticed in the same loop. StartOnPty fills the record and must come
// first; the pump and wait functions then bring bytes in through ReadAvailable, which stores them
// as a timed chunk and feeds the terminal model. Reap notes an exit without blocking, while Stop
// kills, waits and closes the descriptors. All times share one clock, so they can be subtracted
// from each other. ReadProc stands apart and needs only a pid.
double Now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

bool StartOnPty(PtyRecorder& run, const std::vector<std::string>& argv, const std::string& dir,
                const std::vector<std::string>& env, std::string& error) {
  // Everything the child needs is made before the fork.
  std::vector<std::string> args = argv;
  // These pointers lead into the strings of args, so args must not change before execve. execve
  // searches no PATH: argv[0] has to be a usable path.
  std::vector<char*> argp;
  for (std::string& arg : args) argp.push_back(arg.data());
  argp.push_back(nullptr);
  std::vector<std::string> vars = env;
  std::vector<char*> envp;
  for (std::string& var : vars) envp.push_back(var.data());
  envp.push_back(nullptr);

  winsize size{};
  size.ws_row = ModelRows;
  size.ws_col = ModelCols;
  // Taken before the fork so that no output can carry an earlier time.
  run.StartTime = Now();
  run.Pid = forkpty(&run.Master, nullptr, nullptr, &size);
  if (run.Pid == 0) {
    // The size again on the child's side, as TIOCSWINSZ on its terminal.
    ioctl(STDIN_FILENO, TIOCSWINSZ, &size);
    // _exit skips the exit handlers and stdio buffers copied from the parent. The codes 126 and
    // 127 reach the parent through Status.
    if (chdir(dir.c_str()) != 0) _exit(126);
    execve(argp[0], argp.data(), envp.data());
    _exit(127);
  }
  if (run.Pid < 0) {
    error = std::string("forkpty: ") + std::strerror(errno);
    return false;
  }
  fcntl(run.Master, F_SETFD, FD_CLOEXEC);
  // ReadAvailable reads until nothing is left, so a blocking master would hang it.
  fcntl(run.Master, F_SETFL, fcntl(run.Master, F_GETFL) | O_NONBLOCK);
  // The descriptor turns readable when the child ends. A failure here leaves the child running
  // with Pid and Master set, so Stop is still needed.
  run.PidFd = static_cast<int>(syscall(SYS_pidfd_open, run.Pid, 0));
  if (run.PidFd < 0) {
    error = std::string("pidfd_open: ") + std::strerror(errno);
    return false;
  }
  return true;
}

namespace {

// Reads everything available now; the time is taken once per read.
void ReadAvailable(PtyRecorder& run) {
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(run.Master, buffer, sizeof buffer);
    if (n > 0) {
      Chunk chunk{Now(), std::string(buffer, static_cast<std::size_t>(n))};
      // Feeding comes before the move below, which empties chunk.
      Feed(run.Model, chunk.Bytes);
      run.Output.push_back(std::move(chunk));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return;  // nothing now (EAGAIN) or the terminal is closed (EIO)
    }
  }
}

void Reap(PtyRecorder& run) {
  // waitpid with a pid of 0 or -1 would wait for other children, and a reaped pid must not be
  // waited for again.
  if (run.Exited || run.Pid <= 0) return;
  int status = 0;
  if (waitpid(run.Pid, &status, WNOHANG) == run.Pid) {
    run.ExitTime = Now();
    run.Exited = true;
    run.Status = status;
  }
}

}  // namespace

void PumpOnce(const std::vector<PtyRecorder*>& runs, double seconds) {
  std::vector<pollfd> fds;
  for (PtyRecorder* run : runs) {
    fds.push_back({run->Master, POLLIN, 0});
    // poll skips a negative descriptor. An ended process stays readable, so keeping its descriptor
    // would make every later poll return at once.
    fds.push_back({run->Exited ? -1 : run->PidFd, POLLIN, 0});
  }
  // Rounds up to whole milliseconds: 0.0004 s gives 1, where 0 would spin. Negative times become
  // 0, because poll takes a negative timeout as endless.
  const int wait = std::max(0, static_cast<int>(seconds * 1000.0 + 0.999));
  if (poll(fds.data(), fds.size(), wait) <= 0) return;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    if (fds[2 * i].revents != 0) ReadAvailable(*runs[i]);
    if (fds[2 * i + 1].revents != 0) {
      // Output written just before the end is collected before Exited stops the waiting loops.
      ReadAvailable(*runs[i]);
      Reap(*runs[i]);
    }
  }
}

void PumpFor(const std::vector<PtyRecorder*>& runs, double seconds) {
  const double until = Now() + seconds;
  // PumpOnce returns early on output, so the time left is worked out again for each pass.
  for (double left = seconds; left > 0; left = until - Now()) PumpOnce(runs, left);
}

bool WaitSettled(PtyRecorder& run, double quiet, double limit) {
  const double until = Now() + limit;
  for (;;) {
    const double last = std::max({run.StartTime, run.LastSend, run.Output.empty() ? 0.0 : run.Output.back().Time});
    const double now = Now();
    // Tested before the limit and the exit, so an ended program still counts as settled once it
    // has been quiet long enough.
    if (now - last >= quiet) return true;
    if (now >= until || run.Exited) return false;
    // With quiet 0.2 and the last output 0.05 s ago, this waits at most 0.15 s; new output moves
    // `last` and the count starts again.
    PumpOnce({&run}, std::min(quiet - (now - last), until - now));
  }
}

bool WaitForOutput(PtyRecorder& run, double limit) {
  const std::size_t had = run.Output.size();
  const double until = Now() + limit;
  while (run.Output.size() == had && !run.Exited) {
    const double left = until - Now();
    if (left <= 0) return false;
    PumpOnce({&run}, left);
  }
  // Compared again because the last output can arrive in the same pass as the exit.
  return run.Output.size() > had;
}

double Send(PtyRecorder& run, const std::string& bytes) {
  double first = 0;
  std::size_t done = 0;
  // Bounds the whole call. The result is only a time, so it does not tell whether all bytes went
  // out.
  const double until = Now() + 30;
  while (done < bytes.size() && Now() < until) {
    const double before = Now();
    const ssize_t n = write(run.Master, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      if (done == 0) first = before;
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) break;
    // The terminal's input is full: read output while the program catches up.
    pollfd fds[2] = {{run.Master, POLLIN | POLLOUT, 0}, {run.PidFd, POLLIN, 0}};
    // A program blocked on its own output may never read its input, so output is drained here. The
    // 100 ms timeout lets the deadline be checked again.
    if (poll(fds, 2, 100) > 0) {
      if (fds[0].revents & POLLIN) ReadAvailable(run);
      if (fds[1].revents != 0) {
        Reap(run);
        break;
      }
    }
  }
  run.LastSend = Now();
  ReadAvailable(run);
  return first == 0 ? run.LastSend : first;
}

bool WaitExit(PtyRecorder& run, double limit) {
  const double until = Now() + limit;
  while (!run.Exited) {
    const double left = until - Now();
    if (left <= 0) return false;
    PumpOnce({&run}, left);
    Reap(run);
  }
  return true;
}

void Stop(PtyRecorder& run) {
  if (run.Pid > 0 && !run.Exited) {
    kill(run.Pid, SIGKILL);
    int status = 0;
    // SIGKILL cannot be caught, so this blocking wait is short; only an interrupting signal
    // repeats it.
    while (waitpid(run.Pid, &status, 0) < 0 && errno == EINTR) {
    }
    run.Exited = true;
    run.Status = status;
    run.ExitTime = Now();
  }
  if (run.Master >= 0) close(run.Master);
  if (run.PidFd >= 0) close(run.PidFd);
  // With -1 here and Exited set, a second Stop does nothing.
  run.Master = -1;
  run.PidFd = -1;
}

ProcFigures ReadProc(pid_t pid) {
  ProcFigures figures;
  const std::string base = "/proc/" + std::to_string(pid) + "/";
  {
    std::ifstream stat(base + "stat");
    std::string text;
    std::getline(stat, text);
    // The command name may hold blanks: fields are counted after its ')'.
    const std::size_t close = text.rfind(')');
    if (close != std::string::npos) {
      std::istringstream fields(text.substr(close + 2));
      std::vector<std::string> field;
      for (std::string f; fields >> f;) field.push_back(f);
      // field[0] is the state (field 3); utime is field 14, stime 15.
      if (field.size() > 13) figures.Ticks = std::stoll(field[11]) + std::stoll(field[12]);
    }
  }
  {
    std::ifstream schedstat(base + "schedstat");
    long long ns = -1;
    if (schedstat >> ns) figures.CpuNs = ns;
  }
  {
    std::ifstream status(base + "status");
    long long voluntary = -1, involuntary = -1;
    for (std::string line; std::getline(status, line);) {
      std::istringstream words(line);
      std::string name;
      long long value = -1;
      words >> name >> value;
      if (name == "VmRSS:") figures.ResidentKb = value;
      if (name == "voluntary_ctxt_switches:") voluntary = value;
      if (name == "nonvoluntary_ctxt_switches:") involuntary = value;
    }
    figures.Sleeps = voluntary;
    figures.Preempted = involuntary;
  }
  {
    std::ifstream maps(base + "maps");
    std::set<std::string> objects;
    for (std::string line; std::getline(maps, line);) {
      const std::size_t slash = line.find('/');
      if (slash == std::string::npos) continue;
      const std::string path = line.substr(slash);
      const std::size_t so = path.find(".so");
      // Accepts "libm.so.6" and "a.so" but not "x.sock". The set is needed because one library is
      // usually mapped in several pieces.
      if (so != std::string::npos && (so + 3 == path.size() || path[so + 3] == '.')) objects.insert(path);
    }
    figures.SharedObjects = static_cast<int>(objects.size());
  }
  return figures;
}

}  // namespace quillpad::figures
