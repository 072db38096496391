// The blinking that the program draws itself where the terminal shows
// blinking text as a bright background (the Linux framebuffer console):
// which phase a moment falls in, when the next one starts, and how to tell
// such a console from one that blinks by itself.
#pragma once

#include <string>
#include <vector>

namespace quillpad {

// Seconds each phase lasts, shown and hidden, as the VGA text mode blinks.
inline constexpr double BlinkPhaseSeconds = 0.5;

// True when blinking text is shown at `seconds` of the monotonic clock.
bool BlinkShownAt(double seconds);

// The moment (monotonic seconds) the wait that starts at `seconds` wakes
// for the next phase; -1 when nothing blinks, so the wait needs no wake-up.
double BlinkWakeAt(bool blinking, double seconds);

// One of the kernel's console drivers, as /sys/class/vtconsole/vtconN
// lists it: its name ("(S) frame buffer device", "(S) VGA+", ...) and
// whether it is bound to the virtual terminals.
struct ConsoleDriver {
  std::string Name;
  bool Bound = false;
};

// True when the console shows blinking text as a bright background: the
// bound driver is the frame buffer console (the VGA text console blinks by
// itself; any other or none found is left to its own blinking).
bool BlinkShownAsBright(const std::vector<ConsoleDriver>& drivers);

// The console drivers the kernel lists under `folder` (normally
// /sys/class/vtconsole); none where it can not be read.
std::vector<ConsoleDriver> ConsoleDrivers(const std::string& folder);

}  // namespace quillpad
