// The request to end the program: the one piece of state that a signal
// handler writes (the signal's number), read by the terminal's waits and by
// the printer port, whose library calls must not hold up the end.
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

}  // namespace quillpad
