// The one retry/skip mechanism that every fallible step runs through.
#include "console/Failure.h"

namespace quillpad {

bool RunStep(const ErrorHandlerFn& handler, const std::function<void()>& step) {
  for (;;) {
    int kind = 0;
    try {
      step();
      return true;
    } catch (const Failure& failure) {
      kind = failure.kind;
    }
    StepAnswer answer = StepAnswer::Skip;
    try {
      answer = handler(kind);
    } catch (const Failure&) {
      throw ProgramExit{};
    }
    if (answer == StepAnswer::Skip) return false;
  }
}

}  // namespace quillpad
