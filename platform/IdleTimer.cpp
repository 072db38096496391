// The idle countdown behind the screen saver, and the wall clock's seconds.
#include "platform/IdleTimer.h"

#include "platform/Failure.h"

namespace quillpad {

// Polled countdown on times the caller passes in, all from one clock: SetInterval loads it,
// TimerOn arms it and CheckEvents runs the handler once the deadline has passed.
void IdleTimer::SetInterval(int seconds, Handler handler, double now) {
  if (seconds < 1 || seconds > 86400) throw Failure{ErrorKind::IllegalArgument};
  interval_ = seconds;
  handler_ = std::move(handler);
  deadline_ = now + seconds;
}

void IdleTimer::TimerOn(double now) {
  if (on_ || interval_ == 0) return;
  on_ = true;
  deadline_ = now + interval_;
}

void IdleTimer::TimerOff() { on_ = false; }

void IdleTimer::ClearInterval() {
  on_ = false;
  interval_ = 0;
  handler_ = nullptr;
}

void IdleTimer::CheckEvents(double now) {
  if (!on_ || running_ || now < deadline_) return;
  // Counted from now, so missed periods are dropped: interval 60, deadline 100, checked at 250,
  // next due at 310.
  deadline_ = now + interval_;
  if (!handler_) return;
  running_ = true;
  // The copy survives a handler that calls ClearInterval or SetInterval.
  Handler handler = handler_;
  try {
    handler();
  } catch (...) {
    running_ = false;
    throw;
  }
  running_ = false;
}

timespec NextSecondStart(timespec now) { return timespec{now.tv_sec + 1, 0}; }

timespec TimeUntil(timespec now, timespec then) {
  if (now.tv_sec > then.tv_sec || (now.tv_sec == then.tv_sec && now.tv_nsec >= then.tv_nsec)) return timespec{0, 0};
  timespec wait{then.tv_sec - now.tv_sec, then.tv_nsec - now.tv_nsec};
  if (wait.tv_nsec < 0) {
    // Borrows a second: 1.9 to 3.1 gives 2 s and -800000000 ns, hence 1 s and 200000000 ns.
    wait.tv_nsec += 1000000000L;
    --wait.tv_sec;
  }
  return wait;
}

}  // namespace quillpad
