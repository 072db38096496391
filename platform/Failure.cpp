// The one retry/skip mechanism that every fallible step runs through.
#include "platform/Failure.h"

namespace quillpad {

bool RunStep(const ErrorHandlerFn& handler, const std::function<void()>& step) {
  return RunStep(FailureHandlerFn([&handler](const Failure& failure) { return handler(failure.kind); }), step);
}

bool RunStep(const FailureHandlerFn& handler, const std::function<void()>& step) {
  for (;;) {
    Failure failed{0};
    try {
      step();
      return true;
    } catch (const Failure& failure) {
      failed = failure;
    }
    StepAnswer answer = StepAnswer::Skip;
    try {
      answer = handler(failed);
    } catch (const Failure& again) {
      throw ProgramExit{"QUILLPAD ended after error " + std::to_string(again.kind) +
                            " while it was handling error " + std::to_string(failed.kind) + ".",
                        1};
    }
    if (answer == StepAnswer::Skip) return false;
  }
}

}  // namespace quillpad
