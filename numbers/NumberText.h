// The number text rules: how a double becomes text and text a double, the
// format masks, the 16-bit conversion and the eight-place roundings, all on
// the value's decimal digit string and independent of the process locale.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quillpad {

// The fixed-point range: values of up to this size, either sign, are shown
// and typed in fixed point (ten integer digits), larger ones in exponent
// form.
inline constexpr double FixedRangeLimit = 9999999999.0;
// The small end of the fixed-point range on the display line and in the
// eight-place roundings: 0.000001 as a single, widened to
// 9.999999974752427e-7.
inline constexpr double FixedRangeSmall = static_cast<double>(0.000001f);

// Number-to-text form: precision 16 for a double (letter D), 7 for a single
// (letter E). A blank or "-" first; plain or exponent form.
std::string NumberToText(double value, int precision = 16);

// Text-to-number rule; never fails on text that is not a number. A value
// beyond the double range throws Failure{6}.
double TextToNumber(std::string_view text);

// Formats value with a mask holding one numeric field ("#", ".", "^^^^").
std::string FormatWithMask(std::string_view mask, double value);

// Rounds half to even into -32768..32767; outside throws Failure{6}.
int16_t RoundToInteger16(double value);

// The double nearest floor(x * 1e8 + 0.5) / 1e8, where x is the exact
// decimal value of v's digit string (DigitsOf, not the binary double).
double RoundDecimalHalfUp8(double v);
// The double nearest floor(x * 1e8 + 0.00000005) / 1e8, x as above.
double FloorDecimal8(double v);

// The number-to-text form without its leading blank ("0", ".5", "-3",
// "1D+20"): the file form of CALC.DAT and the text of the register boxes
// and their editors.
std::string TrimmedNumberText(double value, int precision = 16);

}  // namespace quillpad
