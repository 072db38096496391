// Tests of the memory register and the quick keys: store, recall, exchange,
// change sign, reciprocal, square, the power with its error cases, and pi,
// with their tape lines, the M box and the display line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/Scenario.h"
#include "widgets/Layout.h"

namespace quillpad {
namespace {

using namespace scenario;

// The 17 columns of the M box.
std::string MemoryBox(const Scenario& sc) { return RegionText(sc.vc, Layout::MemoryValue); }

TEST(Memory, StoreWritesTheMemoryBox) {
  Scenario sc;
  sc.Keys("5 + 3 Enter M");
  EXPECT_EQ(sc.s.MemoryRegister, 8);
  EXPECT_EQ(MemoryBox(sc), "8                ");
  sc.Keys("F4 2.5 M");
  EXPECT_EQ(MemoryBox(sc), "-2.5             ");
}

TEST(Memory, RecallShowsTheValueRightAlignedAndRefusesDigits) {
  Scenario sc;
  sc.Keys("7 M C R");
  EXPECT_EQ(sc.Display(), "                7   |");
  EXPECT_EQ(sc.s.EntryLength, 17);
  sc.Keys("5");
  EXPECT_EQ(sc.s.EntryLength, 17);
  EXPECT_EQ(sc.s.XRegister, 7);
}

TEST(Memory, ExchangeTwiceRestoresBoth) {
  Scenario sc;
  sc.Keys("9 M C 4 Shift+F2");
  EXPECT_EQ(sc.s.MemoryRegister, 4);
  EXPECT_EQ(sc.s.XRegister, 9);
  EXPECT_EQ(MemoryBox(sc), "4                ");
  sc.Keys("Shift+F2");
  EXPECT_EQ(sc.s.MemoryRegister, 9);
  EXPECT_EQ(sc.s.XRegister, 4);
  // The value counts as typed: digits extend it.
  sc.Keys("5");
  EXPECT_EQ(sc.s.XRegister, 45);
}

TEST(ChangeSign, StartsNegatesAndRestoresTheEntry) {
  Scenario sc;
  sc.Keys("F4");
  EXPECT_EQ(sc.Display(), "                -   |");
  sc.Keys("5");
  EXPECT_EQ(sc.s.XRegister, -5);
  sc.Keys("F4");
  EXPECT_EQ(sc.s.XRegister, 5);
  EXPECT_EQ(sc.Display(), "                5   |");
  sc.Keys("F4");
  EXPECT_EQ(sc.Display(), "               -5   |");
}

// A recalled, right-aligned entry takes its "-" just before its digits: it
// keeps 17 characters, and the sign reaches the tape.
TEST(ChangeSign, RecalledEntryKeepsItsSignOnTheTape) {
  Scenario sc;
  sc.Keys("3.5 M C R F4");
  EXPECT_EQ(sc.s.XRegister, -3.5);
  EXPECT_EQ(sc.s.EntryLength, 17);
  EXPECT_EQ(sc.Display(), "             -3.5   |");
  EXPECT_EQ(Tail(sc.Keys("+"), 1), (Lines{"             -3.5   |"}));
  EXPECT_EQ(sc.s.Accumulator, -3.5);

  sc.Keys("R F4 F4");
  EXPECT_EQ(sc.s.XRegister, 3.5);
  EXPECT_EQ(sc.Display(), "              3.5  +");

  // A recalled negative value turns positive (not into "--3.5", which reads as 0).
  sc.Keys("C F4 2 M C R F4");
  EXPECT_EQ(sc.s.XRegister, 2);
  EXPECT_EQ(sc.s.EntryLength, 17);
}

// A shorter entry with a leading blank (the value an exchange leaves) takes
// the "-" in front; the blank between sign and digits does not count.
TEST(ChangeSign, ExchangedEntryTakesTheSignInFront) {
  Scenario sc;
  sc.Keys("5 M 7 Shift+F2 F4");
  EXPECT_EQ(sc.s.EntryBuffer, "- 5");
  EXPECT_EQ(sc.s.XRegister, -5);
  EXPECT_EQ(sc.s.MemoryRegister, 7);
}

TEST(OneKeyFunctions, ReciprocalOfZeroBeepsAndChangesNothing) {
  Scenario sc;
  sc.Keys("0 Shift+F4");
  EXPECT_EQ(sc.vc.Beeps(), 1);
  EXPECT_EQ(sc.s.Tape.LineCount, 0);
  EXPECT_EQ(sc.s.EntryLength, 1);
}

// Outside a chain an overflow shows nothing and keeps the previous value.
TEST(OneKeyFunctions, SquareBeyondTheDoubleRangeChangesNothing) {
  Scenario sc;
  sc.Keys("9E99 x 9E99 Enter");
  const int lines = sc.s.Tape.LineCount;
  sc.Keys("Shift+F5");
  EXPECT_EQ(sc.s.Tape.LineCount, lines);
  EXPECT_EQ(sc.s.Accumulator, 8.1e199);
  EXPECT_EQ(sc.s.XRegister, 8.1e199);
}

TEST(Power, DisplayShowsTheBaseWithThePowerMark) {
  Scenario sc;
  sc.Keys("2 Shift+F6");
  EXPECT_EQ(sc.Display(), "             2.00  n");
  EXPECT_EQ(sc.s.PendingOp, Operator::Power);
  // Inside a chain the running value stays on the display.
  sc.Keys("C 5 + 2 Shift+F6");
  EXPECT_EQ(sc.Display(), "             5.00  n");
}

TEST(Pi, CountsAsTypedWithRoomForOneDigit) {
  Scenario sc;
  sc.Keys("Shift+F10");
  EXPECT_EQ(sc.s.XRegister, 3.1415926536);
  EXPECT_EQ(sc.s.EntryLength, 13);
  EXPECT_EQ(sc.Display(), "     3.1415926536   |");
  sc.Keys("5 6");
  EXPECT_EQ(sc.s.EntryBuffer, " 3.14159265365");
  EXPECT_EQ(sc.s.XRegister, 3.14159265);
}

}  // namespace
}  // namespace quillpad
