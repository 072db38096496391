// The save-failure box and the notice of an unreadable CALC.DAT.
#include "calculator/FileTrouble.h"

#include "screen/MainScreen.h"
#include "calculator/ErrorHandler.h"
#include "widgets/Colours.h"
#include "widgets/DialogBox.h"
#include "widgets/Layout.h"

namespace quillpad {

namespace {

// Tells the user that a file could not be saved or read, and turns Enter or Esc into the caller's
// answer. Both messages word the cause through ReasonText and wait in WaitForEnterOrEsc. The save
// box is closed again before its answer is returned, while the read notice clears the screen and
// stays on it.
constexpr std::size_t BoxInner = Layout::SaveFailureBox.width - 2;

// At most width characters of text; a longer one keeps its end behind "...".
std::string Fit(const std::string& text, std::size_t width) {
  if (text.size() <= width) return text + std::string(width - text.size(), ' ');
  // Needs a width of at least 3, as the subtraction is unsigned. With width 10, a text of 14
  // characters gives the dots and its last 7, so the cause at the end of a line survives a long
  // path.
  return "..." + text.substr(text.size() - (width - 3));
}

}  // namespace

std::string ReasonText(const Failure& failure) {
  if (failure.reason.empty()) return "error " + std::to_string(failure.kind);
  std::string reason = failure.reason;
  // Lowers a leading capital so the reason reads on after the colon, unless a second capital
  // follows: "Read-only file" becomes "read-only file", but "DOS error" stays.
  if (reason.front() >= 'A' && reason.front() <= 'Z' && (reason.size() < 2 || reason[1] < 'A' || reason[1] > 'Z')) {
    reason.front() = static_cast<char>(reason.front() - 'A' + 'a');
  }
  return reason;
}

StepAnswer SaveFailedDialog(CalcState& state, const std::string& dosPath, const Failure& failure) {
  DrawDialogBox(state.console, Layout::SaveFailureBox,
                {{Fit(" Can not save " + dosPath + ": " + ReasonText(failure), BoxInner)},
                 {""},
                 {Fit(" Please correct and press Enter to try again", BoxInner)},
                 {Fit(" *** or press Esc to quit without saving ***", BoxInner)}});

  const bool retry = WaitForEnterOrEsc(state, true);
  CloseLowerBox(state, Layout::SaveFailureBox);
  return retry ? StepAnswer::Retry : StepAnswer::Skip;
}

bool UnreadableNotice(CalcState& state, const std::string& dosPath, const Failure& failure) {
  Console& console = state.console;
  SetColours(console, ColourRole::PlainText);
  console.ClearScreen();
  const std::string lines[] = {
      "Can not read " + dosPath + ": " + ReasonText(failure) + ".",
      "",
      "The file is there, but QUILLPAD may not read it. If you go on, the calculator",
      "starts with an empty tape and will not write over that file in this run,",
      "so the tape in it stays as it is.",
      "",
      "Press Enter to try again, or Esc to go on without it.",
  };
  int row = Layout::Screen.row;
  for (const std::string& line : lines) {
    // Cuts at the right edge, so here a long path costs the end of the cause.
    Put(console, row++, Layout::Screen.column, line.substr(0, Layout::Screen.width));
  }
  return WaitForEnterOrEsc(state, false);
}

}  // namespace quillpad
