// Tests of the tape window's and the display line's number forms: the
// DisplayMask inside the fixed range, the exponent masks outside, and the
// display rounding of the Accumulator.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "screen/DecimalSelector.h"
#include "state/CalcState.h"
#include "tape/NumberFormat.h"
#include "tests/support/VirtualConsole.h"

namespace quillpad {
namespace {

// Pins down, character by character, how a double appears on the tape and on the display line, and
// what the Accumulator holds after being rounded for display. The fixture gives each test a fresh
// state, and Tape stores the number of places in it before formatting, so the places set last stay
// in force. Tape receives its value as an argument, while the display functions read
// state.Accumulator, which a test must fill first. Expected texts include the leading blanks that
// right-align the number in 17 columns.
class NumberFormatTest : public ::testing::Test {
 protected:
  // The tape window's form of value with the given decimal places.
  std::string Tape(int places, double value) {
    SetDecimalPlaces(state, places);
    return FormatTapeNumber(state, value);
  }

  // Has to stay above state: members are constructed in declaration order, and state's initializer
  // uses vc and vc.Services().
  VirtualConsole vc;
  CalcState state{vc, vc.Services()};
};

struct PlacesRow {
  double value;
  const char* zero;
  const char* two;
  const char* six;
};

// Inside the fixed range each value is formatted with the DisplayMask.
TEST_F(NumberFormatTest, DisplayMaskForEachNumberOfPlaces) {
  // Rounding works on the decimal digits, half away from zero: 2.675 gives 2.68 although the
  // stored double lies just below it. A minus survives when only zeros remain, as in -0.00. With
  // six places there are ten positions before the point, so -1234567890.123 needs eleven and comes
  // out longer, marked with %.
  const PlacesRow rows[] = {
      {1234.5678, "             1235", "          1234.57", "      1234.567800"},
      {-0.125, "               -0", "            -0.13", "        -0.125000"},
      {0.5, "                1", "             0.50", "         0.500000"},
      {0.000001, "                0", "             0.00", "         0.000001"},
      {9999999999, "       9999999999", "    9999999999.00", "9999999999.000000"},
      {-1234567890.123, "      -1234567890", "   -1234567890.12", "%-1234567890.123000"},
      {0, "                0", "             0.00", "         0.000000"},
      {2.675, "                3", "             2.68", "         2.675000"},
      {-0.004, "               -0", "            -0.00", "        -0.004000"},
      {-0.000001, "               -0", "            -0.00", "        -0.000001"},
      {-1234567890.5, "      -1234567891", "   -1234567890.50", "%-1234567890.500000"},
  };
  for (const PlacesRow& row : rows) {
    SCOPED_TRACE(row.value);
    EXPECT_EQ(Tape(0, row.value), row.zero);
    EXPECT_EQ(Tape(2, row.value), row.two);
    EXPECT_EQ(Tape(6, row.value), row.six);
  }
}

// Outside the fixed range the exponent masks apply, whatever the places.
TEST_F(NumberFormatTest, ExponentFormOutsideTheFixedRange) {
  // On the tape 9999999999 and 0.000001 still take the fixed form above; 10000000000 and 0.0000005
  // no longer do. 9.9999999e20 rounds up to 10.000000, which is carried into the exponent as
  // 1.000000D+021.
  const std::pair<double, const char*> rows[] = {
      {12345678901, "    1.234568D+010"},  {-12345678901, "   -1.234568D+010"},
      {10000000000, "    1.000000D+010"},  {0.0000005, "    5.000000D-007"},
      {-0.0000005, "   -5.000000D-007"}, {9.9999999e20, "    1.000000D+021"},
      {1.5e-300, "    1.500000D-300"},
  };
  for (const auto& [value, text] : rows) {
    SCOPED_TRACE(value);
    EXPECT_EQ(Tape(2, value), text);
    EXPECT_EQ(Tape(6, value), text);
  }
}

struct DisplayCase {
  double accumulator;
  const char* text;      // with 2 places
  double roundedTo;      // the Accumulator afterwards
};

class DisplayValueTest : public NumberFormatTest, public ::testing::WithParamInterface<DisplayCase> {};

// Sets no decimal places, so the texts depend on a fresh CalcState starting with two. The text is
// taken first, from the unrounded value. Rounding then goes to eight places, where the tie
// -1234.567890125 goes up to -1234.56789012, and the result is compared exactly.
TEST_P(DisplayValueTest, FormatsAndRoundsTheAccumulator) {
  const DisplayCase& c = GetParam();
  state.Accumulator = c.accumulator;
  EXPECT_EQ(FormatDisplayValue(state), c.text);
  RoundAccumulatorToDisplay(state);
  EXPECT_EQ(state.Accumulator, c.roundedTo);
}

INSTANTIATE_TEST_SUITE_P(
    Accumulator, DisplayValueTest,
    ::testing::Values(
        DisplayCase{0, "             0.00", 0},
        DisplayCase{0.123456789, "             0.12", 0.12345679},
        DisplayCase{8.2, "             8.20", 8.2},
        DisplayCase{2.0 / 3.0, "             0.67", 0.66666667},
        DisplayCase{-2.0 / 3.0, "            -0.67", -0.66666667},
        DisplayCase{0.1 + 0.2, "             0.30", 0.3},
        DisplayCase{0.000001, "             0.00", 0.000001},
        DisplayCase{-1234.567890125, "         -1234.57", -1234.56789012},
        DisplayCase{9999999998.5, "    9999999998.50", 9999999998.5},
        // The limits of the display's fixed range: exponent form, unrounded.
        DisplayCase{9999999999, "    1.000000D+010", 9999999999},
        DisplayCase{-9999999999, "   -1.000000D+010", -9999999999},
        DisplayCase{-0.000001, "   -1.000000D-006", -0.000001},
        DisplayCase{9.999999974752427e-7, "    1.000000D-006", 9.999999974752427e-7},
        DisplayCase{0.0000001234, "    1.234000D-007", 0.0000001234},
        DisplayCase{-0.0000001234, "   -1.234000D-007", -0.0000001234},
        DisplayCase{1e300, "    1.000000D+300", 1e300}));

TEST_F(NumberFormatTest, DisplayUsesTheMaskInForce) {
  state.Accumulator = 1234.5678;
  SetDecimalPlaces(state, 0);
  EXPECT_EQ(FormatDisplayValue(state), "             1235");
  SetDecimalPlaces(state, 6);
  EXPECT_EQ(FormatDisplayValue(state), "      1234.567800");
  state.Accumulator = -1234567890.5;
  EXPECT_EQ(FormatDisplayValue(state), "%-1234567890.500000");
}

TEST_F(NumberFormatTest, JustAboveTheSinglePrecisionLimitTheDisplayRounds) {
  state.Accumulator = std::nextafter(9.999999974752427e-7, 1.0);  // just above the limit
  EXPECT_EQ(FormatDisplayValue(state), "             0.00");
  // At eight places 9.99999997e-7 becomes 0.000001, so the stored value changes although the text
  // shows only zeros.
  RoundAccumulatorToDisplay(state);
  EXPECT_EQ(state.Accumulator, 0.000001);
}

}  // namespace
}  // namespace quillpad
