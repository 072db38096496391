// The save-failure box and the notice of an unreadable CALC.DAT.
#include "shell/FileTrouble.h"

#include "screen/MainScreen.h"
#include "widgets/DateTime.h"

namespace quillpad {

namespace {

// With its two walls the box is 70 cells wide, columns 6 to 75, which leaves five free on each
// side of an 80-column line.
constexpr int BoxTop = 18;
constexpr int BoxBottom = 23;
constexpr int BoxLeft = 6;
constexpr int BoxInner = 68;

// At most width characters of text; a longer one keeps its end behind "...".
std::string Fit(const std::string& text, std::size_t width) {
  // The result is exactly width long, which puts the right wall in its column. For a width of 68,
  // a text of 70 becomes "..." and its last 65 characters. A width below 3 would make the
  // subtraction wrap.
  if (text.size() <= width) return text + std::string(width - text.size(), ' ');
  return "..." + text.substr(text.size() - (width - 3));
}

// Waits for Enter (true) or Esc (false), keeping the clock current.
bool EnterOrEsc(CalcState& state, bool showTime) {
  Console& console = state.console;
  // Clearing LastKey first keeps the key that led here from answering the question. On return it
  // holds the Enter or Esc that did.
  state.LastKey = KeyCode();
  for (;;) {
    if (state.LastKey == KeyCode::Char(Key::Enter)) return true;
    if (state.LastKey == KeyCode::Char(Key::Esc)) return false;
    state.LastKey = console.PollKey();
    if (showTime) ShowDateTime(console);
    // The wait comes only when no key was read, so waiting keys are worked through at once. Keys
    // other than Enter and Esc are dropped.
    if (state.LastKey.Empty()) console.WaitForInput();
  }
}

}  // namespace

std::string ReasonText(const Failure& failure) {
  if (failure.reason.empty()) return "error " + std::to_string(failure.kind);
  std::string reason = failure.reason;
  // The reason goes on after a colon, so a leading capital is lowered, as in "Permission denied",
  // but one followed by another capital, as in "IO error", is kept.
  if (reason.front() >= 'A' && reason.front() <= 'Z' && (reason.size() < 2 || reason[1] < 'A' || reason[1] > 'Z')) {
    reason.front() = static_cast<char>(reason.front() - 'A' + 'a');
  }
  return reason;
}

StepAnswer SaveFailedDialog(CalcState& state, const std::string& dosPath, const Failure& failure) {
  Console& console = state.console;
  const std::string frame(BoxInner, '\xCD');
  auto row = [&](int r, const std::string& text) {
    console.MoveCursor(r, BoxLeft);
    console.WriteText(text);
  };
  console.SetColours(15, 4);
  row(BoxTop, "\xC9" + frame + "\xBB");
  // Fit cuts from the front, so with a long path it is the reason at the end that stays readable.
  row(BoxTop + 1, "\xBA" + Fit(" Can not save " + dosPath + ": " + ReasonText(failure), BoxInner) + "\xBA");
  row(BoxTop + 2, "\xBA" + std::string(BoxInner, ' ') + "\xBA");
  row(BoxTop + 3, "\xBA" + Fit(" Please correct and press Enter to try again", BoxInner) + "\xBA");
  row(BoxTop + 4, "\xBA" + Fit(" *** or press Esc to quit without saving ***", BoxInner) + "\xBA");
  row(BoxBottom, "\xC8" + frame + "\xBC");

  const bool retry = EnterOrEsc(state, true);
  console.SetColours(0, 0);
  // The blanks cover the walls too, and must come before the two redraws, which would otherwise be
  // wiped out.
  for (int r = BoxTop; r <= BoxBottom; ++r) row(r, std::string(BoxInner + 2, ' '));
  DrawLegendBoxes(state);
  DrawKeypad(state);
  return retry ? StepAnswer::Retry : StepAnswer::Skip;
}

// True means try again. The whole screen is cleared and not restored here, so the caller has to
// draw what comes next.
bool UnreadableNotice(CalcState& state, const std::string& dosPath, const Failure& failure) {
  Console& console = state.console;
  console.SetColours(7, 0);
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
  int r = 1;
  for (const std::string& line : lines) {
    console.MoveCursor(r++, 1);
    // The cut at 80 keeps a long path from running over into the next row.
    console.WriteText(line.substr(0, 80));
  }
  return EnterOrEsc(state, false);
}

}  // namespace quillpad
