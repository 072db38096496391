// The number-to-text rule and the digit string as the program first had
// them: slow and plain, built on std::string and up to three std::to_chars
// runs a value. Kept unchanged only so that tests and the fuzz target can
// hold the fast NumberToText and DigitsOf to exactly the same texts.
#pragma once

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

namespace quillpad::reference {

// |v| = digits x 10^exponent; digits "0" for zero, no trailing zeros.
struct DecimalDigits {
  std::string digits;
  // The power of ten of the last digit: 12.5 is digits "125" with exponent -1.
  int exponent = 0;
  bool negative = false;
};

namespace detail {

constexpr int DoubleDigits = 16;

inline DecimalDigits Zero() { return DecimalDigits{"0", 0, false}; }

inline bool IsZero(const DecimalDigits& d) { return d.digits == "0"; }

// Each zero cut off raises the exponent by one, so the value stays the same: "1200" with exponent
// 0 becomes "12" with 2. A string of zeros becomes "0", the one form that IsZero recognises.
inline void StripTrailingZeros(DecimalDigits& d) {
  std::size_t last = d.digits.find_last_not_of('0');
  if (last == std::string::npos) {
    d.digits.assign(1, '0');
    d.exponent = 0;
    return;
  }
  d.exponent += static_cast<int>(d.digits.size() - 1 - last);
  d.digits.resize(last + 1);
}

// Adds one in the last place and carries leftwards. A string of nines grows by a digit, "99" to
// "100", so a caller with a fixed length must cut it back.
inline void IncrementDigits(std::string& digits) {
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return;
    }
    digits[i] = '0';
  }
  digits.insert(digits.begin(), '1');
}

// Splits to_chars scientific text: "1.25e+01" gives digits "125" and firstPower 1, the power of
// the first digit, not of the last.
inline void ParseScientific(const char* first, const char* last, std::string& digits, int& firstPower) {
  digits.clear();
  const char* p = first;
  for (; p != last && *p != 'e'; ++p) {
    if (*p != '.') digits.push_back(*p);
  }
  firstPower = 0;
  // from_chars accepts a minus sign but no plus, so a plus has to be skipped.
  if (p != last) std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), last, firstPower);
}

// Rounds to a multiple of 10^q, halves away from zero; keep counts the digits that stand at 10^q
// or above. For 12.5 and q = 0, keep is -1 + 3 - 0 = 2, and the 5 after "12" makes it 13.
inline DecimalDigits RoundAtPower(const DecimalDigits& d, long long q) {
  if (IsZero(d)) return d;
  const long long k = static_cast<long long>(d.digits.size());
  const long long keep = d.exponent + k - q;
  if (keep >= k) return d;
  DecimalDigits out{"", static_cast<int>(q), d.negative};
  if (keep < 0) {
    out.digits.assign(1, '0');
    out.exponent = 0;
    return out;
  }
  // The first digit stands just below 10^q and alone decides: with q = 1, 7 becomes 10 and 4
  // becomes 0.
  if (keep == 0) {
    if (d.digits[0] >= '5') {
      out.digits.assign(1, '1');
    } else {
      out.digits.assign(1, '0');
      out.exponent = 0;
    }
    return out;
  }
  out.digits = d.digits.substr(0, static_cast<std::size_t>(keep));
  // A carry that adds a digit needs no exponent change, as the last digit still stands at 10^q:
  // 99.9 at q = 0 gives "100", then "1" with exponent 2.
  if (d.digits[static_cast<std::size_t>(keep)] >= '5') IncrementDigits(out.digits);
  StripTrailingZeros(out);
  return out;
}

inline DecimalDigits RoundToSignificant(const DecimalDigits& d, int s) {
  const long long k = static_cast<long long>(d.digits.size());
  if (IsZero(d) || k <= s) return d;
  return RoundAtPower(d, d.exponent + k - s);
}

inline void AppendExponent(std::string& out, long long e, int minDigits) {
  out.push_back(e < 0 ? '-' : '+');
  std::string digits = std::to_string(e < 0 ? -e : e);
  if (static_cast<int>(digits.size()) < minDigits) {
    out.append(static_cast<std::size_t>(minDigits) - digits.size(), '0');
  }
  out.append(digits);
}

}  // namespace detail

