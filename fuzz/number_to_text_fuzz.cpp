// libFuzzer target for the fast number-to-text rule: for the double made of
// the first eight input bytes, and for the double the whole input reads as,
// NumberToText and DigitsOf give exactly what the first, plain
// implementation (tests/NumberTextReference.h) gives, at the precision the
// next four bytes name and at 16 and 7.
// Built with clang as an option of the main build (see fuzz/CMakeLists.txt):
//   cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DQUILLPAD_FUZZ=ON \
//     -DQUILLPAD_TESTS=OFF -DQUILLPAD_BENCH=OFF && cmake --build build-fuzz
//   build-fuzz/fuzz/number_to_text_fuzz -max_total_time=60
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "numbers/DecimalDigits.h"
#include "numbers/NumberText.h"
#include "platform/Failure.h"
#include "tests/NumberTextReference.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void CheckAgainstReference(double value, int precision) {
  using namespace quillpad;
  const DecimalDigits fast = DigitsOf(value);
  const reference::DecimalDigits slow = reference::DigitsOf(value);
  Check(fast.Digits() == slow.digits && fast.exponent == slow.exponent && fast.negative == slow.negative);
  for (int p : {16, 7, precision}) Check(NumberToText(value, p) == reference::NumberToText(value, p));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint64_t bits = 0;
  std::memcpy(&bits, data, size < sizeof bits ? size : sizeof bits);
  int32_t precision = 16;
  if (size >= 12) std::memcpy(&precision, data + 8, sizeof precision);
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  CheckAgainstReference(value, precision);

  try {
    const double read = quillpad::TextToNumber(std::string_view(reinterpret_cast<const char*>(data), size));
    CheckAgainstReference(read, precision);
  } catch (const quillpad::Failure&) {
    // Beyond the double range: nothing to write.
  }
  return 0;
}
