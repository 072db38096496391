// The console contract beneath both programs: the 80 x 25 text screen, the
// keyboard, the clock and calendar, the random source and the idle timer:
// the terminal and nothing else (files, the printer, processes and the
// start of another program are the platform's services beside it).
// TerminalConsole realises it on a real terminal; the tests' VirtualConsole
// in memory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/IdleTimer.h"
#include "terminal/KeyCode.h"
#include "terminal/ScreenBuffer.h"

namespace quillpad {

class Console {
 public:
  virtual ~Console() = default;

  // --- Screen (never fails) ---
  // Every cell becomes a blank in the current colours; cursor to (1, 1).
  void ClearScreen() { screen_.ClearScreen(); }
  // Foreground 0-31 (16 + n blinks), background 0-7.
  void SetColours(int fg, int bg) { screen_.SetColours(fg, bg); }
  void MoveCursor(int row, int column) { screen_.MoveCursor(row, column); }
  void MoveCursor(int row, int column, bool visible);
  // Also sets the shape: start and stop scan line (9-10 normal, 10-1 insert).
  void MoveCursor(int row, int column, bool visible, int startLine, int stopLine);
  // Code page 437 text from the cursor to the right; no wrap, no scroll.
  void WriteText(std::string_view text) { screen_.WriteText(text); }
  // A short tone.
  virtual void Beep() = 0;
  const ScreenBuffer& Screen() const { return screen_; }

  // --- Keyboard ---
  // The oldest waiting key, or the empty KeyCode at once.
  virtual KeyCode PollKey() = 0;
  // Sleeps until a key is waiting, the clock's second changes, the idle
  // timer falls due, or (when given) maxSeconds have passed. Waiting loops
  // call it after an empty poll, so that nothing spins.
  virtual void WaitForInput(double maxSeconds = -1) = 0;
  // True once the terminal went away or the program was asked to end
  // (SIGHUP, SIGTERM); PollKey then answers Esc.
  virtual bool EndRequested() const { return false; }
  // The number of the signal that asked the program to end, or 0.
  virtual int EndSignal() const { return 0; }

  // --- Clock and calendar ---
  // Seconds since local midnight, with fractions.
  virtual float TimeOfDaySeconds() = 0;
  // mm-dd-yyyy
  virtual std::string CurrentDateText() = 0;
  // hh:mm:ss, 24-hour
  virtual std::string CurrentTimeText() = 0;
  // A clock that never goes back, for the idle timer.
  virtual double MonotonicSeconds() = 0;

  // --- Random source ---
  void SeedRandom(float seed);
  // 0 <= r < 1
  float NextRandom();

  // --- Idle timer (handler runs at CheckEvents) ---
  void SetInterval(int seconds, IdleTimer::Handler handler);
  void TimerOn() { timer_.TimerOn(MonotonicSeconds()); }
  void TimerOff() { timer_.TimerOff(); }
  void ClearInterval() { timer_.ClearInterval(); }
  // The event check: runs a due idle-timer handler.
  void CheckEvents() { timer_.CheckEvents(MonotonicSeconds()); }
  const IdleTimer& Timer() const { return timer_; }

 protected:
  ScreenBuffer screen_;

 private:
  IdleTimer timer_;
  uint32_t randomState_ = 0x50000u;
};

}  // namespace quillpad
