// The end request's state, written by signal handlers.
#include "platform/EndRequest.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>

namespace quillpad {

namespace {

// The number of the signal that asked the program to end (SIGHUP also when
// the terminal was found gone), or 0. Set by the signal handler; PollKey
// then answers Esc.
volatile sig_atomic_t endSignal = 0;
// 1 once the end was requested, as the plain int that libcups watches
// through its cancel pointer (sig_atomic_t is an int on Linux).
int endRequestFlag = 0;
// A socket that the end request shuts down, or -1: a library blocked on
// it returns at once.
volatile sig_atomic_t socketToShutDown = -1;
// The pipe the end request writes one byte to: its read end stays readable
// from then on.
volatile sig_atomic_t requestReadEnd = -1;
volatile sig_atomic_t requestWriteEnd = -1;

}  // namespace

// Records the end request; async-signal-safe. The first signal is the one
// the exit status names.
void RequestEnd(int signalNumber) {
  if (endSignal == 0) endSignal = signalNumber;
  endRequestFlag = 1;
  const int socket = socketToShutDown;
  if (socket >= 0) shutdown(socket, SHUT_RDWR);
  const int wake = requestWriteEnd;
  if (wake >= 0) {
    const char byte = 1;
    ssize_t ignored = write(wake, &byte, 1);  // a full pipe is readable already
    (void)ignored;
  }
}

int EndSignalNumber() { return endSignal; }

bool EndRequested() { return endSignal != 0; }

int* EndRequestFlag() { return &endRequestFlag; }

void ShutDownOnEndRequest(int socket) {
  socketToShutDown = socket;
  // A request that came just before the socket was named is served too.
  if (socket >= 0 && endSignal != 0) shutdown(socket, SHUT_RDWR);
}

void PrepareEndRequestDescriptor() {
  if (requestReadEnd >= 0) return;
  int ends[2];
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
  requestWriteEnd = ends[1];
  requestReadEnd = ends[0];
  // A request that came before the pipe was there wakes its waits too.
  if (endSignal != 0) RequestEnd(endSignal);
}

int EndRequestDescriptor() { return requestReadEnd; }

}  // namespace quillpad
