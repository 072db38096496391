// The program's own writes to its terminal: on a description of the
// terminal opened without blocking, each write that the terminal does not
// take waits in poll(), and that wait ends with the end request's grace.
#include "terminal/TerminalOutput.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <ctime>

#include "platform/EndRequest.h"

namespace quillpad {

namespace {

// The terminal's output: a description of the terminal of its own, opened
// without blocking (standard output blocks and is shared with the shell),
// so that a terminal that stops reading holds no write up past an end
// request. Standard output itself where the terminal cannot be opened.
volatile sig_atomic_t outputFd = STDOUT_FILENO;

// Once the end was requested, the terminal gets this long in all to take
// what is still written (the last screen, the restore); then the rest is
// dropped and the program ends.
constexpr int EndWriteGraceMs = 300;
// How long a signal handler waits for a terminal that does not read.
constexpr int HandlerWriteGraceMs = 100;

// Milliseconds left of the terminal's time to take what is written after
// the end request (the time starts with the first write that waits).
int EndGraceLeftMs() {
  static double deadline = -1;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const double seconds = static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
  if (deadline < 0) deadline = seconds + EndWriteGraceMs / 1000.0;
  return std::max(0, static_cast<int>(std::ceil((deadline - seconds) * 1000)));
}

// Waits until the terminal takes output again: true then; false when it
// went away, or when the end was requested and it did not take the output
// in time (the output is dropped).
bool WaitUntilWritable(int fd) {
  for (;;) {
    pollfd watched[2] = {{fd, POLLOUT, 0}, {EndRequestDescriptor(), POLLIN, 0}};
    int timeout = -1;
    nfds_t count = 2;
    if (EndRequested()) {
      timeout = EndGraceLeftMs();
      if (timeout == 0) return false;
      count = 1;
    }
    const int ready = poll(watched, count, timeout);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    if ((watched[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return false;
    if ((watched[0].revents & POLLOUT) != 0) return true;
    // The end was requested meanwhile: from now on the wait is bounded.
  }
}

}  // namespace

void WriteFromHandler(std::string_view piece) {
  const int fd = outputFd;
  const char* text = piece.data();
  std::size_t length = piece.size();
  while (length > 0) {
    const ssize_t n = write(fd, text, length);
    if (n > 0) {
      text += n;
      length -= static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    pollfd output{fd, POLLOUT, 0};
    if (n == 0 || errno != EAGAIN || poll(&output, 1, HandlerWriteGraceMs) <= 0) return;
  }
}

void WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a terminal that went away: nothing to be done
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

void OpenTerminalOutput() {
  if (outputFd != STDOUT_FILENO) return;
  const char* name = ttyname(STDOUT_FILENO);
  if (name == nullptr) return;
  const int fd = open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) outputFd = fd;
}

void WriteToTerminal(std::string_view text) {
  const int fd = outputFd;
  // Standard output blocks: in pieces that a terminal that reads again
  // takes at once.
  const std::size_t piece = fd == STDOUT_FILENO ? 256 : text.size();
  while (!text.empty()) {
    if (fd == STDOUT_FILENO && EndRequested() && !WaitUntilWritable(fd)) return;
    const ssize_t n = write(fd, text.data(), std::min(piece, text.size()));
    if (n > 0) {
      text.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR && !EndRequested()) continue;
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) return;  // the terminal went away
    if (!WaitUntilWritable(fd)) return;
  }
}

}  // namespace quillpad
