// The number text rules: the number-to-text and text-to-number rules,
// format masks, the 16-bit conversion and the eight-place roundings, all
// made from a value's decimal digit string, so the process locale never
// matters.
#include "numbers/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "numbers/DecimalDigits.h"
#include "platform/Failure.h"

namespace quillpad {

namespace {

// The plain form fits when |m| <= P and k + m <= P (k digits, power m).
bool FitsPlainForm(const DecimalDigits& d, int precision) {
  return std::abs(d.exponent) <= precision && d.count + d.exponent <= precision;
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
    DecimalDigits rounded = value;
    KeepSignificant(rounded, significant);
    // rounded = R x 10^p with R padded to significant digits.
    const long long pad = significant - static_cast<long long>(rounded.count);
    digits.replace(0, static_cast<std::size_t>(rounded.count), rounded.Digits());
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
  DecimalDigits rounded = value;
  RoundAtPower(rounded, -field.after);
  const bool negative = value.negative;

  // Integer digits of the rounded value (none when its integer part is zero).
  const long long integerDigits = IsZero(rounded) ? 0 : std::max(LeadingPower(rounded) + 1, 0);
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
    for (std::size_t i = 0; i < rounded.Digits().size(); ++i) {
      const long long index = top - (lead - static_cast<long long>(i));
      if (index >= 0 && index < width) digits[static_cast<std::size_t>(index)] = rounded.Digits()[i];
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
  DecimalDigits d = DigitsOf(v);
  // No digits beyond the eighth decimal: x*1e8 is whole and the floor keeps it.
  if (IsZero(d) || d.exponent >= -8) return NearestDouble(d);

  // x*1e8 = I + F with I whole and F the fraction of the digits beyond the
  // eighth decimal (leading zeros where the digits start further down).
  const std::size_t fractionLength = static_cast<std::size_t>(-(d.exponent + 8));
  const std::string_view digits = d.Digits();
  std::string fraction(fractionLength - std::min(fractionLength, digits.size()), '0');
  fraction.append(digits.substr(digits.size() - std::min(fractionLength, digits.size())));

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
  RoundAtPower(d, -8, addOne ? Rounding::AwayFromZero : Rounding::TowardZero);
  return NearestDouble(d);
}

}  // namespace

std::string NumberToText(double value, int precision) {
  const int p = std::clamp(precision, 1, DoubleDigits);
  DecimalDigits d = DigitsOf(value);
  KeepSignificant(d, p);
  if (IsZero(d)) return " 0";
  return FitsPlainForm(d, p) ? PlainForm(d) : ExponentForm(d, p <= 7 ? 'E' : 'D');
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
