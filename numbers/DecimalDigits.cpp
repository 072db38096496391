// The digit string of a double from one std::to_chars run, rounded to 16
// digits on the exact value where the shortest form can not decide, and the
// roundings and forms made from it. The process locale never matters.
#include "numbers/DecimalDigits.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "numbers/DecimalComparison.h"
#include "platform/Failure.h"

namespace quillpad {

namespace {

// The most digits of a shortest round-trip form, and the most characters
// of its scientific form ("d.dddddddddddddddde-XXX") with one to spare.
constexpr int ShortestDigits = 17;
constexpr std::size_t ScientificChars = 24;

// Digits are moved in whole blocks of 16 bytes (one load, one store) and
// the end advanced by the number that counts; every buffer a block comes
// from or goes to has room for a block past its last digit.
constexpr std::size_t Block = 16;
static_assert(sizeof(DecimalDigits::chars) >= 1 + ShortestDigits + Block);
static_assert(sizeof(DecimalDigits::chars) >= ScientificChars);

// The most characters of a form that is written without allocating: a
// sign, 16 digits, the point and "D+2147483647", or a sign, a point, 16
// zeros and 16 digits. A plain form with more zeros is written into a
// buffer of its own size.
constexpr std::size_t FormChars = 34;

// The digit string the program writes for the largest double
// (1.797693134862316D+308). It lies above the largest double by more than
// half a unit, so read back plainly it would overflow; it is read as the
// largest double instead, so that every text this program writes reads back.
constexpr std::string_view LargestDoubleDigits = "1797693134862316";

char* Digits(DecimalDigits& d) { return d.chars.data() + 1; }
const char* Digits(const DecimalDigits& d) { return d.chars.data() + 1; }

// Copies count (<= 16) digits from `from` to out; gives the end of them.
char* CopyDigits(char* out, const char* from, int count) {
  std::memcpy(out, from, Block);
  return out + count;
}

// Writes count zeros, a block at a time; gives the end of them.
char* WriteZeros(char* out, int count) {
  char* end = out + count;
  do {
    std::memset(out, '0', Block);
    out += Block;
  } while (out < end);
  return end;
}

void MakeZero(DecimalDigits& d) {
  Digits(d)[0] = '0';
  d.count = 1;
  d.exponent = 0;
}

// The digits as a whole number (at most 17 digits, so it fits).
uint64_t DigitValue(const DecimalDigits& d) {
  uint64_t value = 0;
  for (int i = 0; i < d.count; ++i) value = value * 10 + static_cast<uint64_t>(Digits(d)[i] - '0');
  return value;
}

// Drops trailing zero digits, raising the power to match (a nonzero record).
void StripTrailingZeros(DecimalDigits& d) {
  while (d.count > 1 && Digits(d)[d.count - 1] == '0') {
    --d.count;
    ++d.exponent;
  }
}

// Adds one unit in the last place, then drops the trailing zeros this
// makes; "999" becomes "1" three places up.
void IncrementDigits(DecimalDigits& d) {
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
void DecrementLastDigit(DecimalDigits& d) {
  --Digits(d)[d.count - 1];
  StripTrailingZeros(d);
}

// Keeps the first `keep` digits (0 < keep < count), then adds one unit in
// the last place kept when `up`; trailing zeros are dropped.
void KeepFirstDigits(DecimalDigits& d, int keep, bool up) {
  d.exponent += d.count - keep;
  d.count = keep;
  if (up) {
    IncrementDigits(d);
  } else {
    StripTrailingZeros(d);
  }
}

// Reads the scientific form of a magnitude ("d.ddde+XX", "de-XXX") that
// std::to_chars wrote into d.chars up to last: the power of the last digit,
// and the digits, in one run once the first has moved onto the point. The
// exponent has two or three digits, so its "e" is found from the end.
void ReadScientific(DecimalDigits& d, const char* last) {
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
void RoundSixteenOnTheExactValue(DecimalDigits& d, double magnitude) {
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
void RoundSeventeenOnTheExactValue(DecimalDigits& d, double magnitude) {
  const char last = Digits(d)[16];
  const bool up = last > '5' || (last == '5' && CompareWithDecimal(magnitude, DigitValue(d), d.exponent) >= 0);
  KeepFirstDigits(d, 16, up);
}

// The r = k + m digits before the point (filled up with zeros), then "."
// and the rest; for r <= 0 ".", -r zeros and the digits.
[[gnu::always_inline]] inline char* WritePlainForm(char* out, const DecimalDigits& d) {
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

[[gnu::always_inline]] inline char* WriteExponentForm(char* out, const DecimalDigits& d, char letter) {
  *out++ = Digits(d)[0];
  if (d.count > 1) {
    *out++ = '.';
    out = CopyDigits(out, Digits(d) + 1, d.count - 1);
  }
  *out++ = letter;
  const int e = LeadingPower(d);
  *out++ = e < 0 ? '-' : '+';
  unsigned magnitude = e < 0 ? 0u - static_cast<unsigned>(e) : static_cast<unsigned>(e);
  if (magnitude < 1000) {
    // Every exponent of a double: two or three digits.
    if (magnitude >= 100) *out++ = static_cast<char>('0' + magnitude / 100);
    *out++ = static_cast<char>('0' + magnitude / 10 % 10);
    *out++ = static_cast<char>('0' + magnitude % 10);
    return out;
  }
  return std::to_chars(out, out + 10, magnitude).ptr;
}

// The length of the plain form, its sign included.
std::size_t PlainFormLength(const DecimalDigits& d) {
  const long long r = static_cast<long long>(d.count) + d.exponent;
  if (r >= d.count) return static_cast<std::size_t>(1 + r);
  if (r >= 1) return static_cast<std::size_t>(2 + d.count);
  return static_cast<std::size_t>(2 - r + d.count);
}

// The plain form of a record with more zeros than FormChars leaves room
// for, in a buffer of its own size.
[[gnu::cold]] [[gnu::noinline]] std::string LongPlainForm(const DecimalDigits& d) {
  const std::size_t length = PlainFormLength(d);
  std::string text(length + Block, '0');
  text[0] = d.negative ? '-' : ' ';
  text.resize(static_cast<std::size_t>(WritePlainForm(text.data() + 1, d) - text.data()));
  return text;
}

}  // namespace

DecimalDigits DigitsOf(double v) {
  DecimalDigits d;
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

void RoundAtPower(DecimalDigits& d, int power, Rounding rounding) {
  if (IsZero(d)) return;
  const int keep = d.exponent + d.count - power;
  if (keep >= d.count) return;
  const bool up = rounding == Rounding::AwayFromZero ||
                  (rounding == Rounding::HalfAwayFromZero && keep >= 0 && Digits(d)[keep] >= '5');
  if (keep <= 0) {
    MakeZero(d);
    if (up) {
      Digits(d)[0] = '1';
      d.exponent = power;
    }
    return;
  }
  KeepFirstDigits(d, keep, up);
}

std::string PlainForm(const DecimalDigits& d) {
  if (PlainFormLength(d) > FormChars) return LongPlainForm(d);
  std::array<char, FormChars + Block> text;
  text[0] = d.negative ? '-' : ' ';
  return std::string(text.data(), WritePlainForm(text.data() + 1, d));
}

std::string ExponentForm(const DecimalDigits& d, char letter) {
  std::array<char, FormChars + Block> text;
  text[0] = d.negative ? '-' : ' ';
  return std::string(text.data(), WriteExponentForm(text.data() + 1, d, letter));
}

int CompareFractions(std::string_view a, std::string_view b) {
  const std::size_t n = std::max(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const char x = i < a.size() ? a[i] : '0';
    const char y = i < b.size() ? b[i] : '0';
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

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

double NearestDouble(const DecimalDigits& d) {
  if (IsZero(d)) return 0.0;
  return NearestDouble(d.negative, d.Digits(), LeadingPower(d) + 1);
}

}  // namespace quillpad
