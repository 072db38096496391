// The number text rules: a double's decimal digit string, the number-to-text
// and text-to-number rules, format masks, the 16-bit conversion and the
// eight-place roundings. All decimal work is done on digit strings with
// std::to_chars / std::from_chars and an exact comparison of a double with
// a decimal number, so the process locale never matters.
#include "numbers/NumberText.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "numbers/DecimalComparison.h"
#include "platform/Failure.h"

namespace quillpad {

namespace {

constexpr int DoubleDigits = 16;

// The digit string the program writes for the largest double
// (1.797693134862316D+308). It lies above the largest double by more than
// half a unit, so read back plainly it would overflow; it is read as the
// largest double instead, so that every text this program writes reads back.
constexpr std::string_view LargestDoubleDigits = "1797693134862316";

// The most digits of a shortest round-trip form, and the most characters
// of its scientific form ("d.dddddddddddddddde-XXX") with one to spare.
constexpr int ShortestDigits = 17;
constexpr std::size_t ScientificChars = 24;

// Digits are moved in whole blocks of 16 bytes (one load, one store) and
// the end advanced by the number that counts; every buffer a block comes
// from or goes to has room for a block past its last digit.
constexpr std::size_t Block = 16;

// Copies count (<= 16) digits from `from` to out; gives the end of them.
char* CopyDigits(char* out, const char* from, int count) {
  std::memcpy(out, from, Block);
  return out + count;
}

// Writes count (<= 16) zeros; gives the end of them.
char* WriteZeros(char* out, int count) {
  std::memset(out, '0', Block);
  return out + count;
}

// A value's digit string in a fixed buffer: |v| = digits x 10^exponent,
// the count digits standing from chars[1] on (Digits). std::to_chars writes
// its scientific form "d.ddde+XX" into chars; moving the first digit onto
// the point then leaves the digits in one run without a copy.
struct DigitBuffer {
  std::array<char, ScientificChars + Block> chars{};
  int count = 0;
  int exponent = 0;
  bool negative = false;  // never set for zero
};

char* Digits(DigitBuffer& d) { return d.chars.data() + 1; }
const char* Digits(const DigitBuffer& d) { return d.chars.data() + 1; }

DigitBuffer ZeroDigits() {
  DigitBuffer d;
  Digits(d)[0] = '0';
  d.count = 1;
  return d;
}

bool IsZero(const DigitBuffer& d) { return d.count == 1 && Digits(d)[0] == '0'; }

// The digits as a whole number (at most 17 digits, so it fits).
uint64_t DigitValue(const DigitBuffer& d) {
  uint64_t value = 0;
  for (int i = 0; i < d.count; ++i) value = value * 10 + static_cast<uint64_t>(Digits(d)[i] - '0');
  return value;
}

// Drops trailing zero digits, raising the power to match (a nonzero record).
void StripTrailingZeros(DigitBuffer& d) {
  while (d.count > 1 && Digits(d)[d.count - 1] == '0') {
    --d.count;
    ++d.exponent;
  }
}

// Adds one unit in the last place, then drops the trailing zeros this
// makes; "999" becomes "1" three places up.
void IncrementDigits(DigitBuffer& d) {
  for (int i = d.count; i-- > 0;) {
    if (Digits(d)[i] != '9') {
      ++Digits(d)[i];
      StripTrailingZeros(d);
      return;
    }
    Digits(d)[i] = '0';
  }
  d.exponent += d.count;
  Digits(d)[0] = '1';
  d.count = 1;
}

// Removes one unit in the last place of digits whose last digit is not 0,
// then drops a trailing zero this makes.
void DecrementLastDigit(DigitBuffer& d) {
  --Digits(d)[d.count - 1];
  StripTrailingZeros(d);
}

// Keeps the first `keep` digits (keep < count), rounding half away from zero
// on the first digit dropped.
void RoundToDigits(DigitBuffer& d, int keep) {
  const bool up = Digits(d)[keep] >= '5';
  d.exponent += d.count - keep;
  d.count = keep;
  if (up) {
    IncrementDigits(d);
  } else {
    StripTrailingZeros(d);
  }
}

// Rounds half away from zero to at most s (>= 1) significant digits.
void RoundToSignificant(DigitBuffer& d, int s) {
  if (d.count > s) RoundToDigits(d, s);
}

// Reads the scientific form of a magnitude ("d.ddde+XX", "de-XXX") that
// std::to_chars wrote into d.chars up to last: the power of the last digit,
// and the digits, in one run once the first has moved onto the point. The
// exponent has two or three digits, so its "e" is found from the end.
void ReadScientific(DigitBuffer& d, const char* last) {
  const char* first = d.chars.data();
  const char* e = last[-4] == 'e' ? last - 4 : last - 5;
  int firstPower = 0;
  for (const char* p = e + 2; p != last; ++p) firstPower = firstPower * 10 + (*p - '0');
  if (e[1] == '-') firstPower = -firstPower;
  d.count = e - first <= 2 ? 1 : std::min(static_cast<int>(e - first - 1), ShortestDigits);
  d.exponent = firstPower - (d.count - 1);
  d.chars[1] = d.chars[0];
}

// Whether the shortest form's 16 digits may differ from the 16-digit
// rounding of the exact value. Both are the 16-digit string nearest to the
// value unless the value lies exactly halfway between two of them (the
// shortest form then takes the even one) or the value is a power of two
// above the smallest normal, whose gap to the next double below is half
// the gap above (the shortest form may then pass over a nearer string below
// that does not read back). A value exactly halfway has 17 significant
// digits ending in 5, so it is M x 2^-k with M odd and 5^k < 10^17, k <= 24.
bool SixteenDigitsNeedTheExactValue(double magnitude) {
  const uint64_t bits = std::bit_cast<uint64_t>(magnitude);
  const int biasedExponent = static_cast<int>(bits >> 52);
  const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
  if (fraction == 0 && biasedExponent > 1) return true;
  const uint64_t significand = biasedExponent == 0 ? fraction : fraction | (uint64_t{1} << 52);
  // magnitude = (significand / 2^zeros) x 2^power with an odd quotient.
  const int power = (biasedExponent == 0 ? 1 : biasedExponent) - 1075 + std::countr_zero(significand);
  return power < 0 && power >= -24;
}

// Rounds the shortest form's 16 digits to the 16-digit string nearest to
// the exact magnitude, halfway cases away from zero: the nearest is this
// one or one of its neighbours, told apart by the two midpoints.
void RoundSixteenOnTheExactValue(DigitBuffer& d, double magnitude) {
  const uint64_t tenfold = DigitValue(d) * 10;
  if (CompareWithDecimal(magnitude, tenfold + 5, d.exponent - 1) >= 0) {
    IncrementDigits(d);
  } else if (CompareWithDecimal(magnitude, tenfold - 5, d.exponent - 1) < 0) {
    DecrementLastDigit(d);
  }
}

// Rounds the shortest form's 17 digits to 16, half away from zero on the
// exact magnitude. The 17 digits are the exact value correctly rounded, so
// a 17th digit other than 5 tells the side of the 16-digit midpoint; a 5
// may stand for a value just below it, on it or above it.
void RoundSeventeenOnTheExactValue(DigitBuffer& d, double magnitude) {
  const char last = Digits(d)[16];
  const bool up = last > '5' || (last == '5' && CompareWithDecimal(magnitude, DigitValue(d), d.exponent) >= 0);
  d.count = 16;
  ++d.exponent;
  if (up) {
    IncrementDigits(d);
  } else {
    StripTrailingZeros(d);
  }
}

// The digit string of a value: the shortest form when it has fewer than 16
// digits, otherwise the exact value rounded half away from zero to 16, all
// from one std::to_chars run.
DigitBuffer DigitBufferOf(double v) {
  DigitBuffer d = ZeroDigits();
  if (std::isnan(v) || v == 0.0) return d;
  d.negative = std::signbit(v);
  double magnitude = std::fabs(v);
  // An infinity never reaches the screen through the engine; should one
  // come here it shows as the largest double rather than as nonsense.
  if (std::isinf(magnitude)) magnitude = std::numeric_limits<double>::max();

  const auto result = std::to_chars(d.chars.data(), d.chars.data() + ScientificChars, magnitude, std::chars_format::scientific);
  ReadScientific(d, result.ptr);
  if (d.count == ShortestDigits) {
    RoundSeventeenOnTheExactValue(d, magnitude);
  } else if (d.count == DoubleDigits && SixteenDigitsNeedTheExactValue(magnitude)) {
    RoundSixteenOnTheExactValue(d, magnitude);
  } else {
    StripTrailingZeros(d);
  }
  return d;
}

// The plain form fits when |m| <= P and k + m <= P (k digits, power m).
bool FitsPlainForm(const DigitBuffer& d, int precision) {
  return std::abs(d.exponent) <= precision && d.count + d.exponent <= precision;
}

// Plain form: the r = k + m digits before the point (filled up with zeros),
// then "." and the rest; for r <= 0 ".", -r zeros and the digits.
char* WritePlainForm(char* out, const DigitBuffer& d) {
  const int r = d.count + d.exponent;
  if (r >= d.count) return WriteZeros(CopyDigits(out, Digits(d), d.count), r - d.count);
  if (r >= 1) {
    out = CopyDigits(out, Digits(d), r);
    *out++ = '.';
    return CopyDigits(out, Digits(d) + r, d.count - r);
  }
  *out++ = '.';
  return CopyDigits(WriteZeros(out, -r), Digits(d), d.count);
}

// Exponent form: the first digit, "." and the others when there are any,
// the letter, the sign and the exponent in at least two digits.
char* WriteExponentForm(char* out, const DigitBuffer& d, char letter) {
  *out++ = Digits(d)[0];
  if (d.count > 1) {
    *out++ = '.';
    out = CopyDigits(out, Digits(d) + 1, d.count - 1);
  }
  *out++ = letter;
  const int e = d.exponent + d.count - 1;
  *out++ = e < 0 ? '-' : '+';
  const int magnitude = std::abs(e);
  if (magnitude >= 100) *out++ = static_cast<char>('0' + magnitude / 100);
  *out++ = static_cast<char>('0' + magnitude / 10 % 10);
  *out++ = static_cast<char>('0' + magnitude % 10);
  return out;
}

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
  const DigitBuffer d = DigitBufferOf(v);
  return DecimalDigits{std::string(Digits(d), static_cast<std::size_t>(d.count)), d.exponent, d.negative};
}

std::string NumberToText(double value, int precision) {
  const int p = std::clamp(precision, 1, DoubleDigits);
  DigitBuffer d = DigitBufferOf(value);
  RoundToSignificant(d, p);
  if (IsZero(d)) return " 0";

  std::array<char, 24 + 2 * Block> text;  // at most 23 characters, and room for the blocks
  char* out = text.data();
  *out++ = d.negative ? '-' : ' ';
  out = FitsPlainForm(d, p) ? WritePlainForm(out, d) : WriteExponentForm(out, d, p <= 7 ? 'E' : 'D');
  return std::string(text.data(), out);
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
