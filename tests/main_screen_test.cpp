// Tests of the main screen: the whole screen after the real start-up (an
// empty CALC.DAT at C:\CALC\) against its golden picture, the colours of
// every zone and key, and the value fields of the constant box and the M box.
#include <gtest/gtest.h>

#include <string>

#include "Scenario.h"
#include "ScreenGolden.h"
#include "screen/MainScreen.h"
#include "calculator/StartUp.h"
#include "state/CalcState.h"
#include "tape/TapeLines.h"
#include "tests/support/VirtualConsole.h"
#include "widgets/Layout.h"

namespace quillpad {
namespace {

using namespace Layout;
using scenario::RegionRow;
using scenario::RegionText;
using scenario::TextAt;

// Places with no region of their own, taken from a region's rows and
// columns.
// One row of a region.
constexpr Region Row(const Region& region, int row) { return region.Rows(row, row); }
// The same rows over columns first..last.
constexpr Region Columns(const Region& region, int first, int last) {
  return {region.row, first, last - first + 1, region.height};
}
// The M box's row of the value: the wall and label before it, "│ M = ",
// and the two blanks and wall after it.
constexpr Region MemoryLabel = Columns(MemoryValue, MemoryBox.column, MemoryValue.column - 1);
constexpr Region MemoryWall = Columns(MemoryValue, MemoryBoxEnd.column, MemoryBox.LastColumn());

class MainScreenTest : public ::testing::Test {
 protected:
  MainScreenTest() { vc.AddFile("C:\\CALC\\CALC.DAT", ""); }
  // The calculator's own start-up up to the first key.
  void StartCalculator() { PrepareCalculator(state); }

  // Fails for each cell of the region not in fg on bg.
  void ExpectColours(const Region& region, int fg, int bg) const {
    for (int row = region.row; row <= region.LastRow(); ++row) {
      for (int column = region.column; column <= region.LastColumn(); ++column) {
        const Cell& cell = vc.At(row, column);
        EXPECT_TRUE(cell.fg == fg && cell.bg == bg)
            << "(" << row << "," << column << ") is " << int(cell.fg) << " on " << int(cell.bg)
            << ", expected " << fg << " on " << bg;
      }
    }
  }

