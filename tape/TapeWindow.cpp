// The tape window (rows 4-11 from column 30), the display line (row 13) and
// the tape position gauge beside the window, and the six scroll keys.
#include "tape/TapeWindow.h"

#include <string>

#include "tape/NumberFormat.h"
#include "tape/TapeStore.h"

namespace quillpad {

namespace {

constexpr int WindowTop = 4;
constexpr int WindowBottom = 11;
constexpr int WindowColumn = 30;
constexpr int WindowWidth = 21;  // columns 30-50
constexpr int DisplayRow = 13;
constexpr int WindowRows = WindowBottom - WindowTop + 1;

constexpr char DoubleWall = '\xBA';   // 186
constexpr char GaugeMarked = '\xB1';  // 177
constexpr char GaugeEmpty = '\xB0';   // 176

// The gauge row that marks t, the line just above the window's top row.
int GaugeRow(int t) {
  if (t <= 30) return 5;
  if (t <= 60) return 6;
  if (t <= 90) return 7;
  if (t <= 120) return 8;
  if (t <= 150) return 9;
  return 10;
}

// Results and the linear-fit constants stand out: black, or red when
// negative; every other line is blue.
void SetRowColours(Console& console, const std::string& line) {
  const char last = line.empty() ? '\0' : line.back();
  if (last == '=' || last == 'm' || last == 'b') {
    console.SetColours(LineValue(line) >= 0 ? 0 : 4, 7);
  } else {
    console.SetColours(1, 7);
  }
}

// The text a tape row shows for one line, cut to the window's 21 columns
// so that a wide "%" form never writes over the keypad frame at column 51.
std::string RowText(const CalcState& state, const std::string& line) {
  std::string text;
  if (IsTextLine(line)) {
    text = line.size() > 20 ? line.substr(line.size() - 20) : line;
  } else {
    text = FormatTapeNumber(state, LineValue(line)) + LineMark(line);
  }
  if (text.size() > static_cast<std::size_t>(WindowWidth)) text.resize(WindowWidth);
  return text;
}

// Puts TapeViewLine at line and redraws with it at the bottom.
void ScrollTo(CalcState& state, int line) {
  state.Tape.TapeViewLine = static_cast<int16_t>(line);
  RedrawTape(state, state.Tape.TapeViewLine);
}

}  // namespace

void RedrawTape(CalcState& state, int bottomLine) {
  Console& console = state.console;
  const std::string blanks(WindowWidth, ' ');
  for (int row = WindowTop; row <= WindowBottom; ++row) {
    console.MoveCursor(row, WindowColumn);
    console.WriteText(blanks);
  }
  for (int row = WindowBottom; row >= WindowTop; --row) {
    const int index = bottomLine - (WindowBottom - row);
    if (index < 1 || index > state.Tape.LineCount) continue;
    const std::string& line = TapeLine(state, index);
    SetRowColours(console, line);
    console.MoveCursor(row, WindowColumn);
    console.WriteText(RowText(state, line));
  }

  const std::string display = FormatDisplayValue(state);
  console.SetColours(1, 7);
  console.MoveCursor(DisplayRow, WindowColumn);
  console.WriteText(display);
  console.WriteText(state.PendingOp);

  state.EntryLength = 0;
  DrawTapeGauge(state, bottomLine);
  console.SetColours(1, 7);
}

void DrawTapeGauge(CalcState& state, int bottomLine) {
  Console& console = state.console;
  const int fg = console.Screen().Foreground();
  const int bg = console.Screen().Background();
  const int marked = GaugeRow(bottomLine - (WindowRows));
  for (int row = 5; row <= 10; ++row) {
    const std::string cell(1, row == marked ? GaugeMarked : GaugeEmpty);
    console.SetColours(1, 3);
    console.MoveCursor(row, 27);
    console.WriteText(std::string{' ', DoubleWall});
    console.SetColours(3, 0);
    console.WriteText(cell);
    console.MoveCursor(row, 51);
    console.WriteText(cell);
    console.SetColours(1, 3);
    console.WriteText(std::string{DoubleWall, ' '});
  }
  // The gauge is drawn between other work (F2 clears the tape in the
  // current colours): leave the colours as they were.
  console.SetColours(fg, bg);
}

void ScrollUp(CalcState& state) {
  if (state.Tape.TapeViewLine > 1) ScrollTo(state, state.Tape.TapeViewLine - 1);
}

void ScrollDown(CalcState& state) {
  if (state.Tape.TapeViewLine < state.Tape.LineCount + 6) ScrollTo(state, state.Tape.TapeViewLine + 1);
}

void ScrollPageUp(CalcState& state) {
  if (state.Tape.TapeViewLine > 8) ScrollTo(state, state.Tape.TapeViewLine - 8);
}

void ScrollPageDown(CalcState& state) {
  if (state.Tape.TapeViewLine < state.Tape.LineCount) ScrollTo(state, state.Tape.TapeViewLine + 8);
}

void ScrollHome(CalcState& state) { ScrollTo(state, 8); }

void ScrollEnd(CalcState& state) { ScrollTo(state, state.Tape.LineCount); }

}  // namespace quillpad
