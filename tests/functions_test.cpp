// Tests of the scientific function keys: their three tape lines, the display,
// the quadrant rule with PiValue, the refused operands, and what a function
// key does to the chain.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/Entry.h"
#include "tests/Scenario.h"

namespace quillpad {
namespace {

using namespace scenario;

struct FunctionCase {
  const char* keys;
  Lines lastLines;
  const char* display;
};

void PrintTo(const FunctionCase& c, std::ostream* os) { *os << '"' << c.keys << '"'; }

class FunctionKeys : public ::testing::TestWithParam<FunctionCase> {};

TEST_P(FunctionKeys, OperandLineResultLineAndBlankLine) {
  const FunctionCase& c = GetParam();
  Scenario sc;
  EXPECT_EQ(Tail(sc.Keys(c.keys), c.lastLines.size()), c.lastLines);
  EXPECT_EQ(sc.Display(), c.display);
  // The state of a finished result; the redraw has rounded the Accumulator.
  EXPECT_EQ(sc.s.Accumulator, RoundToEightPlaces(sc.s.XRegister));
  EXPECT_EQ(sc.s.EntryLength, 0);
  EXPECT_EQ(sc.s.PendingOp, Operator::None);
  EXPECT_EQ(sc.s.Operand, 0);
}

INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, FunctionKeys,
    ::testing::Values(
        FunctionCase{"16 F5", {"16  √", " 4  =", BlankLine}, "             4.00   |"},
        FunctionCase{"30 F6", {"30sin", " .5  =", BlankLine}, "             0.50   |"},
        FunctionCase{"210 F6", {"210sin", "-.5  =", BlankLine}, "            -0.50   |"},
        // 180 is folded onto 0: exactly 0, not a tiny value.
        FunctionCase{"180 F6", {"180sin", " 0  =", BlankLine}, "             0.00   |"},
        // 360 is not reduced and keeps the error of PiValue.
        FunctionCase{"360 F6", {"360sin", " 2.0414536047D-11  =", BlankLine}, "    2.041454D-011   |"},
        FunctionCase{"60 F7", {"60cos", " .499999999997054  =", BlankLine}, "             0.50   |"},
        FunctionCase{"90 F7", {"90cos", " 5.1036340118D-12  =", BlankLine}, "    5.103634D-012   |"},
        FunctionCase{"180 F7", {"180cos", "-1  =", BlankLine}, "            -1.00   |"},
        FunctionCase{"45 F8", {"45tan", " 1.0000000000051  =", BlankLine}, "             1.00   |"},
        FunctionCase{"1000 F9", {"1000log", " 3  =", BlankLine}, "             3.00   |"},
        FunctionCase{"1000 F10", {"1000 ln", " 6.90775527898214  =", BlankLine}, "             6.91   |"}));

INSTANTIATE_TEST_SUITE_P(
    Operands, FunctionKeys,
    ::testing::Values(
        // A pending operator is dropped.
        FunctionCase{"5 + 30 F6", {"                5   |", "30sin", " .5  =", BlankLine}, "             0.50   |"},
        // With an empty entry the key takes the value shown, as its number text.
        FunctionCase{"30 F6 F6", {" .5sin", " .00872654  =", BlankLine}, "             0.01   |"},
        FunctionCase{"2 + 2 Enter F5", {"                4  =", BlankLine, " 4  √", " 2  =", BlankLine},
                     "             2.00   |"}));

// Keys whose last key is refused: nothing at all changes, not even XRegister.
struct RefusedCase {
  const char* before;
  const char* refused;
  int beeps;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << '"' << c.before << ' ' << c.refused << '"'; }

class RefusedKeys : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedKeys, ChangeNothing) {
  const RefusedCase& c = GetParam();
  Scenario sc;
  sc.Keys(c.before);
  const CalcState before = sc.s;
  const std::string screen = sc.vc.ScreenText();
  sc.Keys(c.refused);
  EXPECT_EQ(sc.vc.Beeps(), c.beeps);
  EXPECT_EQ(sc.vc.ScreenText(), screen);
  EXPECT_EQ(sc.s.Tape.LineCount, before.Tape.LineCount);
  EXPECT_EQ(sc.s.XRegister, before.XRegister);
  EXPECT_EQ(sc.s.Accumulator, before.Accumulator);
  EXPECT_EQ(sc.s.EntryLength, before.EntryLength);
  EXPECT_EQ(sc.s.EntryBuffer, before.EntryBuffer);
  EXPECT_EQ(sc.s.PendingOp, before.PendingOp);
  EXPECT_EQ(sc.s.ChainLength, before.ChainLength);
}

INSTANTIATE_TEST_SUITE_P(Domains, RefusedKeys,
                         ::testing::Values(RefusedCase{"F4 4", "F5", 1}, RefusedCase{"90", "F8", 0},
                                           RefusedCase{"270", "F8", 0}, RefusedCase{"0", "F9", 0},
                                           RefusedCase{"0", "F10", 0}, RefusedCase{"F4 2", "F10", 0},
                                           // Refused operands taken from the display.
                                           RefusedCase{"F4 4 x", "F5", 1}, RefusedCase{"5 x 0 Enter +", "F9", 0},
                                           RefusedCase{"F4 3 x", "F10", 0}));

TEST(FunctionKeys, RefusedSquareRootDoesNotReachTheNextEnter) {
  Scenario sc;
  // The x key left XRegister at 1, and the refused key keeps it there.
  EXPECT_EQ(Tail(sc.Keys("F4 4 x F5 Enter"), 2), (Lines{"               -4  =", BlankLine}));
}

TEST(FunctionKeys, TangentNearItsPoleIsLarge) {
  Scenario sc;
  sc.Keys("89.9999 F8");
  EXPECT_GT(sc.s.Accumulator, 500000);
}

TEST(FunctionKeys, ChainAfterTheKey) {
  Scenario sc;
  sc.Keys("5 + 30 F6");
  EXPECT_EQ(sc.s.ChainLength, 0);
  sc.Keys("5 + 100 F9");
  EXPECT_EQ(sc.s.ChainLength, 1);  // the logarithms leave it
  EXPECT_EQ(Tail(sc.Keys("+ 1 Enter"), 2), (Lines{"                3  =", BlankLine}));
}

// An angle whose quadrant number does not fit in 16 bits is used unreduced,
// as every angle outside 0 to 360 is: the quadrant of the previous key plays
// no part.
TEST(FunctionKeys, HugeAnglesAreUsedUnreduced) {
  Scenario sc;
  sc.Keys("200 F6");
  ASSERT_EQ(sc.s.QuadrantNumber, 3);
  sc.Keys("3E6 F6");  // 3000000 degrees: 8333 turns and 120 degrees
  EXPECT_EQ(sc.s.QuadrantNumber, 0);
  EXPECT_NEAR(sc.s.Accumulator, std::sqrt(3.0) / 2, 1e-6);
  sc.Keys("F4 3E6 F7");
  EXPECT_EQ(sc.s.QuadrantNumber, 0);
  EXPECT_NEAR(sc.s.Accumulator, -0.5, 1e-6);
  // Just inside the 16-bit range the same rule holds (quadrant 32767).
  sc.Keys("2949029 F6");
  EXPECT_NEAR(sc.s.Accumulator, std::sin(2949029.0 * 3.1415926536 / 180), 1e-8);
}

}  // namespace
}  // namespace quillpad
