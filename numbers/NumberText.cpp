// The number text rules: a double's decimal digit string, the number-to-text
// and text-to-number rules, format masks, the 16-bit conversion and the
// eight-place roundings. All decimal work is done on digit strings with
// std::to_chars / std::from_chars, so the process locale never matters.
#include "numbers/NumberText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/Failure.h"

namespace quillpad {

namespace {

constexpr int DoubleDigits = 16;

// The digit string the program writes for the largest double
// (1.797693134862316D+308). It lies above the largest double by more than
// half a unit, so read back plainly it would overflow; it is read as the
// largest double instead, so that every text this program writes reads back.
constexpr std::string_view LargestDoubleDigits = "1797693134862316";

DecimalDigits Zero() { return DecimalDigits{"0", 0, false}; }

bool IsZero(const DecimalDigits& d) { return d.digits == "0"; }

// Drops trailing zero digits, raising the power to match.
void StripTrailingZeros(DecimalDigits& d) {
  std::size_t last = d.digits.find_last_not_of('0');
  if (last == std::string::npos) {
    d.digits.assign(1, '0');
    d.exponent = 0;
    return;
  }
  d.exponent += static_cast<int>(d.digits.size() - 1 - last);
  d.digits.resize(last + 1);
}

// Adds one unit in the last place of a digit string; "999" becomes "1000".
void IncrementDigits(std::string& digits) {
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return;
    }
    digits[i] = '0';
  }
  digits.insert(digits.begin(), '1');
}

// Splits to_chars scientific output ("d.ddde+XX") into its digits and the
// power of ten of its first digit.
void ParseScientific(const char* first, const char* last, std::string& digits, int& firstPower) {
  digits.clear();
  const char* p = first;
  for (; p != last && *p != 'e'; ++p) {
    if (*p != '.') digits.push_back(*p);
  }
  firstPower = 0;
  if (p != last) std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), last, firstPower);
}

// Rounds half away from zero so that the last kept digit has power q.
// The sign is left as it was, also when the value becomes zero.
DecimalDigits RoundAtPower(const DecimalDigits& d, long long q) {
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
  if (d.digits[static_cast<std::size_t>(keep)] >= '5') IncrementDigits(out.digits);
  StripTrailingZeros(out);
  return out;
}

// Rounds half away from zero to at most s significant digits.
DecimalDigits RoundToSignificant(const DecimalDigits& d, int s) {
  const long long k = static_cast<long long>(d.digits.size());
  if (IsZero(d) || k <= s) return d;
  return RoundAtPower(d, d.exponent + k - s);
}

// Power of ten of the first digit.
long long LeadingPower(const DecimalDigits& d) {
  return static_cast<long long>(d.exponent) + static_cast<long long>(d.digits.size()) - 1;
}

