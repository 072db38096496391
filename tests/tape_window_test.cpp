// Tests of the tape window: what each row shows and in which colours, the
// display line, the position gauge, and the six scroll keys with their bounds.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "screen/DecimalSelector.h"
#include "state/CalcState.h"
#include "tape/TapeLines.h"
#include "tape/TapeWindow.h"
#include "tests/support/VirtualConsole.h"
#include "tests/Scenario.h"
#include "widgets/Layout.h"

namespace quillpad {
namespace {

// Checks what the tape drawing puts on the virtual console and how the scroll keys move
// TapeViewLine, the index of the line on the window's bottom row. Tests fill the tape in state,
// call a draw or scroll function, and read back characters and colours from the same console.
// RedrawTape draws the window, display line and gauge, and also rounds the Accumulator and ends
// the entry; DrawTape draws without changing state. The scroll tests reuse this fixture and use
// the entry length to tell whether a redraw took place.
class TapeWindowTest : public ::testing::Test {
 protected:
  TapeWindowTest() { vc.SetColours(1, 7); }

  // Lines "1  +", "2  +", ... numbered by their index.
  void AddNumberedLines(int n) {
    // Each text is the index its line is about to take, LineCount + 1, so a row's value names the
    // line it shows, also when the tape already holds lines.
    for (int i = 0; i < n; ++i) {
      AddTapeLine(state, FullLayoutLine(std::to_string(state.Tape.LineCount + 1), "  +"));
    }
    // AddTapeLine leaves the view where it was, so it is moved to the last line here.
    state.Tape.TapeViewLine = state.Tape.LineCount;
  }

  // The 21 window columns of a screen row.
  std::string Window(int row) const { return scenario::RegionText(vc, Layout::TapeWindow.Rows(row, row)); }

  // The value shown on a window row ("" for a blank row).
  std::string Shown(int row) const {
    // Only the outer blanks are cut; those between value and mark stay, as in "3.00  +".
    const std::string text = Window(row);
    const std::size_t first = text.find_first_not_of(' ');
    // A blank row has to leave here, since substr throws when it is given npos as its start.
    if (first == std::string::npos) return "";
    const std::size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
  }

  // The gauge row that shows the marked cell (177), or 0.
  int MarkedGaugeRow() const {
    int marked = 0;
    const Layout::Region& gauge = Layout::TapeGauge;
    for (int row = gauge.row; row <= gauge.LastRow(); ++row) {
      if (vc.At(row, gauge.column).ch == 0xB1) marked = row;
    }
    return marked;
  }

