// Benchmarks of the number text rules on the values a redraw meets: short
// entries, sixteen-digit quotients, exponent forms, and the display masks.
#include <benchmark/benchmark.h>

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

void BM_NumberToTextTypical(benchmark::State& state) {
  const auto& values = TypicalValues();
  for (auto _ : state) {
    for (double v : values) benchmark::DoNotOptimize(NumberToText(v));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}
BENCHMARK(BM_NumberToTextTypical);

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
