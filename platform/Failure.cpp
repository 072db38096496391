// The classes of the failure kinds, and the one retry/skip mechanism that
// every fallible step runs through.
#include "platform/Failure.h"

namespace quillpad {

ErrorClass ClassOf(int kind) {
  switch (kind) {
    case ErrorKind::Overflow:
    case ErrorKind::DivisionByZero:
      return ErrorClass::Arithmetic;
    // The printer class is tested first: 57 and 70 lead to the printer
    // dialog also when they come from a disk.
    case ErrorKind::DeviceTimeout:
    case ErrorKind::DeviceFault:
    case ErrorKind::OutOfPaper:
    case ErrorKind::DeviceIOError:
    case ErrorKind::DeviceUnavailable:
    case ErrorKind::PermissionDenied:
      return ErrorClass::Printer;
    case ErrorKind::InvalidFileOrHandle:
    case ErrorKind::FileNotFound:
    case ErrorKind::MalformedFileName:
    case ErrorKind::AccessError:
    case ErrorKind::PathNotFound:
      return ErrorClass::FileLocation;
    default:
      return ErrorClass::Unhandled;
  }
}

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
