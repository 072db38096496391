// Tests of the entry register and the pending-operation arithmetic: typing
// and its echo, the operator keys and Enter with their exact tape lines, the
// eight-place roundings, the short value texts and the two failure reports.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/Entry.h"
#include "numbers/NumberText.h"
#include "tests/Scenario.h"
#include "widgets/Layout.h"

namespace quillpad {
namespace {

using namespace scenario;

TEST(Arithmetic, WorkedExampleFiveAddThreeSubtractTwo) {
  Scenario sc;
  sc.Keys("5 + 3");
  EXPECT_EQ(sc.Display(), "                3  +");  // the entry ends in column 46
  sc.Keys("-");
  EXPECT_EQ(sc.Display(), "             8.00  -");
  EXPECT_EQ(sc.s.Accumulator, 8);

  EXPECT_EQ(sc.Keys("2 Enter"), (Lines{
                                    "                5   |",
                                    "                3  +",
                                    "2  -",
                                    "                6  =",
                                    BlankLine,
                                }));
  EXPECT_EQ(sc.s.Accumulator, 6);
  EXPECT_EQ(sc.s.XRegister, 6);
  EXPECT_EQ(sc.s.PendingOp, Operator::None);
  EXPECT_EQ(sc.s.ChainLength, 0);
  EXPECT_EQ(sc.s.Tape.TapeViewLine, 5);
  EXPECT_EQ(sc.Display(), "             6.00   |");
}

TEST(Arithmetic, OverflowReportClearsTheWholeState) {
  Scenario sc;
  sc.Keys("9E99 x 9E99 x 9E99 x 2 Enter");
  EXPECT_EQ(sc.s.XRegister, 0);
  EXPECT_EQ(sc.s.Operand, 0);
  EXPECT_EQ(sc.s.ChainLength, 0);
  EXPECT_EQ(sc.s.EntryLength, 0);
  EXPECT_EQ(sc.s.PendingOp, Operator::None);
  // The calculation goes on afresh.
  EXPECT_EQ(Tail(sc.Keys("3 + 4 Enter"), 2), (Lines{"                7  =", BlankLine}));
}

TEST(Arithmetic, DivisionByZeroDropsTheNewOperator) {
  Scenario sc;
  sc.Keys("5 ÷ 0 +");
  EXPECT_EQ(sc.s.PendingOp, Operator::None);
  EXPECT_EQ(sc.s.ChainLength, 0);
  EXPECT_EQ(sc.Display(), "             0.00   |");
}

// ---- Typing ----

class Typing : public ::testing::Test {
 protected:
  // Types keys and returns the entry as it stands.
  std::string Type(const char* keys) {
    sc.Keys(keys);
    return sc.s.EntryBuffer.substr(0, static_cast<std::size_t>(sc.s.EntryLength));
  }
  Scenario sc;
};

TEST_F(Typing, EchoEndsInColumn46FollowedByThePendingMark) {
  EXPECT_EQ(Type("123"), "123");
  EXPECT_EQ(RegionText(sc.vc, Layout::DisplayLine), "              123    ");
  Type("Backspace");
  EXPECT_EQ(sc.Display(), "               12   |");
  EXPECT_EQ(sc.s.XRegister, 12);
}

TEST_F(Typing, ValueLimitRefusesCharactersOnceReached) {
  // The value before the 5 is below the limit; 12345678905 is over it.
  EXPECT_EQ(Type("1234567890 5 6"), "12345678905");
  EXPECT_EQ(sc.s.XRegister, 12345678905.0);
  sc.Keys("C");
  EXPECT_EQ(Type("9999999999 1"), "9999999999");
}

TEST_F(Typing, FourteenCharactersThenOnlyAnExponentSign) {
  EXPECT_EQ(Type("0.0000000000012"), "0.000000000001");
  sc.Keys("C");
  EXPECT_EQ(Type("1.00000000000E - 5"), "1.00000000000E-");
  EXPECT_EQ(sc.s.XRegister, 1);
}

TEST_F(Typing, ExponentsAndNonNumbers) {
  Type("1E5");
  EXPECT_EQ(sc.s.XRegister, 100000);
  sc.Keys("C");
  EXPECT_EQ(Type("1E-"), "1E-");
  EXPECT_EQ(sc.s.XRegister, 1);  // the sign alone does not recompute
  Type("3");
  EXPECT_EQ(sc.s.XRegister, 0.001);
  sc.Keys("C");
  Type("1.2.3");
  EXPECT_EQ(sc.s.XRegister, 1.2);
  sc.Keys("C");
  Type("E5");
  EXPECT_EQ(sc.s.XRegister, 0);
}

TEST_F(Typing, EntryIsRoundedToEightPlaces) {
  Type("0.123456785");
  EXPECT_EQ(sc.s.XRegister, 0.12345679);
}

// A character that takes the entry beyond the double range (only a negative
// entry can get there below the value limit) is not taken outside a chain;
// in a chain it is reported as an overflow.
TEST_F(Typing, EntryBeyondTheDoubleRange) {
  EXPECT_EQ(Type("F4 1E400"), "-1E40");
  EXPECT_EQ(sc.s.XRegister, -1e40);
  EXPECT_EQ(sc.s.Tape.LineCount, 0);

  sc.Keys("C");
  EXPECT_EQ(Tail(sc.Keys("5 + F4 1E400"), 3), (Lines{"                5   |", "  * Over Flow *    =", BlankLine}));
  EXPECT_EQ(sc.s.EntryLength, 0);
  EXPECT_EQ(sc.s.XRegister, 0);
}

// ---- Value operations ----

TEST(EightPlaces, RoundAndFloorInsideTheFixedRangeOnly) {
  struct Case {
    double v, rounded, floored;
  };
  const double small = static_cast<double>(1e-6f);
  for (const Case& c : std::vector<Case>{
           {8.2, 8.2, 8.2},
           {2.0 / 3, 0.66666667, 0.66666666},
           {-2.0 / 3, -0.66666667, -0.66666667},
           {0.1 + 0.2, 0.3, 0.3},
           {12345.123456789, 12345.12345679, 12345.12345678},
           {0, 0, 0},
           {small, small, small},  // the bounds themselves are outside
           {9999999999.0, 9999999999.0, 9999999999.0},
           {-9999999999.0, -9999999999.0, -9999999999.0},
           {1.23456789e-7, 1.23456789e-7, 1.23456789e-7},
           {12345678901.5, 12345678901.5, 12345678901.5},
           {1.000000015e-6, 1.0e-6, 1.0e-6},
       }) {
    SCOPED_TRACE(c.v);
    EXPECT_EQ(RoundToEightPlaces(c.v), c.rounded);
    EXPECT_EQ(FloorToEightPlaces(c.v), c.floored);
  }
}

TEST(ShortNumberText, TextsOfAtMostSeventeenCharacters) {
  struct Case {
    double v;
    const char* text;
  };
  for (const Case& c : std::vector<Case>{
           {5, " 5"},
           {-2.5, "-2.5"},
           {1.0 / 3, " .333333333333333"},
           {12345678.12345678, " 12345678.1234568"},
           {99999999.99999999, " 100000000"},  // the rounding carries
           {12345678901234567.0, " 1.2345678901D+16"},  // first 13 and last 4
           {-12345678901234567.0, "-1.2345678901D+16"},
           {3.333333333333333e149, " 3.333333333D+149"},
           {-3.333333333333333e-149, "-3.333333333D-149"},
           {1e-16, " 1D-16"},  // no plain form can hold it
           {1.5e-15, " 1.5D-15"},  // the exponent form keeps more digits
           {0.4999999999970535, " .499999999997054"},
           // Rounding up would leave the double range: the digits are cut.
           {std::numeric_limits<double>::max(), " 1.797693134D+308"},
       }) {
    SCOPED_TRACE(c.v);
    EXPECT_EQ(ShortNumberText(c.v), c.text);
  }
}

// Every value gives at most 17 characters that read back as the value to
// within its last shown digit (at least ten significant digits survive).
TEST(ShortNumberText, AlwaysFitsAndReadsBack) {
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> mantissa(1.0, 10.0);
  std::uniform_int_distribution<int> power(-320, 307);
  for (int i = 0; i < 20000; ++i) {
    const double v = (i % 2 ? -1 : 1) * mantissa(random) * std::pow(10.0, power(random));
    const std::string text = ShortNumberText(v);
    ASSERT_LE(text.size(), 17u) << v;
    const double back = TextToNumber(text);
    ASSERT_LE(std::fabs(back - v), 1e-9 * std::fabs(v)) << v << " -> " << text;
  }
}

}  // namespace
}  // namespace quillpad
