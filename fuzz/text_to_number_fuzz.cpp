// libFuzzer target for the text-to-number rule and the texts made from its
// result: reading never fails except by overflow, the number text of what was
// read reads back, and format masks (also the fuzzed text as a mask) hold.
// Built with clang as an option of the main build (see fuzz/CMakeLists.txt):
//   cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DQUILLPAD_FUZZ=ON \
//     -DQUILLPAD_TESTS=OFF -DQUILLPAD_BENCH=OFF && cmake --build build-fuzz
//   build-fuzz/fuzz/text_to_number_fuzz -max_total_time=60
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "numbers/NumberText.h"
#include "platform/Failure.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// The masks the calculator uses for the display and the tape.
constexpr std::string_view SystemMasks[] = {
    "#################", "###############.#", "##############.##", "#############.###",
    "############.####", "###########.#####", "##########.######", "_ _ _ ##.######^^^^^",
    " _ _ ##.######^^^^^"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quillpad;
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  double value = 0;
  try {
    value = TextToNumber(text);
  } catch (const Failure& failure) {
    Check(failure.kind == ErrorKind::Overflow);
    return 0;
  }
  Check(std::isfinite(value));

  // The written form reads back as the value or, where only 17 digits name
  // the value exactly, as a neighbour whose own text is then stable.
  const std::string written = NumberToText(value);
  Check(written.size() <= 23);
  const double back = TextToNumber(written);
  Check(std::fabs(back - value) <= std::fabs(value) * 1e-15);
  Check(TextToNumber(NumberToText(back)) == back);
  // A normal single's seven-digit text reads back as a single near it; seven
  // digits do not always name a single exactly (it can take nine), so the
  // text may move once to a neighbour's, whose own text is then stable
  // (subnormal singles hold fewer than seven digits).
  const double magnitude = std::fabs(value);
  if (magnitude <= std::numeric_limits<float>::max() && magnitude >= std::numeric_limits<float>::min()) {
    const std::string singleText = NumberToText(static_cast<float>(value), 7);
    Check(singleText.size() <= 14);
    const float once = static_cast<float>(TextToNumber(singleText));
    Check(std::fabs(once - static_cast<float>(value)) <= std::fabs(static_cast<float>(value)) * 1e-6f);
    const std::string again = NumberToText(once, 7);
    Check(NumberToText(static_cast<float>(TextToNumber(again)), 7) == again);
  }

  for (std::string_view mask : SystemMasks) {
    const std::string shown = FormatWithMask(mask, value);
    Check(shown.size() <= 23);
    if (std::fabs(value) >= 1e9 || mask.starts_with('_') || mask.starts_with(' ')) continue;
    // Below 10^9 a fixed mask's integer digits (ten at most once rounded up)
    // and the sign fit its positions, except a negative value that rounds to
    // ten digits in the mask of ten positions: that one overflows to "%" and
    // the number laid out one position wider, 19 characters.
    const size_t point = mask.find('.');
    const size_t before = point == std::string_view::npos ? mask.size() : point;
    if (shown.front() == '%') {
      Check(before == 10 && value < 0 && shown.size() == 19 && shown[1] == '-' && shown.find(' ') == std::string::npos);
      Check(std::fabs(TextToNumber(shown.substr(1)) - value) <= 1e-6);
    } else {
      Check(shown.size() == 17);
    }
  }
  // The fuzzed text as a mask: never more than the mask and one laid-out number.
  Check(FormatWithMask(text, value).size() <= size + 30);

  if (std::fabs(value) < 1e300) {
    const double rounded = RoundDecimalHalfUp8(value);
    const double floored = FloorDecimal8(value);
    Check(std::fabs(rounded - value) <= 0.5e-8 + std::fabs(value) * 1e-15);
    Check(floored <= value + std::fabs(value) * 1e-15 + 1e-15);
  }
  try {
    RoundToInteger16(value);
    Check(std::fabs(value) <= 32768.5);
  } catch (const Failure& failure) {
    Check(failure.kind == ErrorKind::Overflow);
  }
  return 0;
}
