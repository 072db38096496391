// Tests of the tape store: adding, replacing, clearing and trimming lines,
// and the classification of a line into text or number, value and mark.
#include <gtest/gtest.h>

#include <string>

#include "state/CalcState.h"
#include "tape/TapeLines.h"
#include "tape/TapeWindow.h"
#include "tests/support/VirtualConsole.h"
#include "tests/Scenario.h"
#include "widgets/Layout.h"

namespace quillpad {
namespace {

// Checks the tape as a store of lines numbered from 1: how adding, replacing, clearing and
// trimming change LineCount, the line texts and TapeViewLine, and how one line is split into value
// and mark. A fixture test starts with a fresh virtual console and a CalcState built on it, fills
// the tape through AddLines or AddTapeLine, runs the operation under test, and reads the result
// back through TapeLine, the raw slots or the console's cells. The classification and layout tests
// need no state, since they pass strings straight to the functions.
class TapeStoreTest : public ::testing::Test {
 protected:
  // n lines "L1", "L2", ... added to the tape.
  void AddLines(int n) {
    // The counter lives in the fixture, so a second call goes on where the first stopped:
    // AddLines(2) and then AddLines(1) add "L1", "L2" and "L3". A name therefore tells when a line
    // was added, even after older lines have dropped out.
    for (int i = 1; i <= n; ++i) AddTapeLine(state, "L" + std::to_string(++added));
  }

  int added = 0;

