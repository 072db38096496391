// CalcState: the one record of all calculator state for a whole run, with
// the console it works on, the platform's services beside it and the error
// handler that start-up installs.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Failure.h"
#include "platform/Platform.h"
#include "platform/Version.h"
#include "state/Operator.h"
#include "terminal/Console.h"
#include "terminal/KeyCode.h"

namespace quillpad {

// The tape's sizes. A full tape is 180 lines: the most that CALC.DAT
// stores and an export writes. After every key the main loop keeps the
// newest 179, and one key adds at most 15 lines before the next trim, so
// 179 + 15 = 194 lines fit in the 195 slots.
inline constexpr int TapeFullLines = 180;
inline constexpr int TapeKeptLines = TapeFullLines - 1;

// The tape's lines, oldest first, in slots 1..Slots (slot 0 is unused).
struct TapeStore {
  static constexpr int Slots = 195;
  std::array<std::string, Slots + 1> Lines{};
  int16_t LineCount = 0;     // lines 1..LineCount are the tape
  int16_t TapeViewLine = 0;  // line shown on the bottom row of the window
};


struct CalcState;

// How the engine tells the screen what changed beside the tape window and
// the display line; the main screen installs these when it is drawn, and a
// state without a screen leaves them empty.
struct ScreenNotices {
  void (*MemoryChanged)(CalcState& state) = nullptr;  // M has a new value
  void (*DialogueEnded)(CalcState& state) = nullptr;  // a dialogue on the tape is over
};

struct CalcState {
  CalcState(Console& console, const Platform& platform) : console(console), platform(platform) {}

  Console& console;
  // Files, the printer, processes and the tape lock, the other program.
  Platform platform;
  // Decides what becomes of a failed step (installed by start-up).
  ErrorHandlerFn ErrorHandler;
  ScreenNotices Notices;

  // Start-up, install directory and hand-off.
  double PiValue = 3.1415926536;
  int16_t DirSearchAttempt = 0;
  std::string InstallDir = "C:\\CALC\\";
  bool HelpRequested = false;
  std::string TitleText = std::string("QUILLPAD  ") + Version;
  KeyCode LastKey;

  // Entry register and pending-operation arithmetic.
  double XRegister = 0;
  double Accumulator = 0;
  double Operand = 0;
  std::string EntryBuffer;
  int16_t EntryLength = 0;  // 0: the entry is empty, whatever EntryBuffer holds
  Operator PendingOp = Operator::None;
  int16_t ChainLength = 0;
  int16_t QuadrantNumber = 0;  // n of the last trigonometric key
  // The base of x^n, kept aside by the power key for an operator key that
  // completes the power instead of Enter (which takes it from the Operand).
  double PowerBase = 0;

  // Registers.
  double MemoryRegister = 0;
  std::array<double, 7> ConstantRegisters{};  // C1..C6 in slots 1..6

  // Decimal display.
  int16_t DecimalPlaces = 2;
  std::string DecimalSample = "    .00";
  std::string DisplayMask = "##############.##";

  TapeStore Tape;

  float ScreenSaverDelay = 0;
  bool PrintEnabled = true;

  // Keeping the run's work safe: the recovery file beside CALC.DAT, and
  // whether CALC.DAT may be written at all.
  struct Safekeeping {
    bool ChangePending = false;  // a key came since the recovery file was brought up to date
    double NextWrite = 0;        // monotonic seconds from which it may be written again
    std::vector<std::string> Written;  // the state lines already safe on disk
    bool RecoveryFileWritten = false;  // this run wrote the recovery file (it is still there)
    // Not empty: CALC.DAT exists but could not be read at start-up (the
    // reason in words), so this run never writes over it.
    std::string UnreadableReason;
  } Keeping;
};

// Runs one fallible step through the installed error handler (retry, skip
// or the end of the program); true when the step ran to its end.
inline bool RunStep(CalcState& state, const std::function<void()>& step) {
  return RunStep(state.ErrorHandler, step);
}

// The value of a double operation, or Failure{6} when it left the double
// range (an infinite or undefined result).
double CheckedResult(double value);

// Tells the screen that M changed / that a dialogue ended (when a screen
// listens).
void NoticeMemoryChanged(CalcState& state);
void NoticeDialogueEnded(CalcState& state);

}  // namespace quillpad
