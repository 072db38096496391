// The figures tool's terminal model: byte sequences as QUILLPAD and tapecalc
// emit them under xterm-256color, and the grid they must give, whole and
// split across reads at every point.
#include "bench/figures/TerminalModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillpad::figures {
namespace {

struct ModelCase {
  // Printed on failure only; it takes no part in the comparison.
  const char* Name;
  std::string Bytes;
  // Rows past the end of this list are not compared, so an empty string at the end is a real check
  // that the row is blank.
  std::vector<std::string> Rows;  // expected text of rows 1, 2, ... (trailing blanks removed)
};

// Rows count from 0 here, and a row of blanks alone gives an empty string.
std::string Trimmed(const TerminalModel& model, int row) {
  std::string text = RowText(model, row);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

const std::vector<ModelCase>& Cases() {
  // In the first case "ab" takes columns 5 and 6 of row 2, "d" column 2 of row 3, and one up and
  // one right from there puts "e" in column 4 of row 2. The ESC D and ESC E literals are broken
  // after \x1b because D and E are hex digits and would join the escape.
  static const std::vector<ModelCase> cases = {
      {"cursor addressing and relative moves", "\x1b[2;5Hab\x1b[1;1Hc\x1b[3d\x1b[2Gd\x1b[A\x1b[Ce",
       {"c", "   eab", " d"}},
      {"erase in line, to the end and to the start", "abcdef\x1b[1;3H\x1b[K\r\nxyz\x1b[2;2H\x1b[1K",
       {"ab", "  z"}},
      {"erase in display below the cursor", "aaa\r\nbbb\r\nccc\x1b[2;2H\x1b[J", {"aaa", "b", ""}},
      {"erase characters and repeat", "abcdef\x1b[1;2H\x1b[2Xz\x1b[3b", {"azzzzf"}},
      {"insert and delete characters", "abcdef\x1b[1;2H\x1b[2@\x1b[1;6H\x1b[P", {"a  bcef"}},
      {"insert and delete lines inside the region", "1\r\n2\r\n3\r\n4\x1b[2;1H\x1b[L\x1b[4;1H\x1b[2M",
       {"1", "", "2", "", ""}},
      {"line feed at the bottom of a scrolling region scrolls only the region",
       "top\x1b[2;3r\x1b[2;1Hone\r\ntwo\r\nthree\x1b[r", {"top", "two", "three"}},
      {"reverse index at the top of the region scrolls it down", "a\r\nb\r\nc\x1b[1;2r\x1b[1;1H\x1bM\x1b[r",
       {"", "a", "c"}},
      {"index (ESC D) moves down, next line (ESC E) to the start", "ab\x1b" "Dc\x1b" "Ed", {"ab", "  c", "d"}},
      {"DEC line drawing through G0 and through shift out", "\x1b(0lqk\x1b(B x\x1b)0\x0eqx\x0f",
       {"┌─┐ x─│"}},
      {"UTF-8 glyphs of one to four bytes", "a\xc3\xb7\xe2\x95\x90\xf0\x9f\x98\x80", {"a÷═😀"}},
      {"the last column waits, then wraps", std::string(80, 'x') + "y", {std::string(80, 'x'), "y"}},
      {"a cursor move clears the waiting wrap", std::string(80, 'x') + "\x1b[1;80Hz",
       {std::string(79, 'x') + "z", ""}},
      {"writing the bottom right cell does not scroll", "top\x1b[25;80Hz", {"top"}},
      {"the alternate screen is blank and the main one comes back", "main\x1b[?1049halt\x1b[?1049l",
       {"main"}},
      {"sequences understood without effect leave the grid alone",
       "\x1b[?1h\x1b=\x1b[?25l\x1b[4 q\x1b[?1000h\x1b[22;0;0t\x1b]0;title\x07ok\x1b[?12l\x1b[?25h", {"ok"}},
  };
  return cases;
}

TEST(TerminalModelTest, SequencesGiveTheirGridWholeAndSplitAtEveryByte) {
  for (const ModelCase& c : Cases()) {
    // Splits 0 and size() feed everything in one piece beside an empty one. Those between cut
    // inside escape sequences and UTF-8 characters, so a half-read one must survive in the model
    // until the next Feed.
    for (std::size_t split = 0; split <= c.Bytes.size(); ++split) {
      TerminalModel model;
      Feed(model, c.Bytes.substr(0, split));
      Feed(model, c.Bytes.substr(split));
      for (std::size_t row = 0; row < c.Rows.size(); ++row) {
        EXPECT_EQ(Trimmed(model, static_cast<int>(row)), c.Rows[row])
            << c.Name << ", row " << row + 1 << ", split after byte " << split;
      }
      // A sequence that was not recognised can still leave the right text, so the rows alone would
      // not show it.
      EXPECT_TRUE(model.Unknown.empty()) << c.Name << ": " << UnknownSummary(model);
    }
  }
}

TEST(TerminalModelTest, ColoursAndAttributesAsNcursesSendsThem) {
  TerminalModel model;
  // setaf/setab of xterm-256color: 3x/4x below 8, 9x/10x below 16, then 38;5.
  Feed(model, "\x1b[0;1;5m\x1b[34m\x1b[47mA\x1b(B\x1b[m\x1b[97m\x1b[101mB\x1b[38;5;200;48;5;17mC\x1b[39;49;7mD");
  const Grid& grid = Visible(model);
  EXPECT_EQ(grid[0], (Cell{U'A', 4, 7, AttrBold | AttrBlink}));
  EXPECT_EQ(grid[1], (Cell{U'B', 15, 9, 0}));
  EXPECT_EQ(grid[2], (Cell{U'C', 200, 17, 0}));
  // Reverse stays an attribute; the two colours are not swapped in the cell.
  EXPECT_EQ(grid[3], (Cell{U'D', DefaultColour, DefaultColour, AttrReverse}));
}

TEST(TerminalModelTest, ErasingFillsWithTheCurrentBackground) {
  TerminalModel model;
  Feed(model, "\x1b[44m\x1b[2J\x1b[41m\x1b[1;5H\x1b[K\x1b[2;1H\x1b[L");
  const Grid& grid = Visible(model);
  EXPECT_EQ(grid[0].Bg, 4);           // cleared with the whole screen
  EXPECT_EQ(grid[4].Bg, 1);           // erased to the end of the line
  // Cells lie row after row, so this is the first cell of row 2. The insertion pushes the old row
  // 2 down to row 3, where it keeps its 4.
  EXPECT_EQ(grid[ModelCols].Bg, 1);   // the inserted line
  EXPECT_EQ(grid[2 * ModelCols].Bg, 4);
}

TEST(TerminalModelTest, UnknownSequencesAreCountedAndLeaveTheGridAlone) {
  TerminalModel model;
  Feed(model, "a\x1b[4h\x1b[?9999h\x1b[?9999h\x1b#8b");
  // The 8 of ESC # 8 belongs to the sequence and must not be printed.
  EXPECT_EQ(Trimmed(model, 0), "ab");
  EXPECT_EQ(model.Unknown.at("ESC[4h"), 1);
  EXPECT_EQ(model.Unknown.at("ESC[?9999h"), 2);
  EXPECT_EQ(model.Unknown.at("ESC#8"), 1);
}

TEST(TerminalModelTest, ComparisonsLeaveOutMaskedCellsAndInvisibleForegrounds) {
  TerminalModel a, b;
  // The first blank differs in foreground alone, which cannot be seen; reversed, the second shows
  // that foreground as its fill.
  Feed(a, "\x1b[25;68H12:00:01 pm\x1b[1;1H\x1b[34m \x1b[7m ");
  Feed(b, "\x1b[25;68H12:00:02 pm\x1b[1;1H\x1b[31m \x1b[7m ");
  CellMask mask = NoMask();
  EXPECT_EQ(CountDifferentCells(a, b, mask), 2);  // a second of the clock, a reversed blank
  // Counted from 0: the differing digit of the clock is in row 24, column 74, inside the masked
  // stretch.
  IgnoreCells(mask, 24, 66, 79);
  EXPECT_EQ(CountDifferentCells(a, b, mask), 1);
  EXPECT_FALSE(SameScreen(a, b, mask));
}

}  // namespace
}  // namespace quillpad::figures
