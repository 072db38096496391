// What real Linux consoles reported (tests/console/, recorded by
// scripts/linux_console.sh on Debian's kernel in qemu): the glyph fallbacks
// chosen for the fonts the kernel had loaded (console_keymap_test reads the
// keymaps).
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/GlyphFallbacks.h"

namespace quillpad {
namespace {

std::ifstream Recording(const std::string& name) {
  std::ifstream in(std::string(QUILLPAD_SOURCE_DIR) + "/tests/console/" + name);
  EXPECT_TRUE(in) << name;
  return in;
}

// A header line, then one hexadecimal code point a line.
std::vector<char32_t> RecordedFont(const std::string& name) {
  std::ifstream in = Recording(name);
  std::vector<char32_t> points;
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line.rfind("# GIO_UNIMAP of ", 0), 0u) << name;
  while (std::getline(in, line)) points.push_back(static_cast<char32_t>(std::stoul(line, nullptr, 16)));
  return points;
}

struct FontCase {
  const char* file;
  std::map<char32_t, char32_t> chosen;
};

TEST(ConsoleRecordings, GlyphFallbacksForTheFontsTheKernelHadLoaded) {
  const std::vector<FontCase> cases = {
      {"font-kernel-vga.txt", {}},
      {"font-kernel-fb.txt", {}},
      {"font-Lat15-Fixed16.txt",
       {{U'◄', U'◀'}, {U'►', U'▶'}, {U'√', U'V'}, {U'∙', U'·'}, {U'▓', U'▒'}, {U'↔', U'-'}}},
      {"font-Uni2-Fixed16.txt", {{U'◄', U'◀'}, {U'►', U'▶'}, {U'▓', U'▒'}, {U'↔', U'-'}}},
  };
  for (const FontCase& c : cases) {
    const std::vector<char32_t> font = RecordedFont(c.file);
    ASSERT_GT(font.size(), 200u) << c.file;
    EXPECT_EQ(GlyphFallbacks(font), c.chosen) << c.file;
  }
}

}  // namespace
}  // namespace quillpad
