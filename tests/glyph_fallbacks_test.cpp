// Glyph fallbacks chosen from the Unicode maps of Debian's console fonts,
// recorded under tests/fonts/ (tests/fonts/record_font_map.py): the Lat15
// and Uni2 fonts lack ◄ ► (and Lat15 √), the kernel's VGA font has all of
// code page 437.
#include "platform/GlyphFallbacks.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/Cp437.h"

namespace quillpad {
namespace {

// The code points of a recorded font map: a header line, then one
// hexadecimal code point a line.
std::vector<char32_t> FontMap(const std::string& name) {
  std::ifstream in(std::string(QUILLPAD_SOURCE_DIR "/tests/fonts/") + name + ".txt");
  std::vector<char32_t> points;
  std::string line;
  if (!std::getline(in, line) || line.rfind("# ", 0) != 0) {
    ADD_FAILURE() << "no recorded font map " << name;
    return points;
  }
  while (std::getline(in, line)) points.push_back(static_cast<char32_t>(std::stoul(line, nullptr, 16)));
  return points;
}

struct FontCase {
  const char* Font;
  std::map<char32_t, char32_t> Chosen;
};

TEST(GlyphFallbacks, ChosenFromWhatTheFontHas) {
  const std::vector<FontCase> cases = {
      {"Lat15-Fixed16",
       {{U'◄', U'◀'}, {U'►', U'▶'}, {U'√', U'V'}, {U'∙', U'·'}, {U'▓', U'▒'}, {U'↔', U'-'}}},
      {"Uni2-VGA16", {{U'◄', U'◀'}, {U'►', U'▶'}, {U'▓', U'▒'}, {U'↔', U'-'}}},
      {"default8x16", {}},
  };
  for (const FontCase& c : cases) {
    const std::vector<char32_t> font = FontMap(c.Font);
    ASSERT_GT(font.size(), 200u) << c.Font;
    EXPECT_EQ(GlyphFallbacks(font), c.Chosen) << c.Font;
  }
}

// Every fallback chosen is a glyph the font has, and never stands for one
// it has.
TEST(GlyphFallbacks, AFallbackIsInTheFontAndOnlyForAMissingGlyph) {
  for (const char* name : {"Lat15-Fixed16", "Uni2-VGA16", "default8x16"}) {
    const std::vector<char32_t> font = FontMap(name);
    const auto has = [&](char32_t c) { return std::find(font.begin(), font.end(), c) != font.end(); };
    for (const auto& [glyph, instead] : GlyphFallbacks(font)) {
      EXPECT_FALSE(has(glyph)) << name << " U+" << std::hex << static_cast<int>(glyph);
      EXPECT_TRUE(has(instead)) << name << " U+" << std::hex << static_cast<int>(instead);
      EXPECT_GE(UnicodeToCp437(glyph), 0) << name << ": only code page 437 glyphs are drawn";
    }
  }
}

// A check mark in the font stands for the root sign before V does; a font
// with neither the better nor the plain fallback keeps its glyph; an
// unreadable map (nothing listed) changes nothing.
TEST(GlyphFallbacks, TheBestFallbackTheFontHas) {
  EXPECT_EQ(GlyphFallbacks({U'V', U'\u2713', U'A'}).at(U'√'), U'\u2713');
  EXPECT_EQ(GlyphFallbacks({U'V', U'A'}).at(U'√'), U'V');
  EXPECT_EQ(GlyphFallbacks({U'A'}).count(U'√'), 0u);
  EXPECT_TRUE(GlyphFallbacks({}).empty());
}

}  // namespace
}  // namespace quillpad
