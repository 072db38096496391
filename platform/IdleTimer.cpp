// The idle countdown behind the screen saver.
#include "platform/IdleTimer.h"

#include "platform/Failure.h"

namespace quillpad {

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
  deadline_ = now + interval_;
  if (!handler_) return;
  running_ = true;
  Handler handler = handler_;
  try {
    handler();
  } catch (...) {
    running_ = false;
    throw;
  }
  running_ = false;
}

}  // namespace quillpad
