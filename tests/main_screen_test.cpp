// Tests of the main screen: the whole screen after the real start-up (an
// empty CALC.DAT at C:\CALC\) against its golden picture, the colours of
// every zone and key, and the value fields of the constant box and the M box.
#include <gtest/gtest.h>

#include <string>

#include "ScreenGolden.h"
#include "screen/MainScreen.h"
#include "shell/StartUp.h"
#include "state/CalcState.h"
#include "tape/TapeStore.h"
#include "terminal/VirtualConsole.h"
#include "widgets/Layout.h"

namespace quillpad {
namespace {

class MainScreenTest : public ::testing::Test {
 protected:
  MainScreenTest() { vc.AddFile("C:\\CALC\\CALC.DAT", ""); }
  // The calculator's own start-up up to the first key.
  void StartCalculator() { PrepareCalculator(state); }

  // Columns first..last of a row.
  std::string Text(int row, int first, int last) const {
    return vc.RowText(row).substr(first - 1, last - first + 1);
  }

  // Fails for each cell of the rectangle not in fg on bg.
  void ExpectColours(int top, int bottom, int left, int right, int fg, int bg) const {
    for (int row = top; row <= bottom; ++row) {
      for (int column = left; column <= right; ++column) {
        const Cell& cell = vc.At(row, column);
        EXPECT_TRUE(cell.fg == fg && cell.bg == bg)
            << "(" << row << "," << column << ") is " << int(cell.fg) << " on " << int(cell.bg)
            << ", expected " << fg << " on " << bg;
      }
    }
  }