// Compares two digit strings as decimal fractions .a and .b.
int CompareFractions(std::string_view a, std::string_view b) {
  const std::size_t n = std::max(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const char x = i < a.size() ? a[i] : '0';
    const char y = i < b.size() ? b[i] : '0';
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

// The double nearest to .digits x 10^pointPower (digits without leading
// zeros). Beyond the double range throws Failure{Overflow}; below it gives 0.
double NearestDouble(bool negative, std::string_view digits, long long pointPower) {
  if (digits.empty()) return 0.0;
  // The value lies in [10^(pointPower-1), 10^pointPower).
  if (pointPower > 309) throw Failure{ErrorKind::Overflow};
  if (pointPower < -330) return 0.0;
  std::string text(digits);
  text.push_back('e');
  text.append(std::to_string(pointPower - static_cast<long long>(digits.size())));
  double value = 0.0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  (void)end;
  if (ec == std::errc::result_out_of_range || std::isinf(value)) {
    if (pointPower <= 0) return 0.0;
    if (pointPower == 309 && CompareFractions(digits, LargestDoubleDigits) <= 0) {
      value = std::numeric_limits<double>::max();
    } else {
      throw Failure{ErrorKind::Overflow};
    }
  }
  if (value == 0.0) return 0.0;
  return negative ? -value : value;
}

// The double nearest to a digit record.
double NearestDouble(const DecimalDigits& d) {
  if (IsZero(d)) return 0.0;
  return NearestDouble(d.negative, d.digits, LeadingPower(d) + 1);
}

// Appends the exponent: sign and |e| with at least minDigits digits.
void AppendExponent(std::string& out, long long e, int minDigits) {
  out.push_back(e < 0 ? '-' : '+');
  std::string digits = std::to_string(e < 0 ? -e : e);
  if (static_cast<int>(digits.size()) < minDigits) {
    out.append(static_cast<std::size_t>(minDigits) - digits.size(), '0');
  }
  out.append(digits);
}

// Appends the exponent of a mask's exponent field: two or three digits;
// a two-digit field shows "%" for its first digit when the exponent needs
// three (137 becomes "%7").
void AppendMaskExponent(std::string& out, long long e, int fieldDigits) {
  out.push_back(e < 0 ? '-' : '+');
  const long long magnitude = e < 0 ? -e : e;
  if (fieldDigits == 2 && magnitude >= 100) {
    out.push_back('%');
    out.push_back(static_cast<char>('0' + magnitude % 10));
    return;
  }
  std::string digits = std::to_string(magnitude);
  if (static_cast<int>(digits.size()) < fieldDigits) {
    out.append(static_cast<std::size_t>(fieldDigits) - digits.size(), '0');
  }
  out.append(digits);
}

// The numeric field of a mask.
struct MaskField {
  int before = 0;         // "#" before the point
  int after = 0;          // "#" after the point
  bool point = false;     // the field holds a "."
  int exponentDigits = 0; // 0 fixed form; 2 for "^^^^", 3 for "^^^^^"
};

// Exponent form of a value in a field: sign position, before - 1 digits, the
// point, after digits, the letter D and the exponent.
std::string ExponentLayout(const DecimalDigits& value, const MaskField& field, int exponentDigits) {
  int lead = std::max(field.before - 1, 0);
  if (lead + field.after == 0) lead = 1;  // a field without room still shows one digit
  const int significant = lead + field.after;

  std::string out;
  if (field.before >= 1) {
    out.push_back(value.negative ? '-' : ' ');
  } else if (value.negative) {
    out.push_back('-');
  }

  std::string digits(static_cast<std::size_t>(significant), '0');
  long long exponent = 0;
  if (!IsZero(value)) {
    DecimalDigits rounded = RoundToSignificant(value, significant);
    // rounded = R x 10^p with R padded to significant digits.
    const long long pad = significant - static_cast<long long>(rounded.digits.size());
    digits.replace(0, rounded.digits.size(), rounded.digits);
    const long long p = rounded.exponent - pad;
    exponent = p + field.after;
  }
  out.append(digits, 0, static_cast<std::size_t>(lead));
  if (field.point) out.push_back('.');
  out.append(digits, static_cast<std::size_t>(lead), std::string::npos);
  out.push_back('D');
  AppendMaskExponent(out, exponent, exponentDigits);
  return out;
}

// Fixed form of a value in a field, with the "%" forms for a value that is too wide.
std::string FixedLayout(const DecimalDigits& value, const MaskField& field) {
  const DecimalDigits rounded = RoundAtPower(value, -static_cast<long long>(field.after));
  const bool negative = value.negative;

  // Integer digits of the rounded value (none when its integer part is zero).
  const long long integerDigits = IsZero(rounded) ? 0 : std::max(LeadingPower(rounded) + 1, 0LL);
  const long long needed = integerDigits + (negative ? 1 : 0);
  if (needed > field.before + 4) {
    std::string wide(1, '%');
    wide.append(ExponentLayout(value, field, 2));
    return wide;
  }

  // The digits at powers 10^(integerDigits-1) down to 10^-after.
  const long long width = integerDigits + field.after;
  std::string digits(static_cast<std::size_t>(width), '0');
  if (!IsZero(rounded)) {
    const long long top = integerDigits - 1;  // power of digits[0]
    const long long lead = LeadingPower(rounded);
    for (std::size_t i = 0; i < rounded.digits.size(); ++i) {
      const long long index = top - (lead - static_cast<long long>(i));
      if (index >= 0 && index < width) digits[static_cast<std::size_t>(index)] = rounded.digits[i];
    }
  }

  std::string out;
  if (needed > field.before) {
    // Wider than the field: "%", then the number in as many places as it needs.
    out.push_back('%');
    if (negative) out.push_back('-');
  } else {
    const long long free = field.before - needed;
    const bool zeroBeforePoint = integerDigits == 0 && free >= 1;
    out.append(static_cast<std::size_t>(free - (zeroBeforePoint ? 1 : 0)), ' ');
    if (negative) out.push_back('-');
    if (zeroBeforePoint) out.push_back('0');
  }
  out.append(digits, 0, static_cast<std::size_t>(integerDigits));
  if (field.point) out.push_back('.');
  out.append(digits, static_cast<std::size_t>(integerDigits), std::string::npos);
  return out;
}

bool IsIgnored(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool IsDigit(int c) { return c >= '0' && c <= '9'; }

// Reads a text character by character, passing over blanks, tabs, LF and CR.
struct TextCursor {
  std::string_view text;
  std::size_t pos = 0;

  // The next character that counts, or -1 at the end.
  int Peek() {
    while (pos < text.size() && IsIgnored(text[pos])) ++pos;
    return pos < text.size() ? static_cast<unsigned char>(text[pos]) : -1;
  }
  void Advance() { ++pos; }
};

int HexValue(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The integer after "&H" (base 16) or "&O" (base 8), read as an unsigned
// whole number; no digits give 0.
double ReadRadixInteger(TextCursor& cursor, int base) {
  std::string hex;
  std::string bits;
  for (int c = cursor.Peek(); c != -1; c = cursor.Peek()) {
    const int value = HexValue(c);
    if (value < 0 || value >= base) break;
    cursor.Advance();
    if (base == 16) {
      if (!hex.empty() || value != 0) hex.push_back(static_cast<char>(c));
    } else {
      for (int b = 2; b >= 0; --b) {
        const char bit = static_cast<char>('0' + ((value >> b) & 1));
        if (!bits.empty() || bit == '1') bits.push_back(bit);
      }
    }
  }
  if (base == 8) {
    bits.insert(0, (4 - bits.size() % 4) % 4, '0');
    for (std::size_t i = 0; i < bits.size(); i += 4) {
      const int nibble = (bits[i] - '0') * 8 + (bits[i + 1] - '0') * 4 + (bits[i + 2] - '0') * 2 + (bits[i + 3] - '0');
      hex.push_back("0123456789abcdef"[nibble]);
    }
  }
  if (hex.empty()) return 0.0;
  if (hex.size() > 256) throw Failure{ErrorKind::Overflow};  // at least 2^1024
  double value = 0.0;
  auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), value, std::chars_format::hex);
  (void)end;
  if (ec == std::errc::result_out_of_range || std::isinf(value)) throw Failure{ErrorKind::Overflow};
  return value;
}

// The exact decimal value of v's digit string times 10^8, plus a fraction
// c = 5 x 10^-cPlaces (0 < c < 1), floored, then divided by 10^8 again.
double FloorEightPlaces(double v, int cPlaces) {
  const DecimalDigits d = DigitsOf(v);
  if (IsZero(d)) return 0.0;
  // No digits beyond the eighth decimal: x*1e8 is whole and the floor keeps it.
  if (d.exponent >= -8) return NearestDouble(d);

  // y = x*1e8 = I + F with I the whole part and F the fractional digits.
  const std::size_t fractionLength = static_cast<std::size_t>(-(d.exponent + 8));
  std::string whole;
  std::string fraction;
  if (d.digits.size() > fractionLength) {
    whole = d.digits.substr(0, d.digits.size() - fractionLength);
    fraction = d.digits.substr(d.digits.size() - fractionLength);
  } else {
    whole = "0";
    fraction = std::string(fractionLength - d.digits.size(), '0') + d.digits;
  }
  // c as a digit string after the point: cPlaces-1 zeros then 5.
  std::string c(static_cast<std::size_t>(cPlaces - 1), '0');
  c.push_back('5');

  bool addOne = false;
  if (!d.negative) {
    // floor(I + F + c) = I + 1 exactly when F + c >= 1, that is F >= 1 - c.
    std::string oneMinusC(static_cast<std::size_t>(cPlaces - 1), '9');
    oneMinusC.push_back('5');
    addOne = CompareFractions(fraction, oneMinusC) >= 0;
  } else {
    // floor(-(I + F) + c) with 0 < F < 1: -I when F <= c, else -(I + 1).
    addOne = CompareFractions(fraction, c) > 0;
  }
  if (addOne) IncrementDigits(whole);

  DecimalDigits result{whole, -8, d.negative};
  std::size_t first = result.digits.find_first_not_of('0');
  if (first == std::string::npos) return 0.0;
  result.digits.erase(0, first);
  StripTrailingZeros(result);
  return NearestDouble(result);
}

}  // namespace

DecimalDigits DigitsOf(double v) {
  if (std::isnan(v) || v == 0.0) return Zero();
  const bool negative = std::signbit(v);
  double magnitude = std::fabs(v);
  // An infinity never reaches the screen through the engine; should one
  // come here it shows as the largest double rather than as nonsense.
  if (std::isinf(magnitude)) magnitude = std::numeric_limits<double>::max();

  DecimalDigits out;
  out.negative = negative;
  int firstPower = 0;

  std::array<char, 64> shortest{};
  auto shortResult = std::to_chars(shortest.data(), shortest.data() + shortest.size(), magnitude,
                                   std::chars_format::scientific);
  ParseScientific(shortest.data(), shortResult.ptr, out.digits, firstPower);
  if (out.digits.size() < DoubleDigits) {
    out.exponent = firstPower - static_cast<int>(out.digits.size() - 1);
    StripTrailingZeros(out);
    return out;
  }

  // No shorter string reads back: round the exact expansion half away from
  // zero to 16 digits. 25 correctly rounded digits decide that unless
  // digits 17-25 read 500000000, which may be an exact tie.
  std::array<char, 64> longer{};
  auto longResult = std::to_chars(longer.data(), longer.data() + longer.size(), magnitude,
                                  std::chars_format::scientific, 24);
  std::string digits;
  ParseScientific(longer.data(), longResult.ptr, digits, firstPower);
  bool roundUp = digits[DoubleDigits] >= '5';
  if (digits.compare(DoubleDigits, std::string::npos, "500000000") == 0) {
    // The exact expansion of a double has at most 767 significant digits.
    std::array<char, 1100> exact{};
    auto exactResult = std::to_chars(exact.data(), exact.data() + exact.size(), magnitude,
                                     std::chars_format::scientific, 800);
    ParseScientific(exact.data(), exactResult.ptr, digits, firstPower);
    roundUp = digits[DoubleDigits] >= '5';
  }
  digits.resize(DoubleDigits);
  if (roundUp) {
    IncrementDigits(digits);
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

std::string NumberToText(double value, int precision) {
  const int p = std::clamp(precision, 1, DoubleDigits);
  DecimalDigits d = RoundToSignificant(DigitsOf(value), p);
  if (IsZero(d)) return " 0";

  const int k = static_cast<int>(d.digits.size());
  const int m = d.exponent;
  std::string out(1, d.negative ? '-' : ' ');
  if (std::abs(m) <= p && k + m <= p) {
    const int r = k + m;  // digits before the point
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
  AppendExponent(out, static_cast<long long>(m) + k - 1, 2);
  return out;
}

double TextToNumber(std::string_view text) {
  TextCursor cursor{text};
  int c = cursor.Peek();
  if (c == '&') {
    cursor.Advance();
    c = cursor.Peek();
    if (c == 'H' || c == 'h') {
      cursor.Advance();
      return ReadRadixInteger(cursor, 16);
    }
    if (c == 'O' || c == 'o') {
      cursor.Advance();
      return ReadRadixInteger(cursor, 8);
    }
    return 0.0;
  }

  bool negative = false;
  if (c == '+' || c == '-') {
    negative = c == '-';
    cursor.Advance();
  }
  // Significant digits without leading zeros, and how many of all the
  // digits stood before the point.
  std::string digits;
  long long wholeDigits = 0;
  long long leadingZeros = 0;
  bool anyDigit = false;
  bool point = false;
  for (c = cursor.Peek(); c != -1; c = cursor.Peek()) {
    if (IsDigit(c)) {
      anyDigit = true;
      if (!point) ++wholeDigits;
      if (digits.empty() && c == '0') {
        ++leadingZeros;
      } else {
        digits.push_back(static_cast<char>(c));
      }
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
    cursor.Advance();
  }
  if (!anyDigit) return 0.0;

  long long exponent = 0;
  if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
    cursor.Advance();
    bool exponentNegative = false;
    c = cursor.Peek();
    if (c == '+' || c == '-') {
      exponentNegative = c == '-';
      cursor.Advance();
    }
    // Clamped far beyond any value a double can take, so that a long run
    // of exponent digits cannot overflow.
    constexpr long long limit = 1'000'000'000'000LL;
    for (c = cursor.Peek(); IsDigit(c); c = cursor.Peek()) {
      if (exponent < limit) exponent = exponent * 10 + (c - '0');
      cursor.Advance();
    }
    if (exponentNegative) exponent = -exponent;
  }

  const std::size_t last = digits.find_last_not_of('0');
  if (last == std::string::npos) return 0.0;
  digits.resize(last + 1);
  // value = .digits x 10^(wholeDigits - leadingZeros + exponent)
  return NearestDouble(negative, digits, wholeDigits - leadingZeros + exponent);
}

std::string FormatWithMask(std::string_view mask, double value) {
  std::string out;
  bool fieldDone = false;
  std::size_t i = 0;
  while (i < mask.size()) {
    const char c = mask[i];
    if (c == '_') {
      // "_" copies the character after it; a "_" at the very end stays.
      out.push_back(i + 1 < mask.size() ? mask[i + 1] : '_');
      i += 2;
      continue;
    }
    const bool fieldStart = c == '#' || (c == '.' && i + 1 < mask.size() && mask[i + 1] == '#');
    if (fieldDone || !fieldStart) {
      out.push_back(c);
      ++i;
      continue;
    }
    MaskField field;
    for (; i < mask.size(); ++i) {
      if (mask[i] == '#') {
        ++(field.point ? field.after : field.before);
      } else if (mask[i] == '.' && !field.point) {
        field.point = true;
      } else {
        break;
      }
    }
    const std::string_view rest = mask.substr(i);
    if (rest.substr(0, 5) == "^^^^^") {
      field.exponentDigits = 3;
      i += 5;
    } else if (rest.substr(0, 4) == "^^^^") {
      field.exponentDigits = 2;
      i += 4;
    }
    const DecimalDigits digits = DigitsOf(value);
    out.append(field.exponentDigits > 0 ? ExponentLayout(digits, field, field.exponentDigits)
                                        : FixedLayout(digits, field));
    fieldDone = true;
  }
  return out;
}

int16_t RoundToInteger16(double value) {
  if (std::isnan(value)) throw Failure{ErrorKind::Overflow};
  double whole = std::floor(value);
  const double fraction = value - whole;  // exact for every double
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
  if (whole < -32768.0 || whole > 32767.0) throw Failure{ErrorKind::Overflow};
  return static_cast<int16_t>(whole);
}

double RoundDecimalHalfUp8(double v) { return FloorEightPlaces(v, 1); }

double FloorDecimal8(double v) { return FloorEightPlaces(v, 8); }

std::string TrimmedNumberText(double value, int precision) {
  std::string text = NumberToText(value, precision);
  if (!text.empty() && text.front() == ' ') text.erase(0, 1);
  return text;
}

}  // namespace quillpad
