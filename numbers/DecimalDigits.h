// A value's decimal digit string and everything done with it: the digits of
// a double, rounding at a number of significant digits or at a power of
// ten, the plain and the exponent forms, and the double nearest to a digit
// string. Every decimal text the program writes is made from this one
// record. It lives in a fixed buffer, so making a text costs no allocation
// beyond the text itself.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace quillpad {

// The most significant digits a value's digit string keeps: a double's 16.
inline constexpr int DoubleDigits = 16;

// |v| = Digits() x 10^exponent: 1 to DoubleDigits digits, no trailing
// zeros, "0" for zero (its exponent 0). The digits stand from chars[1] on:
// std::to_chars writes its scientific form "d.ddde+XX" into chars, and
// moving the first digit onto the point leaves them in one run. The buffer
// reaches 16 bytes past the last digit, so that digits can be moved in
// whole blocks. A record made without a value is zero.
struct DecimalDigits {
  std::array<char, 40> chars{'0', '0'};
  int count = 1;
  int exponent = 0;
  bool negative = false;  // never set by DigitsOf for zero

  std::string_view Digits() const { return {chars.data() + 1, static_cast<std::size_t>(count)}; }
};

// The shortest string of fewer than 16 digits that reads back as v where
// one exists, otherwise the exact expansion rounded half away from zero to
// 16. A NaN gives zero; an infinity the digits of the largest double.
DecimalDigits DigitsOf(double v);

inline bool IsZero(const DecimalDigits& d) { return d.count == 1 && d.chars[1] == '0'; }

// Power of ten of the first digit.
inline int LeadingPower(const DecimalDigits& d) { return d.exponent + d.count - 1; }

// How the digits beyond a rounding place are dropped.
enum class Rounding {
  HalfAwayFromZero,  // up in magnitude when the first dropped digit is 5 or more
  TowardZero,        // cut
  AwayFromZero,      // up in magnitude when anything is dropped
};

// Rounds so that the last digit kept has the power of ten `power`, with
// carry; trailing zeros are dropped. The sign stays, also when the value
// rounds to zero.
void RoundAtPower(DecimalDigits& d, int power, Rounding rounding = Rounding::HalfAwayFromZero);

// Rounds to at most `places` (>= 1) significant digits.
inline void KeepSignificant(DecimalDigits& d, int places, Rounding rounding = Rounding::HalfAwayFromZero) {
  if (d.count > places) RoundAtPower(d, d.exponent + d.count - places, rounding);
}

// The plain form of a nonzero record: a blank or "-", the digits before the
// point (filled up with zeros), then "." and the rest ("12", "1.5", ".005").
std::string PlainForm(const DecimalDigits& d);

// The exponent form: a blank or "-", the first digit, "." and the others
// when there are any, the letter, the sign and the exponent in at least two
// digits (" 1.5D+20", "-2E-07").
std::string ExponentForm(const DecimalDigits& d, char letter);

// The double nearest to .digits x 10^pointPower (digits without leading
// zeros, any number of them). Beyond the double range throws
// Failure{Overflow}, except that the digits this program writes for the
// largest double read back as it; below the range gives 0.
double NearestDouble(bool negative, std::string_view digits, long long pointPower);

// The double nearest to a record.
double NearestDouble(const DecimalDigits& d);

// Compares two digit strings as the decimal fractions .a and .b: -1, 0, 1.
int CompareFractions(std::string_view a, std::string_view b);

}  // namespace quillpad