  // Declared before state, which is constructed from it and so must also be destroyed first.
  VirtualConsole vc;
  CalcState state{vc, vc.Services()};
};

TEST_F(TapeStoreTest, AddTapeLineAppendsWithoutMovingTheViewOrTheScreen) {
  state.Tape.TapeViewLine = 0;
  const std::string before = vc.ScreenText();
  AddTapeLine(state, "   5");
  AddTapeLine(state, "3  +");
  EXPECT_EQ(state.Tape.LineCount, 2);
  EXPECT_EQ(TapeLine(state, 1), "   5");
  EXPECT_EQ(TapeLine(state, 2), "3  +");
  EXPECT_EQ(state.Tape.TapeViewLine, 0);
  EXPECT_EQ(vc.ScreenText(), before);
}

// The store has 195 slots. The next line pushes "L1" out and the others move down one index, so
// "L195" goes from 195 to 194, and the view has to follow it there.
TEST_F(TapeStoreTest, AddTapeLineOnAFullStoreDropsTheOldestLine) {
  AddLines(TapeStore::Slots);
  state.Tape.TapeViewLine = TapeStore::Slots;
  AddTapeLine(state, "newest");
  EXPECT_EQ(state.Tape.LineCount, TapeStore::Slots);
  EXPECT_EQ(TapeLine(state, 1), "L2");
  EXPECT_EQ(TapeLine(state, TapeStore::Slots - 1), "L195");
  EXPECT_EQ(TapeLine(state, TapeStore::Slots), "newest");
  EXPECT_EQ(state.Tape.TapeViewLine, TapeStore::Slots - 1);  // still shows "L195"
}

TEST_F(TapeStoreTest, TapeLineOutsideTheTapeIsEmpty) {
  AddLines(2);
  // LineCount stays 2 although slot 3 now holds text, so the empty result for index 3 comes from
  // the bounds check and not from an empty slot.
  state.Tape.Lines[3] = "stale";  // a slot above LineCount is not part of the tape
  EXPECT_EQ(TapeLine(state, 0), "");
  EXPECT_EQ(TapeLine(state, 3), "");
  EXPECT_EQ(TapeLine(state, -1), "");
  EXPECT_EQ(TapeLine(state, 2), "L2");
}

TEST_F(TapeStoreTest, AddBlankLineMovesTheViewToTheEndAndRedraws) {
  AddLines(2);
  AddTapeLine(state, "3  +");
  state.Tape.TapeViewLine = 1;
  state.EntryLength = 4;
  AddBlankLine(state);
  EXPECT_EQ(state.Tape.LineCount, 4);
  EXPECT_EQ(TapeLine(state, 4), std::string(20, ' '));
  EXPECT_EQ(state.Tape.TapeViewLine, 4);
  EXPECT_EQ(scenario::RegionRow(vc, Layout::TapeWindow, 6), "             3.00  + ");
  EXPECT_EQ(scenario::RegionRow(vc, Layout::TapeWindow, 7), std::string(21, ' '));
  EXPECT_EQ(scenario::RegionText(vc, Layout::DisplayEntry), "             0.00   ");
  EXPECT_EQ(state.EntryLength, 0);
}

TEST_F(TapeStoreTest, ReplaceLastLineKeepsTheCount) {
  AddLines(2);
  ReplaceLastLine(state, "  * Over Flow *    =");
  EXPECT_EQ(state.Tape.LineCount, 2);
  EXPECT_EQ(TapeLine(state, 2), "  * Over Flow *    =");
  EXPECT_EQ(TapeLine(state, 1), "L1");
}

TEST_F(TapeStoreTest, ReplaceLastLineOnAnEmptyTapeAddsTheLine) {
  ReplaceLastLine(state, "  * Over Flow *    =");
  EXPECT_EQ(state.Tape.LineCount, 1);
  EXPECT_EQ(TapeLine(state, 1), "  * Over Flow *    =");
}

TEST_F(TapeStoreTest, ClearTapeEmptiesTheStoreBlanksTheWindowAndDrawsTheGauge) {
  AddLines(40);
  state.Tape.TapeViewLine = 40;
  // Every cell gets a letter in other colours first, so a cell that ClearTape writes can be told
  // from one it leaves alone.
  vc.SetColours(14, 2);
  const Layout::Region& screen = Layout::Screen;
  for (int row = screen.row; row <= screen.LastRow(); ++row) {
    vc.MoveCursor(row, screen.column);
    vc.WriteText(std::string(static_cast<std::size_t>(screen.width), 'x'));
  }
  vc.SetColours(1, 7);
  ClearTape(state);

  EXPECT_EQ(state.Tape.LineCount, 0);
  EXPECT_EQ(state.Tape.TapeViewLine, 0);
  EXPECT_EQ(TapeLine(state, 1), "");
  const Layout::Region& window = Layout::TapeWindow;
  const Layout::Region& gauge = Layout::TapeGauge;
  for (int row = window.row; row <= window.LastRow(); ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(scenario::RegionText(vc, window.Rows(row, row)), std::string(21, ' '));
    EXPECT_EQ(vc.At(row, window.column).fg, 1);
    EXPECT_EQ(vc.At(row, window.LastColumn()).bg, 7);
    // The mark stands on the gauge's top row, 0xB0 + 1 = 0xB1, and the other gauge rows hold 0xB0.
    // Window rows beyond the gauge keep their 'x'.
    EXPECT_EQ(vc.At(row, Layout::TapeGaugeRightColumn).ch,
              row >= gauge.row && row <= gauge.LastRow() ? 0xB0 + (row == gauge.row) : 'x');
  }
  EXPECT_EQ(vc.At(gauge.row, gauge.column - 1).ch, 0xBA);  // the wall beside the gauge
  // The display line and the rest of the screen are not touched.
  EXPECT_EQ(scenario::ScreenRow(vc, Layout::DisplayLine), std::string(static_cast<std::size_t>(screen.width), 'x'));
  EXPECT_EQ(vc.At(window.row, gauge.column).ch, 'x');
  // The colours are those the key was handled in.
  EXPECT_EQ(vc.Screen().Foreground(), 1);
  EXPECT_EQ(vc.Screen().Background(), 7);

  AddTapeLine(state, "first");
  EXPECT_EQ(state.Tape.LineCount, 1);
  EXPECT_EQ(TapeLine(state, 1), "first");
}

TEST_F(TapeStoreTest, TrimTapeKeepsTheNewest179) {
  AddLines(182);
  state.Tape.TapeViewLine = 182;
  TrimTape(state);
  EXPECT_EQ(state.Tape.LineCount, TapeKeptLines);
  EXPECT_EQ(state.Tape.TapeViewLine, TapeKeptLines);
  EXPECT_EQ(TapeLine(state, 1), "L4");
  EXPECT_EQ(TapeLine(state, 179), "L182");
  // Read from the slots directly, because TapeLine returns "" above LineCount whatever a slot
  // holds.
  for (int slot = 180; slot <= 182; ++slot) EXPECT_EQ(state.Tape.Lines[slot], "") << slot;
}

TEST_F(TapeStoreTest, TrimTapeLeavesATapeOf179Alone) {
  AddLines(179);
  state.Tape.TapeViewLine = 12;
  TrimTape(state);
  EXPECT_EQ(state.Tape.LineCount, 179);
  EXPECT_EQ(state.Tape.TapeViewLine, 12);
  EXPECT_EQ(TapeLine(state, 1), "L1");
}

// After 200 adds the store holds "L6" to "L200". Keeping the newest 179 makes the first one 200 -
// 179 + 1 = 22.
TEST_F(TapeStoreTest, TrimTapeAfterAFullStore) {
  AddLines(TapeStore::Slots + 5);  // five dropped on the way in
  TrimTape(state);
  EXPECT_EQ(state.Tape.LineCount, 179);
  EXPECT_EQ(TapeLine(state, 1), "L22");
  EXPECT_EQ(TapeLine(state, 179), "L200");
}

// The three results are independent: a text line can still have a value, and the mark is the last
// three characters, or the whole line when it is shorter.
struct LineCase {
  std::string line;
  bool text;
  double value;
  std::string mark;
};

class LineClassificationTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineClassificationTest, TextOrNumberValueAndMark) {
  const LineCase& c = GetParam();
  EXPECT_EQ(IsTextLine(c.line), c.text);
  EXPECT_EQ(LineValue(c.line), c.value);
  EXPECT_EQ(LineMark(c.line), c.mark);
}

// Column 17 matters here: 16 digits and "  \xFB" leave a blank there and read as text, while 17
// digits and "  =" put a digit there and read as a number. Text can also be shorter, as "** Linear
// Fit **" with 16 characters.
INSTANTIATE_TEST_SUITE_P(
    Lines, LineClassificationTest,
    ::testing::Values(
        LineCase{"12.5sin", false, 12.5, "sin"},
        LineCase{"** Linear Fit **", true, 0, " **"},
        LineCase{"----------------   C", true, 0, "  C"},
        LineCase{" 1.5D+20  =", false, 1.5e20, "  ="},
        LineCase{std::string(16, ' ') + "8  =", false, 8, "  ="},
        LineCase{"5  +", false, 5, "  +"},
        LineCase{"-2.5  \xF6", false, -2.5, "  \xF6"},
        // A 14-character entry with the blank mark: the 17th character is a blank.
        LineCase{"12345678901234   ", true, 12345678901234.0, "   "},
        // A 15-character entry with the square-root mark.
        LineCase{"123456789012345  \xFB", true, 123456789012345.0, "  \xFB"},
        LineCase{"1234567890123456  \xFB", true, 1234567890123456.0, "  \xFB"},
        LineCase{"12345678901234567  =", false, 12345678901234567.0, "  ="},
        LineCase{"  * Over Flow *    =", true, 0, "  ="},
        LineCase{"  * Error \xF6 0 *    =", true, 0, "  ="},
        LineCase{std::string(20, ' '), true, 0, "   "},
        LineCase{"", false, 0, ""},
        LineCase{"=", false, 0, "="},
        // Absurd values from a damaged CALC.DAT read as 0 instead of failing.
        LineCase{"              1D999  =", false, 0, "  ="},
        LineCase{"-1D999  =", false, 0, "  ="}));

// The value text is fitted to 17 columns and the mark is appended as given. Too long a text loses
// characters on the left: 18 digits starting "123" come out starting "23".
TEST(LineLayoutTest, FullLayoutRightAlignsTheValueText) {
  EXPECT_EQ(FullLayoutLine(" 8", "  ="), std::string(16, ' ') + "8  =");
  EXPECT_EQ(FullLayoutLine("12345678901234567", "  +"), "12345678901234567  +");
  EXPECT_EQ(FullLayoutLine("123456789012345678", "  +"), "23456789012345678  +");
  EXPECT_EQ(FullLayoutLine("", ""), std::string(17, ' '));
  EXPECT_EQ(RightAligned17("12.5"), "             12.5");
  EXPECT_EQ(RightAligned17("123456789012345678"), "23456789012345678");
  EXPECT_EQ(RightAligned17(""), std::string(17, ' '));
}

}  // namespace
}  // namespace quillpad
