// IdleTimer: a restartable countdown of whole seconds whose handler becomes
// due when it runs out and runs at the program's next event check. Beside
// it, the wall clock's second that the waits follow for the banner.
#pragma once

#include <time.h>

#include <functional>

namespace quillpad {

class IdleTimer {
 public:
  using Handler = std::function<void()>;

  // Interval 1..86400 whole seconds; anything else raises ErrorKind 5.
  // Loads a fresh countdown but does not switch the timer on.
  void SetInterval(int seconds, Handler handler, double now);
  // From off with an interval set: a full countdown starts. Otherwise nothing.
  void TimerOn(double now);
  // Stops counting and forgets a due handler.
  void TimerOff();
  // Stops counting and removes the interval and the handler.
  void ClearInterval();

  // Runs the handler if the countdown ran out while on (at most once at a
  // time; the countdown then starts again from the full interval).
  void CheckEvents(double now);

  bool IsOn() const { return on_; }
  bool HasInterval() const { return interval_ > 0; }
  int Interval() const { return interval_; }
  // Monotonic time at which the handler becomes due; negative when off.
  double Deadline() const { return on_ ? deadline_ : -1.0; }

 private:
  int interval_ = 0;
  Handler handler_;
  bool on_ = false;
  double deadline_ = 0;
  bool running_ = false;
};

// The start of the wall clock's next second after now (a precise
// CLOCK_REALTIME reading): the moment the banner's seconds change.
timespec NextSecondStart(timespec now);
// How long from now until then; zero once then has come.
timespec TimeUntil(timespec now, timespec then);

}  // namespace quillpad
