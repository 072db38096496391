// The program's own writes to its terminal. A terminal that stops reading
// holds a write up until it reads again, but never for long past an end
// request; curses's own writes would wait for ever.
#pragma once

#include <string_view>

namespace quillpad {

// Opens the terminal of standard output once more for the program's own
// output, without blocking (standard output blocks and is shared with the
// shell). Until then, and where it cannot be opened, the writes go to
// standard output itself.
void OpenTerminalOutput();

// Writes text to the terminal. Once the end was requested, the terminal
// gets 300 ms in all to take what is still written (the last screen, the
// restore); then the rest is dropped.
void WriteToTerminal(std::string_view text);

// Writes text to the terminal from a signal handler (async-signal-safe):
// the rest of a write the terminal takes nothing of for 100 ms is dropped.
void WriteFromHandler(std::string_view text);

// Writes all of text to fd, as far as fd takes it (a terminal that went
// away takes nothing, and nothing is to be done about it).
void WriteAll(int fd, std::string_view text);

}  // namespace quillpad