  VirtualConsole vc;
  CalcState state{vc};
};

TEST_F(MainScreenTest, StartUpScreenMatchesTheGoldenPicture) {
  StartCalculator();
  EXPECT_TRUE(golden::MatchesGolden(vc.Screen(), QUILLPAD_SOURCE_DIR "/tests/golden/main_screen.txt"));
}

TEST_F(MainScreenTest, EveryZoneHasItsColours) {
  StartCalculator();
  ExpectColours(1, 1, 1, 80, 1, 7);      // command bar
  ExpectColours(3, 3, 1, 25, 15, 1);     // constant box frame
  ExpectColours(4, 9, 1, 12, 15, 1);     // constant labels
  ExpectColours(4, 9, 13, 13, 11, 1);    // constant values ("0")
  ExpectColours(4, 9, 14, 25, 15, 1);
  ExpectColours(10, 10, 1, 25, 15, 1);
  ExpectColours(3, 3, 27, 53, 1, 3);     // keypad frame
  ExpectColours(4, 11, 30, 50, 1, 7);    // tape window
  ExpectColours(5, 10, 27, 28, 1, 3);    // gauge walls
  ExpectColours(5, 10, 52, 53, 1, 3);
  ExpectColours(5, 10, 29, 29, 3, 0);    // gauge cells
  ExpectColours(5, 10, 51, 51, 3, 0);
  ExpectColours(4, 4, 29, 29, 7, 0);     // arrows
  ExpectColours(11, 11, 51, 51, 7, 0);
  ExpectColours(12, 12, 27, 53, 1, 3);
  ExpectColours(13, 13, 27, 29, 1, 3);
  ExpectColours(13, 13, 30, 50, 1, 7);   // display line
  ExpectColours(13, 13, 51, 53, 1, 3);
  ExpectColours(14, 14, 27, 53, 1, 3);
  ExpectColours(16, 16, 27, 53, 1, 3);
  ExpectColours(18, 18, 27, 53, 1, 3);
  ExpectColours(20, 20, 27, 53, 1, 3);
  ExpectColours(22, 23, 27, 53, 1, 3);
  ExpectColours(3, 3, 55, 80, 7, 1);     // decimal panel
  ExpectColours(4, 4, 55, 64, 7, 1);
  ExpectColours(4, 4, 65, 71, 0, 7);     // decimal sample
  ExpectColours(4, 4, 72, 80, 7, 1);
  ExpectColours(5, 6, 55, 80, 7, 1);
  ExpectColours(8, 8, 55, 80, 15, 1);    // M box
  ExpectColours(9, 9, 55, 60, 15, 1);
  ExpectColours(9, 9, 61, 77, 0, 7);     // M value
  ExpectColours(9, 9, 78, 80, 15, 1);
  ExpectColours(10, 10, 55, 80, 15, 1);
  ExpectColours(12, 23, 1, 25, 7, 1);    // legends
  ExpectColours(12, 23, 55, 80, 7, 1);
  ExpectColours(25, 25, 1, 80, 15, 4);   // status bar
  // What the main screen never writes stays black.
  ExpectColours(2, 2, 1, 80, 1, 0);
  ExpectColours(24, 24, 1, 80, 1, 0);
  ExpectColours(3, 23, 26, 26, 1, 0);
  ExpectColours(3, 23, 54, 54, 1, 0);
  ExpectColours(11, 11, 1, 26, 1, 0);
  ExpectColours(11, 11, 54, 80, 1, 0);
  ExpectColours(7, 7, 55, 80, 1, 0);
}

TEST_F(MainScreenTest, KeypadKeysHaveTheirColours) {
  StartCalculator();
  struct KeyCell {
    int row, column, fg;
    std::string text;
  };
  const KeyCell keys[] = {
      {15, 31, 8, " C "}, {15, 35, 0, " 7 "}, {15, 39, 0, " 8 "}, {15, 43, 0, " 9 "},
      {15, 47, 4, " X "}, {17, 31, 8, " M "}, {17, 35, 0, " 4 "}, {17, 39, 0, " 5 "},
      {17, 43, 0, " 6 "}, {17, 47, 1, " "},   {17, 48, 4, "\xF6 "}, {19, 31, 8, " R "},
      {19, 35, 0, " 1 "}, {19, 39, 0, " 2 "}, {19, 43, 0, " 3 "}, {19, 47, 4, " - "},
      {21, 31, 4, " = "}, {21, 35, 0, "   0   "}, {21, 43, 0, " . "}, {21, 47, 4, " + "},
  };
  for (const KeyCell& key : keys) {
    SCOPED_TRACE(key.text);
    const int last = key.column + static_cast<int>(key.text.size()) - 1;
    EXPECT_EQ(Text(key.row, key.column, last), key.text);
    ExpectColours(key.row, key.row, key.column, last, key.fg, 3);
  }
  for (int row : {15, 17, 19, 21}) {
    SCOPED_TRACE(row);
    for (int column : {28, 30, 34, 42, 46, 50, 52}) {
      EXPECT_EQ(vc.At(row, column).ch, 0xBA) << column;
      ExpectColours(row, row, column, column, 1, 3);
    }
    EXPECT_EQ(vc.At(row, 38).ch, row == 21 ? '0' : 0xBA);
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
    EXPECT_EQ(Text(n + 3, 2, 12), "<Ctrl+F" + std::to_string(n) + "> =");
    EXPECT_EQ(Text(n + 3, 13, 24), expected + std::string(12 - expected.size(), ' '));
    EXPECT_EQ(vc.At(n + 3, 25).ch, 0xB3);
    const int last = 12 + static_cast<int>(expected.size());
    ExpectColours(n + 3, n + 3, 13, last, 11, 1);
    ExpectColours(n + 3, n + 3, last + 1, 25, 15, 1);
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
    EXPECT_EQ(Text(9, 55, 60), "\xB3 M = ");
    EXPECT_EQ(Text(9, 61, 77), text + std::string(17 - std::string(text).size(), ' '));
    EXPECT_EQ(Text(9, 78, 80), "  \xB3");
    ExpectColours(9, 9, 61, 77, 0, 7);
    ExpectColours(9, 9, 78, 80, 15, 1);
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
    EXPECT_EQ(Text(9, 61, 77), text + std::string(17 - std::string(text).size(), ' '));
    ExpectColours(9, 9, 61, 77, 0, 7);
    EXPECT_EQ(Text(9, 78, 80), "  \xB3");
    ExpectColours(9, 9, 78, 80, 15, 1);
    EXPECT_EQ(vc.Screen().Foreground(), 1);
    EXPECT_EQ(vc.Screen().Background(), 7);
  }
}

TEST_F(MainScreenTest, StatusBarTitleAndDisplayLine) {
  StartCalculator();
  EXPECT_EQ(Text(25, 34, 46), "QUILLPAD  1.3");
  EXPECT_EQ(Text(25, 1, 33), std::string(33, ' '));
  EXPECT_EQ(Text(13, 30, 50), "             0.00    ");
}

TEST_F(MainScreenTest, FullRedrawShowsTheEndOfTheTapeWithoutMovingTheView) {
  StartCalculator();
  for (int i = 1; i <= 12; ++i) AddTapeLine(state, FullLayoutLine(std::to_string(i), "  +"));
  state.Tape.TapeViewLine = 3;
  state.Accumulator = -7;
  state.PendingOp = Operator::Subtract;
  DrawMainScreen(state);
  EXPECT_EQ(Text(11, 30, 50), "            12.00  + ");
  EXPECT_EQ(Text(4, 30, 50), "             5.00  + ");
  EXPECT_EQ(Text(13, 30, 50), "            -7.00  - ");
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
      EXPECT_EQ(vc.Screen().Cursor().row, 1);
      EXPECT_EQ(vc.Screen().Cursor().column, 1);
    }
  }
}

TEST_F(MainScreenTest, PartialRedrawsRestoreTheirAreas) {
  StartCalculator();
  const std::string whole = vc.ScreenText();
  // The printer box covers rows 18-23, columns 23-56 in 0 on 0.
  vc.SetColours(0, 0);
  for (int row = 18; row <= 23; ++row) {
    vc.MoveCursor(row, 23);
    vc.WriteText(std::string(34, ' '));
  }
  vc.MoveCursor(1, 1);
  vc.WriteText("a dialogue hint");
  DrawLegendBoxes(state);
  DrawKeypad(state);
  EXPECT_EQ(vc.ScreenText(), whole);
  for (int row = 18; row <= 23; ++row) {
    EXPECT_EQ(vc.At(row, 26).bg, 0) << row;  // the gap columns keep the box's blanks
    EXPECT_EQ(vc.At(row, 25).bg, 1) << row;
    EXPECT_EQ(vc.At(row, 27).bg, 3) << row;
  }
}

}  // namespace
}  // namespace quillpad
