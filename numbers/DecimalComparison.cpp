// Exact comparison of a double with a decimal number. Where the two differ
// by more than the error of 64-bit extended arithmetic, that arithmetic
// answers; otherwise whole numbers of up to 2560 bits do: v = M x 2^E and
// d x 10^p = d x 5^p x 2^p become two whole numbers by moving the powers of
// five and two to the side where they are positive.
#include "numbers/DecimalComparison.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>

namespace quillpad {

namespace {

__extension__ typedef unsigned __int128 Wide;

// A whole number, least significant 64 bits first. The largest one a
// comparison makes is below 2^64 x 5^400 x 2^1474 < 2^2470, so 40 limbs hold it.
// Only the limbs below size hold anything; those above are not even zeroed.
struct WholeNumber {
  std::array<uint64_t, 40> limbs;
  int size = 0;  // limbs in use; the top one is not zero
};

WholeNumber WholeNumberOf(uint64_t value) {
  WholeNumber n;
  n.limbs[0] = value;
  n.size = value == 0 ? 0 : 1;
  return n;
}

void MultiplyBy(WholeNumber& n, uint64_t factor) {
  uint64_t carry = 0;
  for (int i = 0; i < n.size; ++i) {
    const Wide product = static_cast<Wide>(n.limbs[i]) * factor + carry;
    n.limbs[i] = static_cast<uint64_t>(product);
    carry = static_cast<uint64_t>(product >> 64);
  }
  if (carry != 0) n.limbs[n.size++] = carry;
}

void MultiplyByPowerOfFive(WholeNumber& n, int exponent) {
  constexpr uint64_t FiveToThe27 = 7450580596923828125ULL;  // the largest power of five below 2^63
  for (; exponent >= 27; exponent -= 27) MultiplyBy(n, FiveToThe27);
  uint64_t rest = 1;
  for (; exponent > 0; --exponent) rest *= 5;
  MultiplyBy(n, rest);
}

void ShiftLeft(WholeNumber& n, int bits) {
  if (n.size == 0 || bits == 0) return;
  const int limbShift = bits / 64;
  const int bitShift = bits % 64;
  // From the top down, so that each limb is read before it is overwritten.
  int size = n.size + limbShift + 1;
  for (int i = size - 1; i >= limbShift; --i) {
    const int from = i - limbShift;
    const uint64_t high = from < n.size ? n.limbs[from] : 0;
    const uint64_t low = from >= 1 ? n.limbs[from - 1] : 0;
    n.limbs[i] = bitShift == 0 ? high : (high << bitShift) | (low >> (64 - bitShift));
  }
  std::fill(n.limbs.begin(), n.limbs.begin() + limbShift, 0);
  while (size > 0 && n.limbs[size - 1] == 0) --size;
  n.size = size;
}

int Compare(const WholeNumber& a, const WholeNumber& b) {
  if (a.size != b.size) return a.size < b.size ? -1 : 1;
  for (int i = a.size; i-- > 0;) {
    if (a.limbs[i] != b.limbs[i]) return a.limbs[i] < b.limbs[i] ? -1 : 1;
  }
  return 0;
}

// Extended arithmetic with a 64-bit significand (x86's long double), where
// the quick answer is cheaper than the whole numbers. Elsewhere long double
// is a double or a software type, and only the whole numbers answer.
constexpr bool HasExtendedArithmetic = std::numeric_limits<long double>::digits == 64;

// 10^n for 0 <= n < 512 by binary powering. 10^1 ... 10^16 are exact; the
// literals from 10^32 on are rounded to nearest, so each of them and each
// of the up to eight products is off by at most 2^-64 of its value: less
// than 2^-60 of 10^n in all.
long double TenToThe(int n) {
  static constexpr std::array<long double, 9> Squares = {1e1L, 1e2L, 1e4L, 1e8L, 1e16L, 1e32L, 1e64L, 1e128L, 1e256L};
  long double value = 1.0L;
  for (std::size_t k = 0; n != 0; ++k, n >>= 1) {
    if ((n & 1) != 0) value *= Squares[k];
  }
  return value;
}

// The sign of v - digits x 10^power where extended arithmetic is sure of
// it, 0 where it is not. The decimal comes out within 2^-60 of its value
// (one more rounding for the product or the quotient); v is exact in the
// wider type, and two values within a factor of two subtract exactly. So a
// difference beyond 2^-56 of the decimal has the sign of the exact one.
int EstimatedSign(double v, uint64_t digits, int power) {
  const long double decimal = power >= 0 ? static_cast<long double>(digits) * TenToThe(power)
                                         : static_cast<long double>(digits) / TenToThe(-power);
  const long double difference = static_cast<long double>(v) - decimal;
  if (std::fabs(difference) <= decimal * 0x1p-56L) return 0;
  return difference < 0 ? -1 : 1;
}

}  // namespace

int CompareWithDecimal(double v, uint64_t digits, int power) {
  if constexpr (HasExtendedArithmetic) {
    if (const int sign = EstimatedSign(v, digits, power); sign != 0) return sign;
  }
  // v = significand x 2^binaryPower, subnormals included.
  const uint64_t bits = std::bit_cast<uint64_t>(v);
  const int biasedExponent = static_cast<int>(bits >> 52);
  const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
  const uint64_t significand = biasedExponent == 0 ? fraction : fraction | (uint64_t{1} << 52);
  const int binaryPower = (biasedExponent == 0 ? 1 : biasedExponent) - 1075;

  WholeNumber left = WholeNumberOf(significand);
  WholeNumber right = WholeNumberOf(digits);
  if (power >= 0) {
    MultiplyByPowerOfFive(right, power);
  } else {
    MultiplyByPowerOfFive(left, -power);
  }
  const int shift = binaryPower - power;
  if (shift >= 0) {
    ShiftLeft(left, shift);
  } else {
    ShiftLeft(right, -shift);
  }
  return Compare(left, right);
}

}  // namespace quillpad
