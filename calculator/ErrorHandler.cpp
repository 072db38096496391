// The central error handler and the printer dialog.
#include "calculator/ErrorHandler.h"

#include "engine/Entry.h"
#include "screen/MainScreen.h"
#include "calculator/StartUp.h"
#include "state/DirectorySearch.h"
#include "widgets/DateTime.h"
#include "widgets/DialogBox.h"
#include "widgets/Layout.h"

namespace quillpad {

// Turns an error kind into the answer for the failed step: arithmetic errors are skipped, the
// printer dialog lets the user choose, and a directory search step is followed by a retry. Any
// other kind ends the program through EndAfterError. An overflow while ChainLength is 0 is skipped
// without a report.
StepAnswer HandleError(CalcState& state, int kind) {
  switch (ClassOf(kind)) {
    case ErrorClass::Arithmetic:
      if (kind == ErrorKind::DivisionByZero) {
        ReportDivisionByZero(state);
      } else if (state.ChainLength > 0) {
        ReportOverflow(state);
      }
      return StepAnswer::Skip;
    case ErrorClass::Printer:
      return PrinterDialog(state);
    case ErrorClass::FileLocation:
      DirectorySearchStep(state.console, state.InstallDir, state.DirSearchAttempt);
      return StepAnswer::Retry;
    case ErrorClass::Unhandled:
      break;
  }
  EndAfterError(state, kind);
  return StepAnswer::Skip;  // not reached: EndAfterError ends the program
}

void InstallErrorHandler(CalcState& state) {
  // The lambda keeps a reference to the state that stores it, so a copied CalcState would still
  // handle errors on the original.
  state.ErrorHandler = [&state](int kind) { return HandleError(state, kind); };
}

namespace {

void DrawPrinterBox(Console& console) {
  DrawDialogBox(console, Layout::PrinterBox,
                {{"    Printer is not responding   ", ColourRole::BlinkingDialogText},
                 {""},
                 {" Please correct and press Enter "},
                 {" *** or press Esc to cancel *** "}});
}

void ClosePrinterBox(CalcState& state) { CloseLowerBox(state, Layout::PrinterBox); }

}  // namespace

StepAnswer PrinterDialog(CalcState& state) {
  Console& console = state.console;
  DrawPrinterBox(console);
  // The answer outlives the dialog: after Esc, PrintEnabled stays false.
  state.PrintEnabled = WaitForEnterOrEsc(state, true);
  ClosePrinterBox(state);
  return state.PrintEnabled ? StepAnswer::Retry : StepAnswer::Skip;
}

bool WaitForEnterOrEsc(CalcState& state, bool showTime) {
  Console& console = state.console;
  // The loop tests LastKey before it polls, so an Enter left from earlier would otherwise answer
  // the box at once.
  state.LastKey = KeyCode();
  for (;;) {
    if (state.LastKey == KeyCode::Char(Key::Enter)) return true;
    if (state.LastKey == KeyCode::Char(Key::Esc)) return false;
    state.LastKey = console.PollKey();
    if (showTime) ShowDateTime(console);
    // Waits only when the poll found no key, so queued keys are read without a pause.
    if (state.LastKey.Empty()) console.WaitForInput();
  }
}

}  // namespace quillpad
