// Tests of the scientific function keys: their three tape lines, the display,
// the quadrant rule with PiValue, the refused operands, and what a function
// key does to the chain.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/Scenario.h"

namespace quillpad {
namespace {

using namespace scenario;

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
