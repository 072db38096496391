// The tape window, the display line under it and the tape position gauge
// beside the window, and the six scroll keys.
#include "tape/TapeWindow.h"

#include <string>

#include "tape/NumberFormat.h"
#include "tape/TapeLines.h"
#include "widgets/Colours.h"
#include "widgets/Glyphs.h"
#include "widgets/Layout.h"

namespace quillpad {

namespace {

constexpr Layout::Region Window = Layout::TapeWindow;


// The gauge row that marks t, the line just above the window's top row:
// one row for every 30 lines, the last row for all beyond.
int GaugeRow(int t) {
  const Layout::Region& gauge = Layout::TapeGauge;
  for (int row = gauge.row; row < gauge.LastRow(); ++row) {
    if (t <= 30 * (row - gauge.row + 1)) return row;
  }
  return gauge.LastRow();
}

// Results and the linear-fit constants stand out: black, or red when
// negative; every other line is blue.
void SetRowColours(Console& console, const std::string& line) {
  const char last = line.empty() ? '\0' : line.back();
  if (last == '=' || last == 'm' || last == 'b') {
    SetColours(console, LineValue(line) >= 0 ? ColourRole::TapeResultRow : ColourRole::TapeNegativeResultRow);
  } else {
    SetColours(console, ColourRole::TapeTextRow);
  }
}

// The text a tape row shows for one line, cut to the window's width so
// that a wide "%" form never writes over the keypad frame beside it.
std::string RowText(const CalcState& state, const std::string& line) {
  std::string text;
  if (IsTextLine(line)) {
    text = LastCharacters(line, 20);
  } else {
    text = FormatTapeNumber(state, LineValue(line)) + LineMark(line);
  }
  if (text.size() > static_cast<std::size_t>(Window.width)) text.resize(Window.width);
  return text;
}

// Puts TapeViewLine at line and redraws with it at the bottom.
void ScrollTo(CalcState& state, int line) {
  state.Tape.TapeViewLine = static_cast<int16_t>(line);
  RedrawTape(state, state.Tape.TapeViewLine);
}

}  // namespace

void DrawTape(const CalcState& state, int bottomLine) {
  Console& console = state.console;
  Blank(console, Window);
  for (int row = Window.LastRow(); row >= Window.row; --row) {
    const int index = bottomLine - (Window.LastRow() - row);
    if (index < 1 || index > state.Tape.LineCount) continue;
    const std::string& line = TapeLine(state, index);
    SetRowColours(console, line);
    Put(console, row, Window.column, RowText(state, line));
  }

  const std::string display = FormatDisplayValue(state);
  Put(console, ColourRole::DisplayLine, Layout::DisplayValue, display);
  console.WriteText(TapeMark(state.PendingOp));

  DrawTapeGauge(state, bottomLine);
  SetColours(console, ColourRole::DisplayLine);
}

void SettleDisplayedState(CalcState& state) {
  RoundAccumulatorToDisplay(state);
  state.EntryLength = 0;
}

void RedrawTape(CalcState& state, int bottomLine) {
  // The display text is taken from the unrounded Accumulator (a value that
  // rounds onto the edge of the fixed range still shows in fixed form), so
  // the state settles after the drawing.
  DrawTape(state, bottomLine);
  SettleDisplayedState(state);
}

void RedrawTapeAtEnd(CalcState& state) { RedrawTape(state, state.Tape.LineCount); }

void DrawTapeGauge(const CalcState& state, int bottomLine) {
  Console& console = state.console;
  const int fg = console.Screen().Foreground();
  const int bg = console.Screen().Background();
  const Layout::Region& gauge = Layout::TapeGauge;
  const int marked = GaugeRow(bottomLine - Window.height);
  for (int row = gauge.row; row <= gauge.LastRow(); ++row) {
    const std::string cell(1, row == marked ? Glyph::MediumShade : Glyph::LightShade);
    Put(console, ColourRole::Keypad, row, Layout::Keypad.column, std::string{' ', Glyph::DVertical});
    SetColours(console, ColourRole::TapeGauge);
    console.WriteText(cell);
    Put(console, row, Layout::TapeGaugeRightColumn, cell);
    SetColours(console, ColourRole::Keypad);
    console.WriteText(std::string{Glyph::DVertical, ' '});
  }
  // The gauge is drawn between other work (F2 clears the tape in the
  // current colours): leave the colours as they were.
  console.SetColours(fg, bg);
}

void AddBlankLine(CalcState& state) {
  AppendBlankLine(state);
  RedrawTapeAtEnd(state);
}

void ClearTape(CalcState& state) {
  EmptyTape(state);
  Blank(state.console, Window);
  DrawTapeGauge(state, 0);
}

void ScrollUp(CalcState& state) {
  if (state.Tape.TapeViewLine > 1) ScrollTo(state, state.Tape.TapeViewLine - 1);
}

void ScrollDown(CalcState& state) {
  if (state.Tape.TapeViewLine < state.Tape.LineCount + 6) ScrollTo(state, state.Tape.TapeViewLine + 1);
}

void ScrollPageUp(CalcState& state) {
  if (state.Tape.TapeViewLine > Window.height) ScrollTo(state, state.Tape.TapeViewLine - Window.height);
}

void ScrollPageDown(CalcState& state) {
  if (state.Tape.TapeViewLine < state.Tape.LineCount) ScrollTo(state, state.Tape.TapeViewLine + Window.height);
}

void ScrollHome(CalcState& state) { ScrollTo(state, Window.height); }

void ScrollEnd(CalcState& state) { ScrollTo(state, state.Tape.LineCount); }

}  // namespace quillpad
