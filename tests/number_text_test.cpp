// Tests of the number text rules: digit strings, number-to-text and
// text-to-number, format masks, the 16-bit conversion, the eight-place
// roundings and the console and file operations that use them.
#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <clocale>
#include <cstring>
#include <cmath>
#include <limits>
#include <locale>
#include <ostream>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "numbers/DecimalComparison.h"
#include "numbers/DecimalDigits.h"
#include "numbers/NumberText.h"
#include "platform/Failure.h"
#include "tests/support/VirtualConsole.h"

namespace quillpad {
namespace {

// Checks the conversions between doubles and decimal text from the bottom up: digit strings and
// their rounding, exact comparison with a decimal, the written and read forms, masks, and the
// integer and eight-place roundings. Tables of rows feed a shared comparison, and doubles are
// compared exactly unless a tolerance is written out. Two random tests add breadth, one against
// the slow ReferenceDigits, the other by writing a number and reading it back. The last test
// changes process-wide locales and has to put them back.
constexpr double Largest = std::numeric_limits<double>::max();

// A reference digit string: the shortest round-trip string when it has at
// most 15 digits, otherwise the full exact expansion rounded half away from
// zero to 16 digits (slow, but with no shortcut to get wrong).
std::string ReferenceDigits(double v) {
  // Large enough for the longest text asked for: one digit, a point, 900 decimals and an exponent
  // such as e-324 make 907 characters.
  std::array<char, 1200> buffer{};
  // Without an argument to_chars gives the shortest string that reads back; with 900 it gives the
  // exact expansion, since no double has more than 767 significant digits. The result is the
  // digits without the point and the power of ten of the first one; fabs has dropped the sign.
  auto digitsOf = [&](auto... precision) {
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(v),
                                std::chars_format::scientific, precision...);
    std::string text(buffer.data(), result.ptr);
    std::size_t e = text.find('e');
    std::string digits;
    for (std::size_t i = 0; i < e; ++i) {
      if (text[i] != '.') digits.push_back(text[i]);
    }
    return std::make_pair(digits, std::stoi(text.substr(e + 1)));
  };
  auto [digits, power] = digitsOf();
  if (digits.size() >= 16) {
    std::tie(digits, power) = digitsOf(900);
    // The digits are exact here, so the seventeenth alone decides: 5 or more means that at least
    // half a unit is dropped, and half goes away from zero.
    bool up = digits[16] >= '5';
    digits.resize(16);
    if (up) {
      int i = 15;
      while (i >= 0 && digits[i] == '9') digits[i--] = '0';
      // All sixteen digits were 9 and are now 0. The leading 1 makes a seventeenth digit, so the
      // last zero goes and the first digit's power rises by one.
      if (i < 0) {
        digits.insert(digits.begin(), '1');
        digits.pop_back();
        ++power;
      } else {
        ++digits[i];
      }
    }
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  // Turns the first digit's power into the last digit's: 8.2 has the digits 82 and power 0, and 0
  // - 2 + 1 gives 82@-1, meaning 82 x 10^-1. Trailing zeros must be gone by now, because they
  // change the digit count.
  return digits + "@" + std::to_string(power - static_cast<int>(digits.size()) + 1);
}

// Leaves the sign out, so a negative value gives the same text as its positive counterpart; a test
// that cares has to check the negative field.
std::string DigitsText(double v) {
  DecimalDigits d = DigitsOf(v);
  return std::string(d.Digits()) + "@" + std::to_string(d.exponent);
}

TEST(DigitsOfTest, ShortestStringWhereOneOfFewerThanSixteenDigitsReadsBack) {
  EXPECT_EQ(DigitsText(8.2), "82@-1");
  EXPECT_EQ(DigitsText(9.11), "911@-2");
  // The sum is 0.30000000000000004, which takes 17 digits to read back. Rounded to 16 it is
  // 0.3000000000000000, and the trailing zeros go.
  EXPECT_EQ(DigitsText(0.1 + 0.2), "3@-1");
  EXPECT_EQ(DigitsText(1e23), "1@23");
  DecimalDigits negative = DigitsOf(-3);
  EXPECT_EQ(negative.Digits(), "3");
  EXPECT_TRUE(negative.negative);
  // Negative zero loses its sign in the record, so what is formatted from it carries no minus.
  DecimalDigits zero = DigitsOf(-0.0);
  EXPECT_EQ(zero.Digits(), "0");
  EXPECT_FALSE(zero.negative);
}

TEST(DigitsOfTest, ExactTiesRoundHalfAwayFromZero) {
  // 2^-24 is exactly 59604644775390625 x 10^-24, one digit too many. Half-to-even would end in
  // 062; half away from zero ends in 063. The next value, whose exact digits end in 3125,
  // separates the two rules in the same way.
  EXPECT_EQ(DigitsText(std::ldexp(1.0, -24)), "5960464477539063@-23");
  EXPECT_EQ(DigitsText(129 * std::ldexp(1.0, -21)), "6151199340820313@-20");
  EXPECT_EQ(DigitsText(-std::ldexp(1.0, -24)), "5960464477539063@-23");
}

struct RoundingCase {
  double value;
  // The power of ten of the last place kept: -1 keeps tenths, 0 keeps whole units.
  int power;
  Rounding rounding;
  const char* expected;  // digits@exponent
};

// Rounding at a power of ten: each way of dropping digits, with carry, and
// places at and above the first digit.
TEST(DigitsOfTest, RoundAtPowerDropsDigitsEachWay) {
  // 9.99 is 999@-2; dropping the last 9 carries through to 100@-1, which is trimmed to 1@1. For
  // 0.06 at power 0 the first dropped place is the tenths, a 0, so half rounding gives 0, while
  // AwayFromZero lifts 0.04 to 1 because something nonzero was dropped. The first row names its
  // type because the list's element type is deduced from it.
  for (const RoundingCase& c : {
           RoundingCase{1.25, -1, Rounding::HalfAwayFromZero, "13@-1"},
           {1.24, -1, Rounding::HalfAwayFromZero, "12@-1"},
           {1.21, -1, Rounding::AwayFromZero, "13@-1"},
           {1.29, -1, Rounding::TowardZero, "12@-1"},
           {9.99, -1, Rounding::HalfAwayFromZero, "1@1"},
           {9.91, -2, Rounding::AwayFromZero, "991@-2"},  // nothing dropped
           {0.5, 0, Rounding::HalfAwayFromZero, "1@0"},    // first digit is the one dropped
           {0.4, 0, Rounding::HalfAwayFromZero, "0@0"},
           {0.04, 0, Rounding::AwayFromZero, "1@0"},       // places above the first digit
           {0.06, 0, Rounding::HalfAwayFromZero, "0@0"},
           {0.06, 0, Rounding::TowardZero, "0@0"},
       }) {
    DecimalDigits d = DigitsOf(c.value);
    RoundAtPower(d, c.power, c.rounding);
    EXPECT_EQ(std::string(d.Digits()) + "@" + std::to_string(d.exponent), c.expected) << c.value << " at " << c.power;
  }
}

// The forms of records whose zeros go beyond what fits without allocating,
// and an exponent of four digits.
TEST(DigitsOfTest, FormsOfAnyLength) {
  // 15 x 10^39 needs 39 zeros after its digits; 25 x 10^-41 needs 41 decimals, of which 39 are
  // zeros before the 25.
  EXPECT_EQ(PlainForm(DigitsOf(-1.5e40)), "-15" + std::string(39, '0'));
  EXPECT_EQ(PlainForm(DigitsOf(2.5e-40)), " ." + std::string(39, '0') + "25");
  DecimalDigits large = DigitsOf(1.5);
  // No double reaches this exponent, so it is set by hand. The field belongs to the last digit
  // while the text shows the first digit's power: 15 x 10^1233 is 1.5D+1234.
  large.exponent = 1233;
  EXPECT_EQ(ExponentForm(large, 'D'), " 1.5D+1234");
  large.negative = true;
  large.exponent = -1235;
  EXPECT_EQ(ExponentForm(large, 'E'), "-1.5E-1234");
}

TEST(DigitsOfTest, AgreesWithTheExactExpansionForRandomValuesAndTies) {
  // A fixed seed, so that a failing value comes up again on the next run.
  std::mt19937_64 random(20240501);
  for (int i = 0; i < 100000; ++i) {
    double v = 0;
    if (i % 4 == 0) {
      // odd M x 2^-k whose expansion has 17 digits ending in 5: an exact tie
      // at the 16th digit.
      int k = 1 + static_cast<int>(random() % 24);
      // M x 2^-k equals M x 5^k x 10^-k, so its digits are those of M x 5^k. The two bounds hold
      // that product between 1e16 and 1e17, which means 17 digits: for k = 1, M starts at 2e15.
      double five = std::pow(5.0, k);
      uint64_t low = static_cast<uint64_t>(std::ceil(1e16 / five));
      uint64_t high = static_cast<uint64_t>(std::floor(1e17 / five));
      // A double holds whole numbers exactly up to 2^53; a larger M could be rounded in the
      // conversion and the tie lost.
      if (high > (uint64_t{1} << 53)) high = uint64_t{1} << 53;
      // An empty interval has to be skipped before the modulus below, which would be zero for low
      // = high + 1.
      if (low > high) continue;
      uint64_t m = low + random() % (high - low + 1);
      // An odd M keeps the product odd, and an odd multiple of 5 ends in 5.
      m |= 1;
      v = std::ldexp(static_cast<double>(m), -k);
    } else if (i % 4 == 1) {
      v = std::uniform_real_distribution<double>(-1e6, 1e6)(random);
    } else {
      uint64_t bits = random();
      std::memcpy(&v, &bits, sizeof v);
      // ReferenceDigits looks for the e of scientific text, which infinities and NaNs do not have.
      if (!std::isfinite(v) || v == 0) continue;
    }
    ASSERT_EQ(DigitsText(v), ReferenceDigits(v)) << std::hexfloat << v;
  }
}

struct ComparisonCase {
  double value;
  uint64_t digits;
  int power;
  int sign;  // of value - digits x 10^power
};

// Exact at both ends of the range, one unit away from equality, and nearer.
TEST(DecimalComparisonTest, ComparesTheExactValues) {
  // Converting the decimal to a double first would fail here: 9007199254740993 is 2^53 + 1 and
  // would round to the very value it is compared with. 1 x 10^-400 and 1 x 10^400 lie outside the
  // double range and still have to order correctly instead of collapsing to zero or infinity.
  for (const ComparisonCase& c : {
           ComparisonCase{0.0, 0, 0, 0},
           {0.0, 1, -400, -1},
           {0.5, 5, -1, 0},
           {0.1, 1, -1, 1},  // 0.1000000000000000055...
           {std::ldexp(1.0, -24), 59604644775390625, -24, 0},
           {std::ldexp(1.0, -24), 59604644775390624, -24, 1},
           {std::ldexp(1.0, -24), 59604644775390626, -24, -1},
           {9007199254740992.0, 9007199254740993, 0, -1},
           {1e23, 1, 23, -1},  // 99999999999999991611392
           {1e23, 9999999999999999, 7, 1},
           {std::numeric_limits<double>::denorm_min(), 5, -324, -1},  // 4.94...e-324
           {std::numeric_limits<double>::denorm_min(), 4, -324, 1},
           {Largest, 17976931348623157, 292, 1},  // 1.7976931348623157081...e308
           {Largest, 17976931348623158, 292, -1},
           {Largest, 1, 400, -1},
           {std::numeric_limits<double>::min(), 22250738585072014, -324, -1},  // 2.2250738585072013830...e-308
           {std::numeric_limits<double>::min(), 22250738585072013, -324, 1},
           // Nearer than 2^-56 of the value: beyond what extended arithmetic can tell.
           {0.1, 1000000000000000055ULL, -19, 1},
           {0.1, 1000000000000000056ULL, -19, -1},
           {1e23, 9999999999999999161ULL, 4, 1},
           {1e23, 9999999999999999162ULL, 4, -1},
           {std::ldexp(1.0, -1000), 9332636185032188790ULL, -320, -1},  // 9.3326361850321887899...e-302
           {std::ldexp(1.0, -1000), 9332636185032188789ULL, -320, 1},
       }) {
    // The result is compared as a number, so it has to be exactly -1, 0 or 1, not just of the
    // right sign.
    EXPECT_EQ(CompareWithDecimal(c.value, c.digits, c.power), c.sign)
        << std::hexfloat << c.value << " against " << c.digits << "e" << c.power;
  }
}

struct TextCase {
  double value;
  const char* text;
};
// GoogleTest finds PrintTo through the argument's namespace and uses it to show a failing row;
// hexfloat gives the value without rounding.
void PrintTo(const TextCase& c, std::ostream* os) { *os << std::hexfloat << c.value << " -> \"" << c.text << '"'; }

class NumberToTextDouble : public testing::TestWithParam<TextCase> {};

TEST_P(NumberToTextDouble, Text) { EXPECT_EQ(NumberToText(GetParam().value), GetParam().text); }

// Up to 16 digits or decimals stay plain, and longer forms take an exponent: 1e-16 fits in 16
// decimals, 1.5e-16 would need 17. A positive number has a blank where the minus would be, and no
// zero stands before the point. 9999999999999999.0 is already 1e16 as a double, hence its text.
INSTANTIATE_TEST_SUITE_P(
    Table, NumberToTextDouble,
    testing::Values(TextCase{0, " 0"}, TextCase{-0.0, " 0"}, TextCase{5, " 5"}, TextCase{-2.5, "-2.5"},
                    TextCase{0.5, " .5"}, TextCase{-0.05, "-.05"},
                    TextCase{1.0 / 3, " .3333333333333333"}, TextCase{2.0 / 3, " .6666666666666666"},
                    TextCase{0.1 + 0.2, " .3"}, TextCase{1234567890123456, " 1234567890123456"},
                    TextCase{1e16, " 1D+16"}, TextCase{9999999999999999.0, " 1D+16"},
                    TextCase{12345678901234567.0, " 1.234567890123457D+16"},
                    TextCase{1e-16, " .0000000000000001"}, TextCase{1.5e-17, " 1.5D-17"},
                    TextCase{1e-17, " 1D-17"}, TextCase{1.5e-16, " 1.5D-16"},
                    TextCase{2.5e-300, " 2.5D-300"}, TextCase{-1e100, "-1D+100"},
                    TextCase{8.2, " 8.2"}, TextCase{9.11, " 9.11"}, TextCase{1e15, " 1000000000000000"},
                    TextCase{-123.456, "-123.456"}, TextCase{100, " 100"},
                    TextCase{std::ldexp(1.0, -24), " 5.960464477539063D-08"},
                    TextCase{129 * std::ldexp(1.0, -21), " 6.151199340820313D-05"},
                    TextCase{Largest, " 1.797693134862316D+308"},
                    TextCase{std::numeric_limits<double>::denorm_min(), " 5D-324"},
                    TextCase{3 * std::numeric_limits<double>::denorm_min(), " 1.5D-323"}));

class NumberToTextSingle : public testing::TestWithParam<TextCase> {};

TEST_P(NumberToTextSingle, Text) {
  // The cast matters because the table holds doubles: the single nearest to 0.1 is about
  // 0.100000001, which seven digits bring back to .1. At precision 7 the exponent letter is E, not
  // D.
  EXPECT_EQ(NumberToText(static_cast<float>(GetParam().value), 7), GetParam().text);
}

// The limit moves with the precision: 1234567 stays plain, while 1e7 would need eight digits.
// 9999999.5 becomes 10000000 in the cast, as singles of that size are whole numbers.
INSTANTIATE_TEST_SUITE_P(Table, NumberToTextSingle,
                         testing::Values(TextCase{180, " 180"}, TextCase{2.5, " 2.5"}, TextCase{1e7, " 1E+07"},
                                         TextCase{0, " 0"}, TextCase{0.1, " .1"},
                                         TextCase{1.0 / 3, " .3333333"}, TextCase{1234567, " 1234567"},
                                         TextCase{12345678, " 1.234568E+07"}, TextCase{-60.5, "-60.5"},
                                         TextCase{9999999.5, " 1E+07"}, TextCase{1e-8, " 1E-08"}));

struct ReadCase {
  const char* text;
  double value;
};
void PrintTo(const ReadCase& c, std::ostream* os) { *os << '"' << c.text << "\" -> " << c.value; }

class TextToNumberRead : public testing::TestWithParam<ReadCase> {};

TEST_P(TextToNumberRead, Value) { EXPECT_EQ(TextToNumber(GetParam().text), GetParam().value) << GetParam().text; }

// Reading skips blanks, tabs and line ends even between digits, and stops at the first character
// that cannot continue the number, keeping what came before: 1E+ is 1, &H10G is 16. D and E both
// mark an exponent. Digits and exponent have to be combined before the range is judged, as a 1
// with 41 zeros times 1e-40 is 10. The literal with \xF6 is split so that the 3 is not taken into
// the escape.
INSTANTIATE_TEST_SUITE_P(
    Table, TextToNumberRead,
    testing::Values(ReadCase{"12.5", 12.5}, ReadCase{"1/2", 1}, ReadCase{"1.5.2", 1.5}, ReadCase{"-.5", -0.5},
                    ReadCase{"1.5D+20", 1.5e20}, ReadCase{"  12.5  =", 12.5}, ReadCase{"1 2", 12},
                    ReadCase{"E5", 0}, ReadCase{"1D2", 100}, ReadCase{"", 0}, ReadCase{"-", 0},
                    ReadCase{"abc", 0}, ReadCase{"\t- 1\r\n2 ", -12}, ReadCase{"+7", 7}, ReadCase{"1e", 1},
                    ReadCase{"1E+", 1}, ReadCase{"2.5d-3", 2.5e-3}, ReadCase{"1e5e3", 1e5},
                    ReadCase{"1-2", 1}, ReadCase{"--5", 0}, ReadCase{"12\xF6" "3", 12}, ReadCase{"12*3", 12},
                    ReadCase{".", 0}, ReadCase{"-.e5", 0}, ReadCase{"0.1", 0.1},
                    ReadCase{"  .3333333333333333", 1.0 / 3}, ReadCase{"&H1F", 31}, ReadCase{" &hff", 255},
                    ReadCase{"&O17", 15}, ReadCase{"&o777", 511}, ReadCase{"&H", 0}, ReadCase{"&X1", 0},
                    ReadCase{"&H10G", 16}, ReadCase{"&O78", 7},
                    ReadCase{"&HFFFFFFFFFFFFFFFF", 18446744073709551615.0},
                    ReadCase{"1e-400", 0}, ReadCase{"-2e-324", 0}, ReadCase{"5e-324", 5e-324},
                    ReadCase{"1e-99999999999999999999999", 0}, ReadCase{"0e99999999999999999", 0},
                    ReadCase{"1.7976931348623157e308", Largest},
                    ReadCase{"1.797693134862316D+308", Largest},
                    ReadCase{"-1.797693134862316D+308", -Largest}, ReadCase{"1e308", 1e308},
                    ReadCase{"0.00000000000000000000000000000000000000001e+41", 1},
                    ReadCase{"100000000000000000000000000000000000000000e-40", 10}));

TEST(TextToNumberTest, ValuesBeyondTheDoubleRangeOverflow) {
  // The table above reads 1.797693134862316D+308 as Largest: rounding to nearest would put it out
  // of range, but it is the text NumberToText writes for Largest and has to read back. The
  // slightly larger 1.7976931348623161D+308 overflows. 257 hexadecimal Fs make almost 2^1028, past
  // the limit of 2^1024.
  for (const std::string& text : std::vector<std::string>{"1e309", "-1e309", "1.79769313486232D+308", "1.7976931348623161D+308",
        "1e99999999999999999999999999", std::string(400, '1'), "&H" + std::string(257, 'F'),
        "&O" + std::string(400, '7')}) {
    // EXPECT_THROW would check the exception's type but not its kind. ADD_FAILURE covers the case
    // where nothing is thrown.
    try {
      TextToNumber(text);
      ADD_FAILURE() << text << " did not overflow";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.kind, ErrorKind::Overflow) << text;
    }
  }
}

TEST(TextToNumberTest, LongDigitStringsReadAsTheNearestDouble) {
  EXPECT_EQ(TextToNumber("1" + std::string(300, '0')), 1e300);
  EXPECT_EQ(TextToNumber("." + std::string(300, '0') + "1"), 1e-301);
  // Just above the midpoint between 1 and the next double: rounds up.
  EXPECT_EQ(TextToNumber("1.00000000000000011102230246251565404236316680908203125" + std::string(200, '0') + "1"),
            std::nextafter(1.0, 2.0));
  // Without the final 1 the digits are exactly 1 + 2^-53, a tie that goes to the even neighbour
  // 1.0. The pair shows that a digit some 200 places further on still counts, so a long string may
  // not simply be cut off.
  EXPECT_EQ(TextToNumber("1.00000000000000011102230246251565404236316680908203125"), 1.0);
}

// Each double's text reads back as that double when its shortest form has
// at most 16 digits; otherwise as a neighbour whose text is then stable.
TEST(TextToNumberTest, NumberTextReadsBack) {
  std::mt19937_64 random(7);
  for (int i = 0; i < 100000; ++i) {
    double v = 0;
    uint64_t bits = random();
    std::memcpy(&v, &bits, sizeof v);
    // Random bit patterns spread over all exponents and give few values of everyday size, so every
    // second one is replaced.
    if (i % 2 == 0) v = std::uniform_real_distribution<double>(-1e10, 1e10)(random);
    if (!std::isfinite(v)) continue;
    std::array<char, 64> buffer{};
    auto shortest = std::to_chars(buffer.data(), buffer.data() + buffer.size(), v, std::chars_format::scientific);
    std::string text(buffer.data(), shortest.ptr);
    // Counts the significant digits of the scientific text: in -1.25e+00 the e is at index 5, and
    // taking off one for the point and one for the minus leaves 3.
    std::size_t digits = text.find('e') - (text.find('.') == std::string::npos ? 0 : 1) - (v < 0 ? 1 : 0);
    std::string written = NumberToText(v);
    double back = TextToNumber(written);
    if (digits <= 16) {
      ASSERT_EQ(back, v) << written;
    } else {
      // Rounding to 16 digits shifts a value by at most 5e-16 of itself and reading adds about
      // 1.1e-16, together below 1e-15. After this one shift the value must not drift any further,
      // which the next check shows.
      ASSERT_LE(std::fabs(back - v), std::fabs(v) * 1e-15) << written;
      ASSERT_EQ(TextToNumber(NumberToText(back)), back) << written;
    }
  }
}

struct MaskCase {
  const char* mask;
  double value;
  const char* text;
};
void PrintTo(const MaskCase& c, std::ostream* os) {
  *os << '"' << c.mask << "\" " << c.value << " -> \"" << c.text << '"';
}

class FormatWithMaskTable : public testing::TestWithParam<MaskCase> {};

TEST_P(FormatWithMaskTable, Text) {
  EXPECT_EQ(FormatWithMask(GetParam().mask, GetParam().value), GetParam().text)
      << GetParam().mask << " " << GetParam().value;
}

// An underscore makes the next character literal, so the exponent masks begin with three fixed
// blanks. One of the two # before the point is kept for the sign, and five carets hold the D, a
// sign and three digits: 3 + 2 + 1 + 6 + 5 is 17 characters.
INSTANTIATE_TEST_SUITE_P(
    Examples, FormatWithMaskTable,
    testing::Values(MaskCase{"##############.##", 1234.5, "          1234.50"},
                    MaskCase{"##############.##", -0.5, "            -0.50"},
                    MaskCase{"##############.##", 0, "             0.00"},
                    MaskCase{"##############.##", 2.675, "             2.68"},
                    MaskCase{"##############.##", -0.004, "            -0.00"},
                    MaskCase{"#################", 0.5, "                1"},
                    MaskCase{"#################", -3.5, "               -4"},
                    MaskCase{"##########.######", 1234.5, "      1234.500000"},
                    MaskCase{"##########.######", -1234567890.5, "%-1234567890.500000"},
                    MaskCase{"_ _ _ ##.######^^^^^", 12345678901, "    1.234568D+010"},
                    MaskCase{"_ _ _ ##.######^^^^^", -9.87654321e150, "   -9.876543D+150"},
                    MaskCase{"_ _ _ ##.######^^^^^", 9.9999999e20, "    1.000000D+021"},
                    MaskCase{" _ _ ##.######^^^^^", 5e-7, "    5.000000D-007"},
                    MaskCase{" _ _ ##.######^^^^^", -5e-7, "   -5.000000D-007"}));

// Masks round the digit string, not the binary value: 1.005 is stored slightly too low, yet its
// digits 1005 round to 1.01. In #.## the minus of -0.0049 takes the only position before the
// point, so the zero is dropped and -.00 remains.
INSTANTIATE_TEST_SUITE_P(
    DigitStringRounding, FormatWithMaskTable,
    testing::Values(MaskCase{"##############.##", 0.125, "             0.13"},
                    MaskCase{"##############.##", 1.005, "             1.01"},
                    MaskCase{"#################", 2.5, "                3"},
                    MaskCase{"##############.##", 9.995, "            10.00"},
                    MaskCase{"##############.##", -9.995, "           -10.00"},
                    MaskCase{"###############.#", 8.2, "              8.2"},
                    MaskCase{"##########.######", 0.1 + 0.2, "         0.300000"},
                    MaskCase{"##########.######", 2.0 / 3, "         0.666667"},
                    MaskCase{"############.####", 1e-5, "           0.0000"},
                    MaskCase{"#################", -0.125, "               -0"},
                    MaskCase{"#################", 0.000001, "                0"},
                    MaskCase{"##############.##", -0.000001, "            -0.00"},
                    MaskCase{"##########.######", -1234567890.123, "%-1234567890.123000"},
                    MaskCase{"#.##", 0.005, "0.01"}, MaskCase{"#.##", 0.0049, "0.00"},
                    MaskCase{"#.##", -0.0049, "-.00"}, MaskCase{"##.##", 1e-300, " 0.00"},
                    MaskCase{"_ _ _ ##.######^^^^^", 0, "    0.000000D+000"},
                    MaskCase{"_ _ _ ##.######^^^^^", 1.0000005, "    1.000001D+000"}));

INSTANTIATE_TEST_SUITE_P(
    Overflow, FormatWithMaskTable,
    testing::Values(MaskCase{"##########.######", 12345678901.5, "%12345678901.500000"},
                    MaskCase{"##########.######", 99999999999999, "%99999999999999.000000"},
                    MaskCase{"##########.######", 1e14, "% 100000000.000000D+06"},
                    MaskCase{"##########.######", -1e20, "%-100000000.000000D+12"},
                    MaskCase{"##.##", 1e137, "% 1.00D+%7"}, MaskCase{"##.##", 9.996e99, "% 1.00D+%0"},
                    MaskCase{"#################", 1e22, "% 1000000000000000D+07"},
                    MaskCase{"#.##", -5, "%-5.00"}, MaskCase{".##", -0.5, "%-.50"},
                    MaskCase{"##.##^^^^", -1.37e-137, "-1.37D-%7"}, MaskCase{"##.##^^^^", 1.5e99, " 1.50D+99"}));

// Only the first field takes the number; the text around it, a later field and a mask without any
// field are copied. A doubled underscore prints one, and an underscore at the end prints itself.
INSTANTIATE_TEST_SUITE_P(
    MaskText, FormatWithMaskTable,
    testing::Values(MaskCase{"Sum: ###.## DM", 12.345, "Sum:  12.35 DM"}, MaskCase{"_####", 12, "# 12"},
                    MaskCase{"__##_", 7, "_ 7_"}, MaskCase{".##", 0.5, ".50"}, MaskCase{"##.", 12, "12."},
                    MaskCase{"#.##", -0.5, "-.50"}, MaskCase{"##.##", -0.5, "-0.50"},
                    MaskCase{"a.b ## ##", 3, "a.b  3 ##"}, MaskCase{"no field", 3, "no field"}));

TEST(FormatWithMaskTest, SystemMasksKeepTheirWidth) {
  const char* masks[] = {"#################", "###############.#", "##############.##", "#############.###",
                         "############.####", "###########.#####", "##########.######"};
  for (const char* mask : masks) {
    // 999999999.9999999 is the tight case: at six places it carries to 1000000000.000000, which is
    // exactly 17 characters.
    for (double v : {0.0, 1.0, -1.0, 123456.789, -0.0001, 2.0 / 3, 999999999.9999999}) {
      EXPECT_EQ(FormatWithMask(mask, v).size(), 17u) << mask << " " << v;
    }
  }
  for (double v : {1e-300, -1e300, 1.0, -123.0, 5e-324}) {
    EXPECT_EQ(FormatWithMask("_ _ _ ##.######^^^^^", v).size(), 17u) << v;
  }
}

struct Round16Case {
  double value;
  int expected;
};

TEST(RoundToInteger16Test, RoundsHalfToEvenWithinTheRange) {
  // Ties go to the even neighbour here, unlike in the mask rounding: 2.5 gives 2, 3.5 gives 4. The
  // doubles next to 2.5 on either side show that only an exact half is a tie. -32768.5 is accepted
  // because its tie goes to -32768.
  for (Round16Case c : {Round16Case{2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.5, 0}, {1.5, 2},
                        {2.4999999999999996, 2}, {2.5000000000000004, 3}, {-0.4, 0}, {32767, 32767},
                        {32767.4, 32767}, {-32768, -32768}, {-32768.5, -32768}, {100.7, 101}}) {
    EXPECT_EQ(RoundToInteger16(c.value), c.expected) << c.value;
  }
}

TEST(RoundToInteger16Test, OutsideTheRangeOverflows) {
  // The limit applies to the rounded result: 32767.5 ties to 32768 and is out. NaN compares false
  // with both limits, so testing only for too small or too large would let it through.
  for (double v : {40000.0, 32767.5, 32768.0, -32768.6, -32769.0, 1e300,
                   std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
    try {
      RoundToInteger16(v);
      ADD_FAILURE() << v << " did not overflow";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.kind, ErrorKind::Overflow) << v;
    }
  }
}

struct EightPlacesCase {
  double value;
  double halfUp;
  double floor;
};

TEST(EightPlacesTest, RoundAndFloorTheDecimalDigits) {
  // A tie goes toward positive infinity in halfUp, and floor goes down whatever the sign:
  // -0.123456785 gives -0.12345678 and -0.12345679. 0.9999999999999999 gives 1 even from the
  // floor, whereas 0.999999999 is cut to 0.99999999, so the floor is not plain dropping of digits.
  // 1e300 has nothing beyond the eighth place and comes back unchanged.
  for (EightPlacesCase c : {
           EightPlacesCase{8.2, 8.2, 8.2},
           {2.0 / 3, 0.66666667, 0.66666666},
           {-2.0 / 3, -0.66666667, -0.66666667},
           {0.1 + 0.2, 0.3, 0.3},
           {0.123456789, 0.12345679, 0.12345678},
           {-0.123456785, -0.12345678, -0.12345679},
           {-0.123456786, -0.12345679, -0.12345679},
           {0.123456785, 0.12345679, 0.12345678},
           {0.999999999, 1, 0.99999999},
           {0.9999999999999999, 1, 1},
           {-0.9999999999999999, -1, -1},
           {1e-9, 0, 0},
           {-1e-9, 0, -1e-8},
           {-5e-9, 0, -1e-8},
           {-5.1e-9, -1e-8, -1e-8},
           {9999999999.999999, 9999999999.999999, 9999999999.999999},
           {0.999999995, 1, 0.99999999},
           {1234567.123456785, 1234567.12345679, 1234567.12345678},
           {0, 0, 0},
           {1e300, 1e300, 1e300},
           {Largest, Largest, Largest},
       }) {
    EXPECT_EQ(RoundDecimalHalfUp8(c.value), c.halfUp) << std::hexfloat << c.value;
    EXPECT_EQ(FloorDecimal8(c.value), c.floor) << std::hexfloat << c.value;
  }
}

TEST(NumberRecordTest, WritesWithoutBlanksAndReadsBack) {
  struct Case {
    double value;
    int precision;
    const char* text;
  } cases[] = {{0.0, 16, "0"},   {0.5, 16, ".5"},   {-3.0, 16, "-3"}, {1e20, 16, "1D+20"},
               {8.2, 16, "8.2"}, {-1.0 / 3, 16, "-.3333333333333333"}, {2.5f, 7, "2.5"}, {1e7f, 7, "1E+07"}};
  // The singles 2.5f and 1e7f are exact when widened, so reading their seven-digit text can return
  // the very same double.
  for (const Case& c : cases) {
    EXPECT_EQ(TrimmedNumberText(c.value, c.precision), c.text);
    EXPECT_EQ(TextToNumber(c.text), c.value) << c.text;
  }
  EXPECT_EQ(TextToNumber("  60 "), 60.0);
}

// A locale with a decimal comma must not change a character.
TEST(LocaleTest, ACommaLocaleChangesNothing) {
  const std::string before = NumberToText(-1234.5) + FormatWithMask("##############.##", 1234.5) +
                             NumberToText(2.5, 7) + NumberToText(1.5e-17);
  const char* previous = std::setlocale(LC_ALL, nullptr);
  // setlocale returns storage that a later call may overwrite, so the name is copied before the
  // loop calls it again.
  const std::string saved = previous ? previous : "C";
  bool comma = false;
  // The first installed name wins. C.UTF-8 uses a point, so with it comma stays false.
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "C.UTF-8"}) {
    if (std::setlocale(LC_ALL, name) != nullptr) {
      comma = *std::localeconv()->decimal_point == ',';
      break;
    }
  }
  // Acts on the C++ locale, which streams consult, in addition to the C locale set above. The
  // grouping string holds the character of value 3, for groups of three digits.
  struct CommaPoint : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
  };
  // The locale takes ownership of the facet and deletes it with its last user, so no delete
  // appears here.
  std::locale previousGlobal = std::locale::global(std::locale(std::locale(), new CommaPoint));

  EXPECT_EQ(NumberToText(-1234.5) + FormatWithMask("##############.##", 1234.5) + NumberToText(2.5, 7) +
                NumberToText(1.5e-17),
            before);
  // Without this literal, two equally wrong results would pass as unchanged.
  EXPECT_EQ(before, "-1234.5          1234.50 2.5 1.5D-17");
  EXPECT_EQ(TextToNumber("12.5"), 12.5);
  // A comma ends the number even while both locales may call it the decimal sign.
  EXPECT_EQ(TextToNumber("12,5"), 12);
  EXPECT_EQ(RoundDecimalHalfUp8(0.123456789), 0.12345679);

  // Both locales are process-wide and would leak into later tests. The C++ one is restored first
  // because installing a named locale also sets the C locale; setlocale then has the last word.
  // The checks above are EXPECT, not ASSERT, so a failed one still reaches these lines.
  std::locale::global(previousGlobal);
  std::setlocale(LC_ALL, saved.c_str());
  if (!comma) GTEST_LOG_(INFO) << "no decimal-comma C locale installed; checked the C++ locale only";
}

}  // namespace
}  // namespace quillpad
