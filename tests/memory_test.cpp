// Tests of the memory register and the quick keys: store, recall, exchange,
// change sign, reciprocal, square, the power with its error cases, and pi,
// with their tape lines, the M box and the display line.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/Scenario.h"

namespace quillpad {
namespace {

using namespace scenario;

// The 17 columns of the M box.
std::string MemoryBox(const Scenario& sc) { return sc.vc.RowText(9).substr(60, 17); }

class QuickKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(QuickKeys, TapeAccumulatorAndDisplay) {
  const KeyCase& c = GetParam();
  Scenario sc;
  EXPECT_EQ(Tail(sc.Keys(c.keys), c.lastLines.size()), c.lastLines);
  EXPECT_EQ(sc.s.Accumulator, c.accumulator);
  EXPECT_EQ(sc.Display(), c.display);
}

INSTANTIATE_TEST_SUITE_P(
    Memory, QuickKeys,
    ::testing::Values(
        // M makes 3 the Accumulator, so Enter adds 3 to 3.
        KeyCase{"5 + 3 M Enter", {"3  M", BlankLine, "                6  =", BlankLine}, 6, "             6.00   |"},
        // From the display the value is right-aligned: a 20-character line.
        KeyCase{"5 + 3 Enter M", {"                8  =", BlankLine, "                8  M", BlankLine}, 8,
                "             8.00   |"},
        // A recalled entry refuses digits and goes to the tape with the next key.
        KeyCase{"7 M C R 5 +", {"----------------   C", "                7   |"}, 7, "             7.00  +"},
        KeyCase{"9 M C 4 Shift+F2", {"----------------   C", "                4  M", BlankLine}, 0,
                "                9   |"},
        KeyCase{"9 M C 4 Shift+F2 Shift+F2 +", {"                9  M", BlankLine, "                4   |"}, 4,
                "             4.00  +"}));

INSTANTIATE_TEST_SUITE_P(
    OneKeyFunctions, QuickKeys,
    ::testing::Values(
        KeyCase{"4 Shift+F4", {"4   |", " .25  =", BlankLine}, 0.25, "             0.25   |"},
        KeyCase{"3 Shift+F5", {"3 x²", " 9  =", BlankLine}, 9, "             9.00   |"},
        // The keys end the chain and drop the pending operator.
        KeyCase{"5 + 3 Shift+F5 + 1 Enter", {"                9   |", "1  +", "               10  =", BlankLine},
                10, "            10.00   |"},
        // Enter afterwards repeats the result, as after any result.
        KeyCase{"4 Shift+F4 Enter", {" .25  =", BlankLine, "              .25  =", BlankLine}, 0.25,
                "             0.25   |"},
        KeyCase{"3 Shift+F5 Enter", {" 9  =", BlankLine, "                9  =", BlankLine}, 9, "             9.00   |"},
        // The refused reciprocal leaves XRegister at the 1 of the divide key.
        KeyCase{"0 ÷ Shift+F4 Enter", {"                0   |", "                0  =", BlankLine}, 0,
                "             0.00   |"}));

INSTANTIATE_TEST_SUITE_P(
    Power, QuickKeys,
    ::testing::Values(
        KeyCase{"2 Shift+F6 10 Enter", {"2 xⁿ", "10  n", "             1024  =", BlankLine}, 1024,
                "          1024.00   |"},
        KeyCase{"F4 2 Shift+F6 3 Enter", {"-2 xⁿ", "3  n", "               -8  =", BlankLine}, -8,
                "            -8.00   |"},
        KeyCase{"0 Shift+F6 0 Enter", {"0 xⁿ", "0  n", "                1  =", BlankLine}, 1, "             1.00   |"},
        // A pending operator is dropped.
        KeyCase{"5 + 2 Shift+F6 3 Enter", {"2 xⁿ", "3  n", "                8  =", BlankLine}, 8,
                "             8.00   |"},
        // No real result: an error line in place of the reserved line.
        KeyCase{"F4 8 Shift+F6 .5 Enter", {"-8 xⁿ", ".5  n", "  * Error -xⁿ *    =", BlankLine}, 0,
                "             0.00   |"},
        // 0 to a negative power divides by zero.
        KeyCase{"0 Shift+F6 F4 1 Enter", {"0 xⁿ", "-1  n", "  * Error ÷ 0 *    =", BlankLine}, 0,
                "             0.00   |"},
        KeyCase{"1E20 Shift+F6 20 Enter", {"20  n", "", "  * Over Flow *    =", BlankLine}, 0,
                "             0.00   |"},
        // An operator key after the exponent completes the power first.
        KeyCase{"2 Shift+F6 10 +", {"2 xⁿ", "               10  n"}, 1024, "          1024.00  +"},
        KeyCase{"2 Shift+F6 10 + 5 Enter", {"               10  n", "5  +", "             1029  =", BlankLine}, 1029,
                "          1029.00   |"},
        KeyCase{"5 + 2 Shift+F6 3 x 2 Enter", {"                3  n", "2  x", "               16  =", BlankLine}, 16,
                "            16.00   |"},
        KeyCase{"F4 8 Shift+F6 .5 +", {"-8 xⁿ", "  * Error -xⁿ *    =", BlankLine}, 0, "             0.00   |"},
        KeyCase{"0 Shift+F6 F4 1 x", {"0 xⁿ", "  * Error ÷ 0 *    =", BlankLine}, 0, "             0.00   |"}));

INSTANTIATE_TEST_SUITE_P(
    Pi, QuickKeys,
    ::testing::Values(
        // The x key floors the Accumulator to 3.14159265 first.
        KeyCase{"Shift+F10 x 2 Enter", {"     3.1415926536   |", "2  x", "        6.2831853  =", BlankLine},
                6.2831853, "             6.28   |"}));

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