  VirtualConsole vc;
  CalcState state{vc, vc.Services()};
};

TEST_F(TapeWindowTest, RowsShowTheLinesEndingAtTheBottomLine) {
  AddNumberedLines(20);
  RedrawTape(state, 20);
  const Layout::Region& window = Layout::TapeWindow;
  for (int row = window.row; row <= window.LastRow(); ++row) {
    SCOPED_TRACE(row);
    const int index = 20 - (window.LastRow() - row);
    EXPECT_EQ(Window(row), RightAligned17(std::to_string(index) + ".00") + "  + ");
  }
}

// The mark chooses the colour. Lines marked "=", "b" or "m" are black, or red when the value is
// negative; the others stay blue, even the operand -3. A line longer than 20 characters shows only
// its last 20, which is why the "xxxx" at the start of the long text does not appear.
TEST_F(TapeWindowTest, EachKindOfLineIsShownAndColoured) {
  struct Row {
    std::string line;
    std::string shown;  // the window's columns
    int fg;
  };
  const Row rows[] = {
      {"12.5sin", "            12.50sin ", 1},                          // short number line
      {FullLayoutLine(" 8", "  ="), "             8.00  = ", 0},         // result: black
      {FullLayoutLine("-3", "  ="), "            -3.00  = ", 4},         // negative result: red
      {"-3  +", "            -3.00  + ", 1},                            // operand: blue
      {"  * Over Flow *    =", "  * Over Flow *    = ", 0},            // text, value 0: black
      {"", "             0.00    ", 1},                               // empty: a formatted 0
      {"xxxx" + std::string(17, ' ') + "  Long text line **", "   Long text line ** ", 1},
      {FullLayoutLine("-0.5", "  b"), "            -0.50  b ", 4},       // intercept
      {FullLayoutLine("2", "  m"), "             2.00  m ", 0},          // slope
  };
  for (const Row& row : rows) AddTapeLine(state, row.line);
  RedrawTape(state, state.Tape.LineCount);
  const Layout::Region& window = Layout::TapeWindow;
  for (int i = 0; i < window.height; ++i) {
    const Row& row = rows[i + 1];
    const int screenRow = window.row + i;
    SCOPED_TRACE(row.line);
    EXPECT_EQ(Window(screenRow), row.shown);
    EXPECT_EQ(vc.At(screenRow, window.column).fg, row.fg);
    EXPECT_EQ(vc.At(screenRow, window.column).bg, 7);
  }
}

// A row outside the tape is blank, whereas an empty line inside the tape shows 0.00. TapeLine
// returns "" for both, so the drawing has to tell them apart by index, not by text.
TEST_F(TapeWindowTest, RowsOutsideTheTapeAreBlankAndStartBlankEveryRedraw) {
  AddNumberedLines(3);
  vc.SetColours(14, 2);
  const Layout::Region& window = Layout::TapeWindow;
  for (int row = window.row; row <= window.LastRow(); ++row) {
    vc.MoveCursor(row, window.column);
    vc.WriteText(std::string(static_cast<std::size_t>(window.width), 'x'));
  }
  vc.SetColours(1, 7);
  RedrawTape(state, 5);  // lines -2..5: the top three rows and the last two outside the tape
  const std::string expected[] = {"", "", "", "1.00  +", "2.00  +", "3.00  +", "", ""};
  for (int row = window.row; row <= window.LastRow(); ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(Shown(row), expected[row - window.row]);
    EXPECT_EQ(vc.At(row, window.LastColumn()).fg, 1);
    EXPECT_EQ(vc.At(row, window.LastColumn()).bg, 7);
  }
}

TEST_F(TapeWindowTest, DisplayLineShowsTheAccumulatorAndEndsTheEntry) {
  state.Accumulator = 1234.5678;
  state.PendingOp = Operator::Add;
  state.EntryLength = 3;
  // Black on black is left as the current colour pair, so the 1 on 7 found afterwards must have
  // been set by the redraw itself.
  vc.SetColours(0, 0);
  const Layout::Region& line = Layout::DisplayLine;
  vc.MoveCursor(line.row, line.column);
  vc.WriteText(std::string(static_cast<std::size_t>(line.width), 'x'));
  RedrawTape(state, 0);
  EXPECT_EQ(scenario::RegionText(vc, line), "          1234.57  +x");  // the 21st column is not rewritten
  EXPECT_EQ(scenario::CellIn(vc, line).fg, 1);
  EXPECT_EQ(vc.At(Layout::PendingOperator.row, Layout::PendingOperator.LastColumn()).bg, 7);
  // Unchanged because four decimals are within the eight places that the redraw rounds to.
  EXPECT_EQ(state.Accumulator, 1234.5678);
  EXPECT_EQ(state.EntryLength, 0);
  EXPECT_EQ(vc.Screen().Foreground(), 1);
  EXPECT_EQ(vc.Screen().Background(), 7);
}

TEST_F(TapeWindowTest, RedrawRoundsTheAccumulatorToEightPlaces) {
  state.Accumulator = 0.123456789;
  RedrawTape(state, 0);
  EXPECT_EQ(state.Accumulator, 0.12345679);
}

// The same Accumulator that RedrawTape would round to 0.12345679 keeps its ninth decimal here, and
// the entry stays open.
TEST_F(TapeWindowTest, DrawingLeavesTheStateAsItIs) {
  AddNumberedLines(3);
  state.Accumulator = 0.123456789;
  state.EntryLength = 2;
  DrawTape(state, 3);
  EXPECT_EQ(Shown(Layout::TapeWindow.LastRow()), "3.00  +");
  EXPECT_EQ(scenario::RegionText(vc, Layout::DisplayValue), "             0.12");
  EXPECT_EQ(state.Accumulator, 0.123456789);
  EXPECT_EQ(state.EntryLength, 2);
}

// A value just inside the fixed range that rounds onto its edge is shown in
// fixed form once; the rounded Accumulator then shows in exponent form.
TEST_F(TapeWindowTest, AValueRoundingOntoTheRangeEdgeShowsFixedFirst) {
  // The size 0.0000010000004 is just above 0.000001. The first redraw formats it as it stands and
  // only then stores the rounded -0.000001, so the exponent form appears at the second redraw.
  state.Accumulator = -0.0000010000004;
  RedrawTape(state, 0);
  EXPECT_EQ(scenario::RegionText(vc, Layout::DisplayValue), "            -0.00");
  EXPECT_EQ(state.Accumulator, -0.000001);
  RedrawTape(state, 0);
  EXPECT_EQ(scenario::RegionText(vc, Layout::DisplayValue), "   -1.000000D-006");
}

TEST_F(TapeWindowTest, WideNumberStaysInsideTheWindow) {
  SetDecimalPlaces(state, 6);
  AddTapeLine(state, "-1234567890.5  =");
  vc.SetColours(7, 0);
  const Layout::Point arrow{Layout::TapeWindow.row, Layout::TapeGaugeRightColumn};
  vc.MoveCursor(arrow.row, arrow.column);
  vc.WriteText("\x18");  // the keypad's arrow beside the top row
  vc.SetColours(1, 7);
  RedrawTape(state, 8);  // line 1 on the top row
  // The overflow form takes 19 columns: the '%', the sign, ten digits, the point and six decimals.
  // Two of the window's 21 are left, so the mark "  =" is cut to its two blanks.
  EXPECT_EQ(Window(Layout::TapeWindow.row), "%-1234567890.500000  ");
  EXPECT_EQ(scenario::CellAt(vc, arrow).ch, 0x18);
  EXPECT_EQ(scenario::CellAt(vc, arrow).fg, 7);
}

// The row depends on t = bottom - 8, the line just above the window. Row 5 takes t up to 30, and
// each further row takes 30 more: bottom 38 gives t = 30 and row 5, bottom 39 gives t = 31 and row
// 6. The last band, row 10, starts at t = 151.
TEST_F(TapeWindowTest, GaugeMarksTheBandOfTheLineAboveTheWindow) {
  const std::pair<int, int> cases[] = {{0, 5},   {38, 5},  {39, 6},  {68, 6},  {69, 7},
                                       {98, 7},  {99, 8},  {128, 8}, {129, 9}, {158, 9},
                                       {159, 10}, {186, 10}};
  for (const auto& [bottom, marked] : cases) {
    SCOPED_TRACE(bottom);
    DrawTapeGauge(state, bottom);
    EXPECT_EQ(MarkedGaugeRow(), marked);
  }
}

TEST_F(TapeWindowTest, GaugeCellsAndWalls) {
  vc.SetColours(14, 2);
  DrawTapeGauge(state, 100);  // t = 92: row 8
  const Layout::Region& gaugeRows = Layout::TapeGauge;
  const Layout::Region& keypad = Layout::Keypad;
  for (int row = gaugeRows.row; row <= gaugeRows.LastRow(); ++row) {
    SCOPED_TRACE(row);
    const unsigned char gauge = row == 8 ? 0xB1 : 0xB0;
    // The cast is needed because a brace list of char does not accept a variable unsigned char
    // without narrowing.
    const std::string left{' ', '\xBA', static_cast<char>(gauge)};
    const std::string right{static_cast<char>(gauge), '\xBA', ' '};
    // From the keypad's left edge to the gauge, and from the right gauge to its right edge.
    EXPECT_EQ(scenario::RegionText(vc, {row, keypad.column, gaugeRows.column - keypad.column + 1}), left);
    EXPECT_EQ(scenario::RegionText(vc, {row, Layout::TapeGaugeRightColumn,
                                        keypad.LastColumn() - Layout::TapeGaugeRightColumn + 1}),
              right);
    // The walls and the blanks beside them are drawn in 1 on 3, the gauge cells themselves in 3 on
    // 0.
    for (int column : {keypad.column, keypad.column + 1, keypad.LastColumn() - 1, keypad.LastColumn()}) {
      EXPECT_EQ(vc.At(row, column).fg, 1);
      EXPECT_EQ(vc.At(row, column).bg, 3);
    }
    for (int column : {gaugeRows.column, Layout::TapeGaugeRightColumn}) {
      EXPECT_EQ(vc.At(row, column).fg, 3);
      EXPECT_EQ(vc.At(row, column).bg, 0);
    }
  }
  EXPECT_EQ(vc.Screen().Foreground(), 14);  // the colours are left as found
  EXPECT_EQ(vc.Screen().Background(), 2);
}

// One key press on a tape of 20 lines: the view before it and the view expected after it.
struct ScrollCase {
  const char* name;
  std::function<void(CalcState&)> key;
  int from;
  int to;  // equal to from: nothing happens
};

class ScrollKeyTest : public TapeWindowTest, public ::testing::WithParamInterface<ScrollCase> {};

// On a tape of 20 lines, each key moves TapeViewLine within its bounds and
// redraws with it at the bottom; at a bound nothing is redrawn at all.
TEST_P(ScrollKeyTest, MovesTheViewWithinItsBounds) {
  const ScrollCase& c = GetParam();
  AddNumberedLines(20);
  state.Tape.TapeViewLine = static_cast<int16_t>(c.from);
  // Serves as a sign of a redraw: RedrawTape sets the entry length to 0, so a 2 that survives
  // shows that the key did nothing.
  state.EntryLength = 2;
  // The tape has not been drawn yet, so even a redraw at an unchanged view would alter this text.
  const std::string before = vc.ScreenText();
  c.key(state);
  EXPECT_EQ(state.Tape.TapeViewLine, c.to);
  if (c.to == c.from) {
    EXPECT_EQ(vc.ScreenText(), before);
    EXPECT_EQ(state.EntryLength, 2);
    return;
  }
  EXPECT_EQ(state.EntryLength, 0);
  const Layout::Region& window = Layout::TapeWindow;
  for (int row = window.row; row <= window.LastRow(); ++row) {
    const int index = c.to - (window.LastRow() - row);
    SCOPED_TRACE(row);
    EXPECT_EQ(Shown(row), index >= 1 && index <= 20 ? std::to_string(index) + ".00  +" : "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ScrollKeyTest,
    ::testing::Values(ScrollCase{"Up", ScrollUp, 20, 19}, ScrollCase{"UpAt2", ScrollUp, 2, 1},
                      ScrollCase{"UpAt1", ScrollUp, 1, 1},
                      ScrollCase{"Down", ScrollDown, 20, 21},
                      ScrollCase{"DownBelowLimit", ScrollDown, 25, 26},
                      ScrollCase{"DownAtLimit", ScrollDown, 26, 26},
                      ScrollCase{"PageUp", ScrollPageUp, 20, 12},
                      ScrollCase{"PageUpAt9", ScrollPageUp, 9, 1},
                      ScrollCase{"PageUpAt8", ScrollPageUp, 8, 8},
                      ScrollCase{"PageDown", ScrollPageDown, 10, 18},
                      ScrollCase{"PageDownFromNextToLast", ScrollPageDown, 19, 27},
                      ScrollCase{"PageDownAtEnd", ScrollPageDown, 20, 20},
                      ScrollCase{"Home", ScrollHome, 20, 8}, ScrollCase{"HomeFromTop", ScrollHome, 3, 8},
                      ScrollCase{"End", ScrollEnd, 4, 20}, ScrollCase{"EndFromBelow", ScrollEnd, 27, 20}),
    [](const ::testing::TestParamInfo<ScrollCase>& info) { return std::string(info.param.name); });

TEST_F(TapeWindowTest, HomeOnAShortTape) {
  AddNumberedLines(3);
  ScrollHome(state);
  EXPECT_EQ(state.Tape.TapeViewLine, 8);
  const Layout::Region& window = Layout::TapeWindow;
  EXPECT_EQ(Shown(window.row), "1.00  +");
  EXPECT_EQ(Shown(window.row + 2), "3.00  +");
  for (int row = window.row + 3; row <= window.LastRow(); ++row) EXPECT_EQ(Shown(row), "") << row;
  EXPECT_EQ(MarkedGaugeRow(), Layout::TapeGauge.row);
}

TEST_F(TapeWindowTest, DownStopsWithTheLastLineOnRowFive) {
  AddNumberedLines(12);
  for (int i = 0; i < 20; ++i) ScrollDown(state);
  EXPECT_EQ(state.Tape.TapeViewLine, 18);
  const int top = Layout::TapeWindow.row;
  EXPECT_EQ(Shown(top), "11.00  +");
  EXPECT_EQ(Shown(top + 1), "12.00  +");
  EXPECT_EQ(Shown(top + 2), "");
}

TEST_F(TapeWindowTest, PageDownFromTheNextToLastLineShowsOnlyTheLastLine) {
  AddNumberedLines(12);
  state.Tape.TapeViewLine = 11;
  ScrollPageDown(state);
  EXPECT_EQ(state.Tape.TapeViewLine, 19);
  const Layout::Region& window = Layout::TapeWindow;
  EXPECT_EQ(Shown(window.row), "12.00  +");
  for (int row = window.row + 1; row <= window.LastRow(); ++row) EXPECT_EQ(Shown(row), "") << row;
}

// Page Down stays put because view 0 equals LineCount 0, its end-of-tape case. Down still moves,
// since its limit is six lines past the end, and End brings the view back to 0.
TEST_F(TapeWindowTest, ScrollKeysOnAnEmptyTape) {
  ScrollUp(state);
  ScrollPageUp(state);
  ScrollPageDown(state);
  EXPECT_EQ(state.Tape.TapeViewLine, 0);
  ScrollDown(state);
  EXPECT_EQ(state.Tape.TapeViewLine, 1);
  ScrollEnd(state);
  EXPECT_EQ(state.Tape.TapeViewLine, 0);
}

}  // namespace
}  // namespace quillpad
