// What real Linux consoles reported (tests/console/, recorded by
// scripts/linux_console.sh on Debian's kernel in qemu): every F key that
// sends anything there reaches its PC key, and the glyph fallbacks chosen
// for the fonts the kernel had loaded.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/GlyphFallbacks.h"
#include "terminal/ConsoleKeymap.h"
#include "tests/support/RecordedKeymap.h"
#include "terminal/KeyCode.h"

namespace quillpad {
namespace {

std::ifstream Recording(const std::string& name) {
  std::ifstream in(std::string(QUILLPAD_SOURCE_DIR) + "/tests/console/" + name);
  EXPECT_TRUE(in) << name;
  return in;
}

// "entry Fn PLAIN SHIFT CTRL" and "string N TEXT" lines (\e for ESC).
ConsoleKeymap RecordedKeymap(const std::string& name) {
  std::ifstream in = Recording(name);
  return ReadRecordedKeymap(in);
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

struct KeymapCase {
  const char* file;
  std::vector<std::string> silent;  // the keys that send nothing at all
};

// Each key pressed with the console's shift state as it is while its
// modifier is held (Shift 1, Ctrl 4).
TEST(ConsoleRecordings, EveryFunctionKeyThatSendsAnythingReachesItsPcKey) {
  const std::vector<KeymapCase> cases = {
      {"linux-default.keys", {}},
      {"debian-us.keys",
       {"Shift+F9", "Shift+F10", "Ctrl+F1", "Ctrl+F2", "Ctrl+F3", "Ctrl+F4", "Ctrl+F5", "Ctrl+F6", "Ctrl+F7",
        "Ctrl+F8", "Ctrl+F9", "Ctrl+F10"}},
      // Debian's keymap with the strings the README gives for those keys.
      {"debian-us-strings.keys", {}},
  };
  const char* const prefixes[] = {"", "Shift+", "Ctrl+"};
  const unsigned heldState[] = {0, 1, 4};
  for (const KeymapCase& c : cases) {
    SCOPED_TRACE(c.file);
    const ConsoleKeymap keymap = RecordedKeymap(c.file);
    const ConsoleKeyTable table = BuildConsoleKeyTable(keymap);
    std::vector<std::string> silent;
    for (int t = 0; t < ConsoleTableCount; ++t) {
      for (int n = 1; n <= 10; ++n) {
        const std::string name = prefixes[t] + ("F" + std::to_string(n));
        const unsigned short entry = keymap.entries[n - 1][t];
        const auto text = keymap.functionStrings.find(entry & 0xFF);
        if (entry >> 8 != 1 || text == keymap.functionStrings.end()) {
          silent.push_back(name);
          continue;
        }
        const ConsoleKey* key = table.Find(text->second);
        ASSERT_NE(key, nullptr) << name;
        const KeyCode wanted = t == 0 ? FKey(n) : t == 1 ? ShiftFKey(n) : CtrlFKey(n);
        EXPECT_EQ(KeyOfConsoleEntry(*key, [&] { return heldState[t]; }), wanted) << name;
      }
    }
    std::vector<std::string> sortedSilent(silent), sortedWanted(c.silent);
    std::sort(sortedSilent.begin(), sortedSilent.end());
    std::sort(sortedWanted.begin(), sortedWanted.end());
    EXPECT_EQ(sortedSilent, sortedWanted);
  }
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