  VirtualConsole vc;
  CalcState state{vc, vc.Services()};
};

TEST_F(MainScreenTest, StartUpScreenMatchesTheGoldenPicture) {
  StartCalculator();
  EXPECT_TRUE(golden::MatchesGolden(vc.Screen(), QUILLPAD_SOURCE_DIR "/tests/golden/main_screen.txt"));
}

TEST_F(MainScreenTest, EveryZoneHasItsColours) {
  StartCalculator();
  ExpectColours(CommandBar, 1, 7);
  ExpectColours(Row(ConstantBox, ConstantBox.row), 15, 1);                                  // frame
  ExpectColours(Columns(ConstantFields, ConstantBox.column, ConstantFields.column - 1), 15, 1);  // labels
  // constant values ("0"): each field's first cell, then the rest and the wall
  ExpectColours(Columns(ConstantFields, ConstantFields.column, ConstantFields.column), 11, 1);
  ExpectColours(Columns(ConstantFields, ConstantFields.column + 1, ConstantBox.LastColumn()), 15, 1);
  ExpectColours(Row(ConstantBox, ConstantBox.LastRow()), 15, 1);
  ExpectColours(Row(Keypad, Keypad.row), 1, 3);  // keypad frame
  ExpectColours(TapeWindow, 1, 7);
  // the gauge, the frame's walls outside it, and the arrows above and below it
  ExpectColours(Columns(TapeGauge, Keypad.column, TapeGauge.column - 1), 1, 3);
  ExpectColours(Columns(TapeGauge, TapeGaugeRightColumn + 1, Keypad.LastColumn()), 1, 3);
  ExpectColours(TapeGauge, 3, 0);
  ExpectColours(Columns(TapeGauge, TapeGaugeRightColumn, TapeGaugeRightColumn), 3, 0);
  ExpectColours(Row(TapeGauge, TapeGauge.row - 1), 7, 0);
  ExpectColours(Row(Columns(TapeGauge, TapeGaugeRightColumn, TapeGaugeRightColumn), TapeGauge.LastRow() + 1), 7, 0);
  ExpectColours(Row(Keypad, TapeWindowRule), 1, 3);
  ExpectColours(Columns(DisplayLine, Keypad.column, DisplayLine.column - 1), 1, 3);
  ExpectColours(DisplayLine, 1, 7);
  ExpectColours(Columns(DisplayLine, DisplayLine.LastColumn() + 1, Keypad.LastColumn()), 1, 3);
  // the key grid's frame rows above the last, then the last and the keypad's bottom
  for (int row = KeyGrid.row; row < KeyGrid.LastRow(); row += KeyRowStep) ExpectColours(Row(KeyGrid, row), 1, 3);
  ExpectColours(Keypad.Rows(KeyGrid.LastRow(), Keypad.LastRow()), 1, 3);
  ExpectColours(Row(DecimalPanel, DecimalPanel.row), 7, 1);
  ExpectColours(Columns(Row(DecimalPanel, DecimalSample.row), DecimalPanel.column, DecimalSample.column - 1), 7, 1);
  ExpectColours(Columns(Row(DecimalPanel, DecimalSample.row), DecimalSample.column, DecimalArrow.column - 1), 0, 7);
  ExpectColours(Columns(Row(DecimalPanel, DecimalSample.row), DecimalArrow.column, DecimalPanel.LastColumn()), 7, 1);
  ExpectColours(DecimalPanel.Rows(DecimalSample.row + 1, DecimalPanel.LastRow()), 7, 1);
  ExpectColours(Row(MemoryBox, MemoryBox.row), 15, 1);
  ExpectColours(MemoryLabel, 15, 1);
  ExpectColours(MemoryValue, 0, 7);
  ExpectColours(MemoryWall, 15, 1);
  ExpectColours(Row(MemoryBox, MemoryBox.LastRow()), 15, 1);
  ExpectColours(LeftLegend, 7, 1);
  ExpectColours(RightLegend, 7, 1);
  ExpectColours(StatusBar, 15, 4);
  // What the main screen never writes stays black: the rows under the
  // command bar and over the status bar, the columns either side of the
  // keypad, the row over the legends, and the row between the decimal
  // panel and the M box.
  ExpectColours(Row(Screen, CommandBar.row + 1), 1, 0);
  ExpectColours(Row(Screen, StatusBar.row - 1), 1, 0);
  ExpectColours(Columns(Keypad, Keypad.column - 1, Keypad.column - 1), 1, 0);
  ExpectColours(Columns(Keypad, Keypad.LastColumn() + 1, Keypad.LastColumn() + 1), 1, 0);
  ExpectColours(Columns(Row(Screen, LeftLegend.row - 1), Screen.column, Keypad.column - 1), 1, 0);
  ExpectColours(Columns(Row(Screen, RightLegend.row - 1), Keypad.LastColumn() + 1, Screen.LastColumn()), 1, 0);
  ExpectColours(Row(DecimalPanel, DecimalPanel.LastRow() + 1), 1, 0);
}

TEST_F(MainScreenTest, KeypadKeysHaveTheirColours) {
  StartCalculator();
  // A key's text, in its row and column of the key grid (from 0), starting
  // offset cells into the key.
  struct KeyCell {
    int keyRow, keyColumn, fg;
    std::string text;
    int offset = 0;
  };
  const KeyCell keys[] = {
      {0, 0, 8, " C "}, {0, 1, 0, " 7 "}, {0, 2, 0, " 8 "},     {0, 3, 0, " 9 "},
      {0, 4, 4, " X "}, {1, 0, 8, " M "}, {1, 1, 0, " 4 "},     {1, 2, 0, " 5 "},
      {1, 3, 0, " 6 "}, {1, 4, 1, " "},   {1, 4, 4, "\xF6 ", 1}, {2, 0, 8, " R "},
      {2, 1, 0, " 1 "}, {2, 2, 0, " 2 "}, {2, 3, 0, " 3 "},     {2, 4, 4, " - "},
      {3, 0, 4, " = "}, {3, 1, 0, "   0   "}, {3, 3, 0, " . "}, {3, 4, 4, " + "},
  };
  for (const KeyCell& key : keys) {
    SCOPED_TRACE(key.text);
    const Region cells{Keys.row + key.keyRow * KeyRowStep, Keys.column + key.keyColumn * KeyColumnStep + key.offset,
                       static_cast<int>(key.text.size())};
    EXPECT_EQ(RegionText(vc, cells), key.text);
    ExpectColours(cells, key.fg, 3);
  }
  // The walls: the frame's inner columns, and the column before each key
  // and after the last; the one before the third key is the middle of the
  // wide "0" on the last key row.
  const int middleWall = Keys.column + 2 * KeyColumnStep - 1;
  for (int row = Keys.row; row <= Keys.LastRow(); row += KeyRowStep) {
    SCOPED_TRACE(row);
    for (int column : {Keypad.column + 1, Keys.column - 1, Keys.column + KeyColumnStep - 1,
                       Keys.column + 3 * KeyColumnStep - 1, Keys.column + 4 * KeyColumnStep - 1,
                       Keys.LastColumn() + 1, Keypad.LastColumn() - 1}) {
      EXPECT_EQ(vc.At(row, column).ch, 0xBA) << column;
      ExpectColours({row, column, 1}, 1, 3);
    }
    EXPECT_EQ(vc.At(row, middleWall).ch, row == Keys.LastRow() ? '0' : 0xBA);
  }
}

TEST_F(MainScreenTest, ConstantValuesAreTrimmedAndCutToTwelveCharacters) {
  const std::pair<double, const char*> cases[] = {
      {0, "0"},
      {-1234.56789012, "-1234.567890"},
      {0.5, ".5"},
      {12345678901234567.0, "1.2345678901"},
      {-2.5e-300, "-2.5D-300"},
      {42, "42"},
  };
  StartCalculator();
  for (int n = 1; n <= 6; ++n) state.ConstantRegisters[n] = cases[n - 1].first;
  DrawMainScreen(state);
  for (int n = 1; n <= 6; ++n) {
    SCOPED_TRACE(n);
    const std::string expected = cases[n - 1].second;
    const Region field = Row(ConstantFields, ConstantFields.row + n - 1);
    // the label between the box's left wall and the field, the field, the right wall
    EXPECT_EQ(RegionText(vc, Columns(field, ConstantBox.column + 1, field.column - 1)),
              "<Ctrl+F" + std::to_string(n) + "> =");
    EXPECT_EQ(RegionText(vc, field), expected + std::string(12 - expected.size(), ' '));
    EXPECT_EQ(vc.At(field.row, ConstantBox.LastColumn()).ch, 0xB3);
    const int last = field.column - 1 + static_cast<int>(expected.size());
    ExpectColours(Columns(field, field.column, last), 11, 1);
    ExpectColours(Columns(field, last + 1, ConstantBox.LastColumn()), 15, 1);
  }
}

TEST_F(MainScreenTest, MemoryValueInThePlainPrintingFormCutAtColumn77) {
  const std::pair<double, const char*> cases[] = {
      {0, " 0"},
      {-2.5, "-2.5"},
      {1234.5, " 1234.5"},
      {-12345678901234567.0, "-1.23456789012345"},
      {1.0 / 3.0, " .333333333333333"},
  };
  StartCalculator();
  for (const auto& [value, text] : cases) {
    SCOPED_TRACE(value);
    state.MemoryRegister = value;
    DrawMainScreen(state);
    EXPECT_EQ(RegionText(vc, MemoryLabel), "\xB3 M = ");
    EXPECT_EQ(RegionText(vc, MemoryValue), text + std::string(17 - std::string(text).size(), ' '));
    EXPECT_EQ(RegionText(vc, MemoryWall), "  \xB3");
    ExpectColours(MemoryValue, 0, 7);
    ExpectColours(MemoryWall, 15, 1);
    // nothing moved to the next row
    EXPECT_EQ(vc.At(Layout::MemoryBox.LastRow(), Layout::MemoryBox.column).ch, 0xD4);
    EXPECT_EQ(vc.At(Layout::MemoryBox.LastRow(), Layout::MemoryValue.column).ch, 0xCD);
  }
}

TEST_F(MainScreenTest, WriteMemoryBoxShowsTheValueWithoutLeadingBlank) {
  StartCalculator();
  const std::pair<double, const char*> cases[] = {
      {8.5, "8.5"},
      {-8.5, "-8.5"},
      {0, "0"},
      {12345678901234567.0, "1.234567890123457"},
      {-12345678901234567.0, "-1.23456789012345"},
  };
  for (const auto& [value, text] : cases) {
    SCOPED_TRACE(value);
    vc.SetColours(14, 2);
    state.MemoryRegister = value;
    WriteMemoryBox(state);
    EXPECT_EQ(RegionText(vc, MemoryValue), text + std::string(17 - std::string(text).size(), ' '));
    ExpectColours(MemoryValue, 0, 7);
    EXPECT_EQ(RegionText(vc, MemoryWall), "  \xB3");
    ExpectColours(MemoryWall, 15, 1);
    EXPECT_EQ(vc.Screen().Foreground(), 1);
    EXPECT_EQ(vc.Screen().Background(), 7);
  }
}

TEST_F(MainScreenTest, StatusBarTitleAndDisplayLine) {
  StartCalculator();
  EXPECT_EQ(TextAt(vc, Title, 13), "QUILLPAD  1.3");
  EXPECT_EQ(RegionText(vc, Columns(StatusBar, StatusBar.column, Title.column - 1)), std::string(33, ' '));
  EXPECT_EQ(RegionText(vc, DisplayLine), "             0.00    ");
}

TEST_F(MainScreenTest, FullRedrawShowsTheEndOfTheTapeWithoutMovingTheView) {
  StartCalculator();
  for (int i = 1; i <= 12; ++i) AddTapeLine(state, FullLayoutLine(std::to_string(i), "  +"));
  state.Tape.TapeViewLine = 3;
  state.Accumulator = -7;
  state.PendingOp = Operator::Subtract;
  DrawMainScreen(state);
  EXPECT_EQ(RegionRow(vc, TapeWindow, TapeWindow.height - 1), "            12.00  + ");
  EXPECT_EQ(RegionRow(vc, TapeWindow, 0), "             5.00  + ");
  EXPECT_EQ(RegionText(vc, DisplayLine), "            -7.00  - ");
  EXPECT_EQ(state.Tape.TapeViewLine, 3);
}

// Each drawing operation leaves the cursor hidden and the colours its
// callers rely on.
TEST_F(MainScreenTest, OperationsLeaveCursorAndColours) {
  struct Op {
    const char* name;
    void (*draw)(CalcState&);
    int fg, bg;
  };
  const Op ops[] = {
      {"DrawMainScreen", DrawMainScreen, 1, 7},     {"DrawCommandBar", DrawCommandBar, 1, 7},
      {"DrawRegisterBoxes", DrawRegisterBoxes, 11, 1}, {"DrawLegendBoxes", DrawLegendBoxes, 11, 1},
      {"DrawKeypad", DrawKeypad, 1, 7},             {"DrawDecimalPanel", DrawDecimalPanel, 1, 7},
  };
  for (const Op& op : ops) {
    SCOPED_TRACE(op.name);
    vc.MoveCursor(12, 40, true);
    vc.SetColours(14, 2);
    op.draw(state);
    EXPECT_EQ(vc.Screen().Foreground(), op.fg);
    EXPECT_EQ(vc.Screen().Background(), op.bg);
    if (op.draw == DrawMainScreen || op.draw == DrawCommandBar || op.draw == DrawKeypad) {
      EXPECT_FALSE(vc.Screen().Cursor().visible);
    }
    if (op.draw == DrawCommandBar) {
      EXPECT_EQ(vc.Screen().Cursor().row, Home.row);
      EXPECT_EQ(vc.Screen().Cursor().column, Home.column);
    }
  }
}

TEST_F(MainScreenTest, PartialRedrawsRestoreTheirAreas) {
  StartCalculator();
  const std::string whole = vc.ScreenText();
  // The printer box covers its cells in 0 on 0.
  vc.SetColours(0, 0);
  for (int row = PrinterBox.row; row <= PrinterBox.LastRow(); ++row) {
    vc.MoveCursor(row, PrinterBox.column);
    vc.WriteText(std::string(PrinterBox.width, ' '));
  }
  vc.MoveCursor(CommandBar.row, CommandBar.column);
  vc.WriteText("a dialogue hint");
  DrawLegendBoxes(state);
  DrawKeypad(state);
  EXPECT_EQ(vc.ScreenText(), whole);
  for (int row = PrinterBox.row; row <= PrinterBox.LastRow(); ++row) {
    // the gap column between the legend and the keypad keeps the box's blanks
    EXPECT_EQ(vc.At(row, Keypad.column - 1).bg, 0) << row;
    EXPECT_EQ(vc.At(row, LeftLegend.LastColumn()).bg, 1) << row;
    EXPECT_EQ(vc.At(row, Keypad.column).bg, 3) << row;
  }
}

}  // namespace
}  // namespace quillpad
