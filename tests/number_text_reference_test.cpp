// The fast NumberToText and DigitsOf against the first, plain implementation
// kept in NumberTextReference.h: the same digit string and the same text for
// every kind of double the signature admits, at every precision.
//
// The random kinds share QUILLPAD_NUMBER_TEXT_VALUES values (default 480000,
// about a second); QUILLPAD_NUMBER_TEXT_SEED changes the values. A long run:
//   QUILLPAD_NUMBER_TEXT_VALUES=50000000 build/number_text_reference_test
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "numbers/DecimalDigits.h"
#include "numbers/NumberText.h"
#include "tests/NumberTextReference.h"

namespace quillpad {
namespace {

// Every precision the clamp treats alike or apart: below 1, 1 to 16, above 16.
const std::vector<int>& AllPrecisions() {
  static const std::vector<int> precisions = [] {
    std::vector<int> p = {INT_MIN, -1, 0};
    for (int i = 1; i <= 16; ++i) p.push_back(i);
    p.insert(p.end(), {17, 100, INT_MAX});
    return p;
  }();
  return precisions;
}

long long EnvironmentNumber(const char* name, long long fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::atoll(text) : fallback;
}

// Values for each random kind: the shared count split over the eight kinds.
long long ValuesPerKind() { return EnvironmentNumber("QUILLPAD_NUMBER_TEXT_VALUES", 480000) / 8; }

std::mt19937_64 Random(uint64_t kind) {
  return std::mt19937_64(static_cast<uint64_t>(EnvironmentNumber("QUILLPAD_NUMBER_TEXT_SEED", 1)) * 1000 + kind);
}

std::string Shown(double v) {
  std::array<char, 64> buffer{};
  auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), v, std::chars_format::hex);
  return std::string(buffer.data(), result.ptr);
}

testing::AssertionResult SameDigits(double v) {
  const DecimalDigits fast = DigitsOf(v);
  const reference::DecimalDigits slow = reference::DigitsOf(v);
  if (fast.Digits() == slow.digits && fast.exponent == slow.exponent && fast.negative == slow.negative) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "DigitsOf(" << Shown(v) << "): " << fast.Digits() << "@" << fast.exponent
                                     << (fast.negative ? " negative" : "") << ", reference " << slow.digits << "@"
                                     << slow.exponent << (slow.negative ? " negative" : "");
}

testing::AssertionResult SameText(double v, int precision) {
  const std::string fast = NumberToText(v, precision);
  const std::string slow = reference::NumberToText(v, precision);
  if (fast == slow) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "NumberToText(" << Shown(v) << ", " << precision << "): \"" << fast
                                     << "\", reference \"" << slow << '"';
}

// Checks a value's digit string, and its text at 16, at 7 and at `precision`.
testing::AssertionResult SameAsReference(double v, int precision) {
  testing::AssertionResult result = SameDigits(v);
  for (int p : {16, 7, precision}) {
    if (result) result = SameText(v, p);
  }
  return result;
}

testing::AssertionResult SameAtEveryPrecision(double v) {
  testing::AssertionResult result = SameDigits(v);
  for (int p : AllPrecisions()) {
    if (result) result = SameText(v, p);
  }
  return result;
}

double FromBits(uint64_t bits) { return std::bit_cast<double>(bits); }

// Runs ValuesPerKind() values of one kind, each with a random precision.
void CheckKind(uint64_t kind, const std::function<double(std::mt19937_64&)>& next) {
  std::mt19937_64 random = Random(kind);
  const auto& precisions = AllPrecisions();
  for (long long i = 0; i < ValuesPerKind(); ++i) {
    const double v = next(random);
    const int precision = precisions[random() % precisions.size()];
    ASSERT_TRUE(SameAsReference(v, precision));
  }
}

TEST(NumberTextReferenceTest, RandomBitPatterns) {
  // NaNs, infinities and both zeros come up among them too.
  CheckKind(1, [](std::mt19937_64& random) { return FromBits(random()); });
}

TEST(NumberTextReferenceTest, CalculatorRangeValues) {
  CheckKind(2, [](std::mt19937_64& random) {
    const double sign = (random() & 1) ? -1.0 : 1.0;
    const auto whole = [&] { return static_cast<double>(random() % 10000000 + 1); };
    switch (random() % 6) {
      case 0: return std::uniform_real_distribution<double>(-1e6, 1e6)(random);
      case 1: return sign * whole() / std::pow(10.0, static_cast<double>(random() % 9));  // typed entries
      case 2: return sign * whole() / whole();                                            // quotients
      case 3: return std::sqrt(whole());
      case 4: return sign * (whole() / 100) * (whole() / 1000);                           // products
      default: return sign * std::pow(10.0, std::uniform_real_distribution<double>(-20, 20)(random));
    }
  });
}

