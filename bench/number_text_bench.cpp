// Benchmarks of the number text rules on the values a redraw meets: short
// entries, sixteen-digit quotients, exponent forms, and the display masks.
// NumberToText is measured beside std::to_chars (shortest form) on the same
// doubles in the same run; the pairs share a value set and differ only in
// the function:
//   BM_NumberToTextTypical         / BM_ToCharsTypical
//   BM_NumberToTextCalculatorRange / BM_ToCharsCalculatorRange
//   BM_NumberToTextRandomBits      / BM_ToCharsRandomBits
// The ratio of each pair's times is NumberToText's cost in units of to_chars.
#include <benchmark/benchmark.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "numbers/NumberText.h"

namespace quillpad {
namespace {

// Typical tape and register values: entries, results with 16 or 17 digits,
// small and large magnitudes, and an exact tie that needs the full expansion.
const std::vector<double>& TypicalValues() {
  static const std::vector<double> values = {
      12.5, 8.2, -3, 1234.56, 0.1 + 0.2, 1.0 / 3, 2.0 / 3, -1234567.891, 3.14159265358979,
      1e16, 1.5e-17, 2.5e-300, 99.99, 0.05, 5.9604644775390625e-8};
  return values;
}

// 4096 values of the kinds the calculator makes, in turn: typed entries with
// up to four decimals, quotients and square roots of whole numbers, products
// of entries, and magnitudes spread evenly over 10^-12 ... 10^15.
const std::vector<double>& CalculatorRangeValues() {
  static const std::vector<double> values = [] {
    std::mt19937_64 random(1987);
    std::uniform_int_distribution<int> whole(1, 1000000);
    std::uniform_int_distribution<int> places(0, 4);
    std::uniform_real_distribution<double> power(-12.0, 15.0);
    auto entry = [&] { return whole(random) / std::pow(10.0, places(random)); };
    std::vector<double> out;
    for (int i = 0; i < 4096; ++i) {
      const double sign = (random() & 1) ? -1.0 : 1.0;
      switch (i % 5) {
        case 0: out.push_back(sign * entry()); break;
        case 1: out.push_back(sign * (whole(random) % 1000 + 1) / (whole(random) % 1000 + 1)); break;
        case 2: out.push_back(std::sqrt(static_cast<double>(whole(random) % 10000 + 1))); break;
        case 3: out.push_back(sign * entry() * entry()); break;
        default: out.push_back(sign * std::pow(10.0, power(random))); break;
      }
    }
    return out;
  }();
  return values;
}

// 4096 finite doubles made of random bits: every magnitude, subnormals too.
const std::vector<double>& RandomBitsValues() {
  static const std::vector<double> values = [] {
    std::mt19937_64 random(2024);
    std::vector<double> out;
    while (out.size() < 4096) {
      const uint64_t bits = random();
      double v = 0;
      std::memcpy(&v, &bits, sizeof v);
      if (std::isfinite(v)) out.push_back(v);
    }
    return out;
  }();
  return values;
}

// NumberToText of every value of the set, once per iteration.
void NumberToTextOver(benchmark::State& state, const std::vector<double>& values) {
  for (auto _ : state) {
    for (double v : values) benchmark::DoNotOptimize(NumberToText(v));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}

// std::to_chars (shortest round-trip form) of every value of the set.
void ToCharsOver(benchmark::State& state, const std::vector<double>& values) {
  std::array<char, 64> buffer{};
  for (auto _ : state) {
    for (double v : values) {
      auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), v);
      benchmark::DoNotOptimize(result.ptr);
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}

void BM_NumberToTextShort(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(NumberToText(1234.56));
  }
}
BENCHMARK(BM_NumberToTextShort);

void BM_NumberToTextSixteenDigits(benchmark::State& state) {
  const double third = 1.0 / 3;
  for (auto _ : state) {
    benchmark::DoNotOptimize(NumberToText(third));
  }
}
BENCHMARK(BM_NumberToTextSixteenDigits);

void BM_NumberToTextTypical(benchmark::State& state) { NumberToTextOver(state, TypicalValues()); }
BENCHMARK(BM_NumberToTextTypical);

void BM_ToCharsTypical(benchmark::State& state) { ToCharsOver(state, TypicalValues()); }
BENCHMARK(BM_ToCharsTypical);

void BM_NumberToTextCalculatorRange(benchmark::State& state) { NumberToTextOver(state, CalculatorRangeValues()); }
BENCHMARK(BM_NumberToTextCalculatorRange);

void BM_ToCharsCalculatorRange(benchmark::State& state) { ToCharsOver(state, CalculatorRangeValues()); }
BENCHMARK(BM_ToCharsCalculatorRange);

void BM_NumberToTextRandomBits(benchmark::State& state) { NumberToTextOver(state, RandomBitsValues()); }
BENCHMARK(BM_NumberToTextRandomBits);

void BM_ToCharsRandomBits(benchmark::State& state) { ToCharsOver(state, RandomBitsValues()); }
BENCHMARK(BM_ToCharsRandomBits);

void BM_NumberToTextSingle(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(NumberToText(60.0f, 7));
  }
}
BENCHMARK(BM_NumberToTextSingle);

void BM_TextToNumberTypical(benchmark::State& state) {
  const std::vector<std::string> texts = {"12.5", "  1234.56     +", " .3333333333333333", "-1.5D-17",
                                          "1.234567890123457D+16", "         8.2  =", "&HFF"};
  for (auto _ : state) {
    for (const auto& text : texts) benchmark::DoNotOptimize(TextToNumber(text));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(texts.size()));
}
BENCHMARK(BM_TextToNumberTypical);

void BM_FormatWithMaskDisplay(benchmark::State& state) {
  const auto& values = TypicalValues();
  for (auto _ : state) {
    for (double v : values) benchmark::DoNotOptimize(FormatWithMask("##############.##", v));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}
BENCHMARK(BM_FormatWithMaskDisplay);

void BM_FormatWithMaskExponent(benchmark::State& state) {
  const auto& values = TypicalValues();
  for (auto _ : state) {
    for (double v : values) benchmark::DoNotOptimize(FormatWithMask("_ _ _ ##.######^^^^^", v));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}
BENCHMARK(BM_FormatWithMaskExponent);

void BM_FloorDecimal8(benchmark::State& state) {
  const auto& values = TypicalValues();
  for (auto _ : state) {
    for (double v : values) benchmark::DoNotOptimize(FloorDecimal8(v));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}
BENCHMARK(BM_FloorDecimal8);

}  // namespace
}  // namespace quillpad
