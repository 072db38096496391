// Failures and their recovery: the numbered ErrorKinds, the exception that
// carries one out of a failed step, and RunStep, which hands it to the
// installed error handler and turns the answer into retry, skip or the end.
#pragma once

#include <functional>
#include <string>

namespace quillpad {

// The ErrorKind numbers that the layers below the shell report.
namespace ErrorKind {
inline constexpr int IllegalArgument = 5;
inline constexpr int Overflow = 6;
inline constexpr int DivisionByZero = 11;
inline constexpr int DeviceTimeout = 24;
inline constexpr int DeviceFault = 25;
inline constexpr int OutOfPaper = 27;
inline constexpr int InvalidFileOrHandle = 52;
inline constexpr int FileNotFound = 53;
inline constexpr int DeviceIOError = 57;
inline constexpr int DiskFull = 61;
inline constexpr int MalformedFileName = 64;
inline constexpr int DeviceUnavailable = 68;
inline constexpr int PermissionDenied = 70;
inline constexpr int AccessError = 75;
inline constexpr int PathNotFound = 76;
}  // namespace ErrorKind

// The classes of the kinds, by which the error handler decides.
enum class ErrorClass { Arithmetic, Printer, FileLocation, Unhandled };
// The class of kind; the printer class is tested first, so 57 and 70 are
// printer failures also when they come from a disk.
ErrorClass ClassOf(int kind);

// Thrown by a failing step; carries its ErrorKind to RunStep and, where the
// cause is known, the cause in words ("read-only file", "disk full").
struct Failure {
  int kind;
  std::string reason = {};
};

// Thrown to end the program; the entry point catches it, restores the
// terminal, shows the message (if any) on the terminal left behind, and
// returns status as the process exit status. Nothing is saved on the way.
// Status 0 belongs to the end by Esc (or a hand-off) after a good save;
// every other end gives a status that is not 0.
struct ProgramExit {
  std::string message;
  int status = 0;
};

enum class StepAnswer { Retry, Skip };

// Decides by the kind alone what becomes of a failed step. It may also end
// the program (by throwing ProgramExit) instead of answering.
using ErrorHandlerFn = std::function<StepAnswer(int kind)>;
// The same, for a handler that also wants the failure's reason.
using FailureHandlerFn = std::function<StepAnswer(const Failure& failure)>;

// Runs step; a Failure is given to handler, which answers retry (the whole
// step runs again) or skip. Returns true when the step ran to its end.
// A failure raised while the handler itself runs is not handled again:
// the program ends.
bool RunStep(const ErrorHandlerFn& handler, const std::function<void()>& step);
bool RunStep(const FailureHandlerFn& handler, const std::function<void()>& step);

}  // namespace quillpad
