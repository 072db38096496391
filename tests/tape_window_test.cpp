// Tests of the tape window: what each row shows and in which colours, the
// display line, the position gauge, and the six scroll keys with their bounds.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "screen/DecimalSelector.h"
#include "state/CalcState.h"
#include "tape/TapeStore.h"
#include "tape/TapeWindow.h"
#include "terminal/VirtualConsole.h"

namespace quillpad {
namespace {

class TapeWindowTest : public ::testing::Test {
 protected:
  TapeWindowTest() { vc.SetColours(1, 7); }

  // Lines "1  +", "2  +", ... numbered by their index.
  void AddNumberedLines(int n) {
    for (int i = 0; i < n; ++i) {
      AddTapeLine(state, FullLayoutLine(std::to_string(state.Tape.LineCount + 1), "  +"));
    }
    state.Tape.TapeViewLine = state.Tape.LineCount;
  }

  // The 21 window columns of a row.
  std::string Window(int row) const { return vc.RowText(row).substr(29, 21); }

  // The value shown on a window row ("" for a blank row).
  std::string Shown(int row) const {
    const std::string text = Window(row);
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    const std::size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
  }

  // The gauge row that shows the marked cell (177), or 0.
  int MarkedGaugeRow() const {
    int marked = 0;
    for (int row = 5; row <= 10; ++row) {
      if (vc.At(row, 29).ch == 0xB1) marked = row;
    }
    return marked;
  }

  VirtualConsole vc;
  CalcState state{vc};
};

TEST_F(TapeWindowTest, RowsShowTheLinesEndingAtTheBottomLine) {
  AddNumberedLines(20);
  RedrawTape(state, 20);
  for (int row = 4; row <= 11; ++row) {
    SCOPED_TRACE(row);
    const int index = 20 - (11 - row);
    EXPECT_EQ(Window(row), RightAligned17(std::to_string(index) + ".00") + "  + ");
  }
}

TEST_F(TapeWindowTest, EachKindOfLineIsShownAndColoured) {
  struct Row {
    std::string line;
    std::string shown;  // columns 30-50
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
  for (int i = 0; i < 8; ++i) {
    const Row& row = rows[i + 1];
    const int screenRow = 4 + i;
    SCOPED_TRACE(row.line);
    EXPECT_EQ(Window(screenRow), row.shown);
    EXPECT_EQ(vc.At(screenRow, 30).fg, row.fg);
    EXPECT_EQ(vc.At(screenRow, 30).bg, 7);
  }
}

TEST_F(TapeWindowTest, RowsOutsideTheTapeAreBlankAndStartBlankEveryRedraw) {
  AddNumberedLines(3);
  vc.SetColours(14, 2);
  for (int row = 4; row <= 11; ++row) {
    vc.MoveCursor(row, 30);
    vc.WriteText(std::string(21, 'x'));
  }
  vc.SetColours(1, 7);
  RedrawTape(state, 5);  // lines -2..5: rows 4-6 and 10-11 outside the tape
  const std::string expected[] = {"", "", "", "1.00  +", "2.00  +", "3.00  +", "", ""};
  for (int row = 4; row <= 11; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(Shown(row), expected[row - 4]);
    EXPECT_EQ(vc.At(row, 50).fg, 1);
    EXPECT_EQ(vc.At(row, 50).bg, 7);
  }
}

TEST_F(TapeWindowTest, DisplayLineShowsTheAccumulatorAndEndsTheEntry) {
  state.Accumulator = 1234.5678;
  state.PendingOp = Operator::Add;
  state.EntryLength = 3;
  vc.SetColours(0, 0);
  vc.MoveCursor(13, 30);
  vc.WriteText(std::string(21, 'x'));
  RedrawTape(state, 0);
  EXPECT_EQ(Window(13), "          1234.57  +x");  // the 21st column is not rewritten
  EXPECT_EQ(vc.At(13, 30).fg, 1);
  EXPECT_EQ(vc.At(13, 49).bg, 7);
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

TEST_F(TapeWindowTest, WideNumberStaysInsideTheWindow) {
  SetDecimalPlaces(state, 6);
  AddTapeLine(state, "-1234567890.5  =");
  vc.SetColours(7, 0);
  vc.MoveCursor(4, 51);
  vc.WriteText("\x18");  // the keypad's arrow beside the top row
  vc.SetColours(1, 7);
  RedrawTape(state, 8);  // line 1 on row 4
  EXPECT_EQ(Window(4), "%-1234567890.500000  ");
  EXPECT_EQ(vc.At(4, 51).ch, 0x18);
  EXPECT_EQ(vc.At(4, 51).fg, 7);
}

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
  for (int row = 5; row <= 10; ++row) {
    SCOPED_TRACE(row);
    const unsigned char gauge = row == 8 ? 0xB1 : 0xB0;
    const std::string left{' ', '\xBA', static_cast<char>(gauge)};
    const std::string right{static_cast<char>(gauge), '\xBA', ' '};
    EXPECT_EQ(vc.RowText(row).substr(26, 3), left);
    EXPECT_EQ(vc.RowText(row).substr(50, 3), right);
    for (int column : {27, 28, 52, 53}) {
      EXPECT_EQ(vc.At(row, column).fg, 1);
      EXPECT_EQ(vc.At(row, column).bg, 3);
    }
    for (int column : {29, 51}) {
      EXPECT_EQ(vc.At(row, column).fg, 3);
      EXPECT_EQ(vc.At(row, column).bg, 0);
    }
  }
  EXPECT_EQ(vc.Screen().Foreground(), 14);  // the colours are left as found
  EXPECT_EQ(vc.Screen().Background(), 2);
}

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
  state.EntryLength = 2;
  const std::string before = vc.ScreenText();
  c.key(state);
  EXPECT_EQ(state.Tape.TapeViewLine, c.to);
  if (c.to == c.from) {
    EXPECT_EQ(vc.ScreenText(), before);
    EXPECT_EQ(state.EntryLength, 2);
    return;
  }
  EXPECT_EQ(state.EntryLength, 0);
  for (int row = 4; row <= 11; ++row) {
    const int index = c.to - (11 - row);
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
  EXPECT_EQ(Shown(4), "1.00  +");
  EXPECT_EQ(Shown(6), "3.00  +");
  for (int row = 7; row <= 11; ++row) EXPECT_EQ(Shown(row), "") << row;
  EXPECT_EQ(MarkedGaugeRow(), 5);
}

TEST_F(TapeWindowTest, DownStopsWithTheLastLineOnRowFive) {
  AddNumberedLines(12);
  for (int i = 0; i < 20; ++i) ScrollDown(state);
  EXPECT_EQ(state.Tape.TapeViewLine, 18);
  EXPECT_EQ(Shown(4), "11.00  +");
  EXPECT_EQ(Shown(5), "12.00  +");
  EXPECT_EQ(Shown(6), "");
}

TEST_F(TapeWindowTest, PageDownFromTheNextToLastLineShowsOnlyTheLastLine) {
  AddNumberedLines(12);
  state.Tape.TapeViewLine = 11;
  ScrollPageDown(state);
  EXPECT_EQ(state.Tape.TapeViewLine, 19);
  EXPECT_EQ(Shown(4), "12.00  +");
  for (int row = 5; row <= 11; ++row) EXPECT_EQ(Shown(row), "") << row;
}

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