TEST(NumberTextReferenceTest, WholeNumbersAndTheirNeighbours) {
  CheckKind(3, [](std::mt19937_64& random) {
    const int digits = 1 + static_cast<int>(random() % 20);
    uint64_t limit = 1;
    for (int i = 0; i < digits && limit <= UINT64_MAX / 10; ++i) limit *= 10;
    double v = static_cast<double>(random() % limit);
    if (random() & 1) v = -v;
    switch (random() % 4) {
      case 0: return std::nextafter(v, INFINITY);
      case 1: return std::nextafter(v, -INFINITY);
      default: return v;
    }
  });
}

// The doubles nearest to a halfway point between two p-digit strings, and
// their neighbours up to two units away: where rounding to p digits turns.
// A p of 16 gives the rounding points of the exact value itself.
TEST(NumberTextReferenceTest, NearEveryRoundingBoundaryOfEveryPrecision) {
  std::mt19937_64 random = Random(4);
  for (long long i = 0; i < ValuesPerKind(); ++i) {
    const int p = 1 + static_cast<int>(random() % 16);
    std::string text = std::to_string(1 + random() % 9);
    for (int d = 1; d < p; ++d) text.push_back(static_cast<char>('0' + random() % 10));
    text.push_back('5');
    const int power = (random() % 4 == 0) ? static_cast<int>(random() % 640) - 330 : static_cast<int>(random() % 40) - 20;
    text += "e" + std::to_string(power);
    double v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    const int steps = static_cast<int>(random() % 5) - 2;
    for (int s = 0; s < std::abs(steps); ++s) v = std::nextafter(v, steps < 0 ? 0.0 : INFINITY);
    if (random() & 1) v = -v;
    ASSERT_TRUE(SameAsReference(v, p)) << text;
  }
}

// Exact halfway values: odd M x 2^-k ends in 5 after k decimals, a tie at
// every precision its digit count exceeds by one; the 17-digit ties are the
// ones where the shortest form and the half-away rounding part.
TEST(NumberTextReferenceTest, ExactTies) {
  CheckKind(5, [](std::mt19937_64& random) {
    if (random() & 1) {
      const int k = 1 + static_cast<int>(random() % 24);
      const double five = std::pow(5.0, k);
      const uint64_t low = static_cast<uint64_t>(std::ceil(1e16 / five));
      const uint64_t high = std::min(static_cast<uint64_t>(std::floor(1e17 / five)), uint64_t{1} << 53);
      if (low <= high) return std::ldexp(static_cast<double>((low + random() % (high - low + 1)) | 1), -k);
    }
    const int bits = 1 + static_cast<int>(random() % 53);
    const uint64_t m = (random() >> (64 - bits)) | 1;
    return std::ldexp(static_cast<double>(m), -static_cast<int>(random() % 40)) * ((random() & 1) ? -1 : 1);
  });
}

TEST(NumberTextReferenceTest, Subnormals) {
  CheckKind(6, [](std::mt19937_64& random) {
    const uint64_t sign = random() & (uint64_t{1} << 63);
    if (random() & 1) return FromBits(sign | (random() % 4096 + 1));  // a few units of the smallest
    return FromBits(sign | (random() >> 12));
  });
}

TEST(NumberTextReferenceTest, HugeValues) {
  CheckKind(7, [](std::mt19937_64& random) {
    // Exponent fields 1990..2046: from about 10^282 up to the largest double.
    const uint64_t exponent = 1990 + random() % 57;
    return FromBits((random() & (uint64_t{1} << 63)) | (exponent << 52) | (random() >> 12));
  });
}

TEST(NumberTextReferenceTest, SinglesWidened) {
  CheckKind(8, [](std::mt19937_64& random) {
    return static_cast<double>(std::bit_cast<float>(static_cast<uint32_t>(random())));
  });
}

// Fixed values at every precision: zeros, infinities, NaNs, the ends of the
// range, every power of two and every power of ten with their neighbours.
TEST(NumberTextReferenceTest, SpecialValuesPowersOfTwoAndTen) {
  constexpr double Largest = std::numeric_limits<double>::max();
  std::vector<double> values = {0.0, -0.0, INFINITY, -INFINITY, std::numeric_limits<double>::quiet_NaN(),
                                -std::numeric_limits<double>::quiet_NaN(), FromBits(0x7ff0000000000001),
                                Largest, -Largest, std::numeric_limits<double>::min(),
                                std::numeric_limits<double>::denorm_min(), 9999999999999999.0, 1e16, 0.1 + 0.2};
  for (int e = -1074; e <= 1023; ++e) values.push_back(std::ldexp(1.0, e));
  for (int e = -323; e <= 308; ++e) {
    const std::string text = "1e" + std::to_string(e);
    double v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    values.push_back(v);
  }
  const std::size_t centres = values.size();
  for (std::size_t i = 0; i < centres; ++i) {
    if (!std::isfinite(values[i]) || values[i] == 0) continue;
    values.push_back(std::nextafter(values[i], 0.0));
    values.push_back(std::nextafter(values[i], INFINITY));
  }
  for (double v : values) {
    ASSERT_TRUE(SameAtEveryPrecision(v));
    ASSERT_TRUE(SameAtEveryPrecision(-v));
  }
}

}  // namespace
}  // namespace quillpad
