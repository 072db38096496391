// The request to end the program: the one piece of state that a signal
// handler writes (the signal's number), read by the terminal's waits and by
// the printer port, whose library calls must not hold up the end; and a
// descriptor that becomes readable with it, for waits in poll().
#pragma once

namespace quillpad {

// Records that signalNumber asked the program to end (the first one is
// kept) and shuts down the socket named below. Async-signal-safe.
void RequestEnd(int signalNumber);
// The number of the signal that asked the program to end, or 0.
int EndSignalNumber();
// True once the end was requested.
bool EndRequested();
// The same as an int that becomes 1 with the request, for a library that
// watches a cancel flag through a pointer (libcups's httpConnect2).
int* EndRequestFlag();
// Names the socket (-1: none) that the end request shuts down, so that a
// library blocked on it returns at once.
void ShutDownOnEndRequest(int socket);
// Makes ready the descriptor that becomes readable with the end request
// (a pipe the request writes to), so that a poll() waiting for something
// else (a terminal that does not read) also wakes for the end. Called once
// before the signal handlers go in; both ends are closed at an exec.
void PrepareEndRequestDescriptor();
// That descriptor, or -1 when it could not be made.
int EndRequestDescriptor();

}  // namespace quillpad