inline DecimalDigits DigitsOf(double v) {
  using namespace detail;
  // NaN counts as zero, and negative zero loses its sign.
  if (std::isnan(v) || v == 0.0) return Zero();
  const bool negative = std::signbit(v);
  double magnitude = std::fabs(v);
  if (std::isinf(magnitude)) magnitude = std::numeric_limits<double>::max();

  DecimalDigits out;
  out.negative = negative;
  int firstPower = 0;

  std::array<char, 64> shortest{};
  auto shortResult = std::to_chars(shortest.data(), shortest.data() + shortest.size(), magnitude,
                                   std::chars_format::scientific);
  ParseScientific(shortest.data(), shortResult.ptr, out.digits, firstPower);
  // Up to 15 shortest digits are final. Longer ones are worked out again from the value, because
  // rounding an already rounded text could go the wrong way.
  if (out.digits.size() < DoubleDigits) {
    out.exponent = firstPower - static_cast<int>(out.digits.size() - 1);
    StripTrailingZeros(out);
    return out;
  }

  std::array<char, 64> longer{};
  auto longResult = std::to_chars(longer.data(), longer.data() + longer.size(), magnitude,
                                  std::chars_format::scientific, 24);
  std::string digits;
  ParseScientific(longer.data(), longResult.ptr, digits, firstPower);
  bool roundUp = digits[DoubleDigits] >= '5';
  // These nine digits are themselves rounded, so a tail just under one half can also read as 5 and
  // zeros. 800 places hold any double exactly and settle it; a true half goes up.
  if (digits.compare(DoubleDigits, std::string::npos, "500000000") == 0) {
    std::array<char, 1100> exact{};
    auto exactResult = std::to_chars(exact.data(), exact.data() + exact.size(), magnitude,
                                     std::chars_format::scientific, 800);
    ParseScientific(exact.data(), exactResult.ptr, digits, firstPower);
    roundUp = digits[DoubleDigits] >= '5';
  }
  digits.resize(DoubleDigits);
  if (roundUp) {
    IncrementDigits(digits);
    // Sixteen nines became 1 and sixteen zeros: drop the last zero and raise the power instead.
    if (digits.size() > DoubleDigits) {
      digits.resize(DoubleDigits);
      ++firstPower;
    }
  }
  out.digits = std::move(digits);
  out.exponent = firstPower - (DoubleDigits - 1);
  StripTrailingZeros(out);
  return out;
}

inline std::string NumberToText(double value, int precision = 16) {
  using namespace detail;
  const int p = std::clamp(precision, 1, DoubleDigits);
  DecimalDigits d = RoundToSignificant(DigitsOf(value), p);
  // Tested after rounding and before the sign is written, so zero has no minus.
  if (IsZero(d)) return " 0";

  const int k = static_cast<int>(d.digits.size());
  const int m = d.exponent;
  std::string out(1, d.negative ? '-' : ' ');
  // r is the number of digits before the point. With p = 16, 1234.5 is "12345" with m = -1, so r =
  // 4; 0.001 has r = -2 and gives " .001", with no zero before the point. 1e20 has m = 20 and
  // takes the exponent form, " 1D+20".
  if (std::abs(m) <= p && k + m <= p) {
    const int r = k + m;
    if (r >= k) {
      out.append(d.digits);
      out.append(static_cast<std::size_t>(r - k), '0');
    } else if (r >= 1) {
      out.append(d.digits, 0, static_cast<std::size_t>(r));
      out.push_back('.');
      out.append(d.digits, static_cast<std::size_t>(r), std::string::npos);
    } else {
      out.push_back('.');
      out.append(static_cast<std::size_t>(-r), '0');
      out.append(d.digits);
    }
    return out;
  }
  out.push_back(d.digits[0]);
  if (k > 1) {
    out.push_back('.');
    out.append(d.digits, 1, std::string::npos);
  }
  out.push_back(p <= 7 ? 'E' : 'D');
  // m belongs to the last digit, so k - 1 is added to get the power of the first.
  AppendExponent(out, static_cast<long long>(m) + k - 1, 2);
  return out;
}

}  // namespace quillpad::reference
