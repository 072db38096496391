// Number formatting for the tape window and the display line: fixed-point
// with the DisplayMask inside the fixed range, the exponent masks outside,
// and the eight-place rounding the display applies to the Accumulator.
#include "tape/NumberFormat.h"

#include "numbers/NumberText.h"

namespace quillpad {

namespace {

// Values nearer to zero than this (but not zero) are shown in exponent form.
constexpr double SmallValueLimit = 0.000001;

// The display line shows these values with the DisplayMask, rounded.
bool InDisplayFixedRange(double a) {
  return a == 0 || (a > -FixedRangeLimit && a < -SmallValueLimit) || (a > FixedRangeSmall && a < FixedRangeLimit);
}

double DisplayRounded(double a) { return a == 0 ? 0.0 : RoundDecimalHalfUp8(a); }

}  // namespace

std::string FormatTapeNumber(const CalcState& state, double value) {
  const char* mask = state.DisplayMask.c_str();
  if (value > FixedRangeLimit || value < -FixedRangeLimit) {
    mask = LargeValueMask;
  } else if ((value > 0 && value < SmallValueLimit) || (value < 0 && value > -SmallValueLimit)) {
    mask = SmallValueMask;
  }
  return FormatWithMask(mask, value);
}

std::string FormatDisplayValue(const CalcState& state) {
  const double a = state.Accumulator;
  if (!InDisplayFixedRange(a)) return FormatWithMask(LargeValueMask, a);
  return FormatWithMask(state.DisplayMask, DisplayRounded(a));
}

void RoundAccumulatorToDisplay(CalcState& state) {
  // Every calculation after a redraw continues from the Accumulator as the
  // display shows it to 8 places.
  if (InDisplayFixedRange(state.Accumulator)) state.Accumulator = DisplayRounded(state.Accumulator);
}

}  // namespace quillpad
