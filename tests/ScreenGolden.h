// Golden screens for tests: renders an 80 x 25 cell screen as readable text
// (glyphs as UTF-8, colours as one digit per cell) and compares it with a
// golden file, printing a diff; GENERATE=1 in the environment rewrites it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/ScreenBuffer.h"

namespace quillpad::golden {

// The glyphs of code page 437 for the codes 0-31 and 127-255, in order, as
// UTF-8. Code 0 has no glyph; it is shown as U+2400 so that a stray NUL on
// the screen is told from a blank.
inline constexpr std::string_view LowGlyphs =
    "\u2400☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";
inline constexpr std::string_view HighGlyphs =
    "⌂ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»"
    "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    "αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";

// Splits a UTF-8 text into its code points' byte sequences.
inline std::vector<std::string> SplitUtf8(std::string_view text) {
  std::vector<std::string> points;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    points.emplace_back(text.substr(i, length));
    i += length;
  }
  return points;
}

// The UTF-8 glyph of one code page 437 character.
inline const std::string& Glyph(unsigned char code) {
  static const std::vector<std::string> table = [] {
    std::vector<std::string> glyphs = SplitUtf8(LowGlyphs);
    for (int c = 32; c < 127; ++c) glyphs.emplace_back(1, static_cast<char>(c));
    for (std::string& g : SplitUtf8(HighGlyphs)) glyphs.push_back(std::move(g));
    return glyphs;
  }();
  return table.at(code);
}

// A colour as one character: 0-9 and a-f for 0-15, g-v for the blinking
// foregrounds 16-31.
inline char ColourDigit(int colour) {
  static constexpr std::string_view digits = "0123456789abcdefghijklmnopqrstuv";
  return colour >= 0 && colour < 32 ? digits[colour] : '?';
}

// The screen as golden text: a column ruler, then for each row r three
// lines labelled "rr t|", "rr f|" and "rr b|" with the glyphs, the
// foregrounds and the backgrounds of its 80 cells; then the cursor.
inline std::string RenderScreen(const ScreenBuffer& screen) {
  std::ostringstream out;
  std::string tens, units;
  for (int column = 1; column <= ScreenColumns; ++column) {
    tens += column % 10 == 0 ? static_cast<char>('0' + column / 10 % 10) : ' ';
    units += static_cast<char>('0' + column % 10);
  }
  out << "     " << tens << "\n"
      << "     " << units << "\n";
  for (int row = 1; row <= ScreenRows; ++row) {
    std::string glyphs, fg, bg;
    for (int column = 1; column <= ScreenColumns; ++column) {
      const Cell& cell = screen.At(row, column);
      glyphs += Glyph(cell.ch);
      fg += ColourDigit(cell.fg);
      bg += ColourDigit(cell.bg);
    }
    const std::string label = (row < 10 ? "0" : "") + std::to_string(row);
    out << label << " t|" << glyphs << "|\n"
        << label << " f|" << fg << "|\n"
        << label << " b|" << bg << "|\n";
  }
  const CursorState& cursor = screen.Cursor();
  out << "cursor " << cursor.row << " " << cursor.column << " "
      << (cursor.visible ? "visible" : "hidden") << " " << cursor.startLine << "-"
      << cursor.stopLine << "\n";
  return out.str();
}

// The lines of a text, without their line ends.
inline std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A marker line with "^" under each code point where the two lines differ.
inline std::string DiffMarker(const std::string& expected, const std::string& actual) {
  const std::vector<std::string> a = SplitUtf8(expected);
  const std::vector<std::string> b = SplitUtf8(actual);
  std::string marker;
  for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    const bool same = i < a.size() && i < b.size() && a[i] == b[i];
    marker += same ? ' ' : '^';
  }
  while (!marker.empty() && marker.back() == ' ') marker.pop_back();
  return marker;
}

// A golden file read back: for each row 1-25 (index 0-24) the glyphs of
// its 80 cells as UTF-8, and its foregrounds and backgrounds as colours.
struct GoldenScreen {
  std::vector<std::vector<std::string>> glyphs;
  std::vector<std::vector<int>> fg;
  std::vector<std::vector<int>> bg;
};

// The colour a ColourDigit stands for; -1 for any other character.
inline int ColourOfDigit(char digit) {
  static constexpr std::string_view digits = "0123456789abcdefghijklmnopqrstuv";
  const std::size_t at = digits.find(digit);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// Reads the golden file at path as RenderScreen wrote it. Rows the file
// lacks stay empty, so that a comparison with them fails.
inline GoldenScreen ReadGolden(const std::string& path) {
  GoldenScreen screen;
  screen.glyphs.resize(ScreenRows);
  screen.fg.resize(ScreenRows);
  screen.bg.resize(ScreenRows);
  std::ifstream in(path, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    // "rr k|" then the 80 cells, then "|".
    if (line.size() < 6 || line[4] != '|' || line.back() != '|') continue;
    const int row = std::atoi(line.substr(0, 2).c_str());
    if (row < 1 || row > ScreenRows) continue;
    const std::string cells = line.substr(5, line.size() - 6);
    if (line[3] == 't') screen.glyphs[row - 1] = SplitUtf8(cells);
    auto& colours = line[3] == 'f' ? screen.fg[row - 1] : screen.bg[row - 1];
    if (line[3] == 'f' || line[3] == 'b') {
      colours.clear();
      for (char digit : cells) colours.push_back(ColourOfDigit(digit));
    }
  }
  return screen;
}

// Compares the screen with the golden file at path, or rewrites the file
// when GENERATE=1 is set. On a mismatch the message lists every differing
// line as expected (-) and actual (+) with the differing cells marked.
inline ::testing::AssertionResult MatchesGolden(const ScreenBuffer& screen, const std::string& path) {
  const std::string actual = RenderScreen(screen);
  const char* generate = std::getenv("GENERATE");
  if (generate != nullptr && std::string_view(generate) == "1") {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << actual;
    if (!out) return ::testing::AssertionFailure() << "cannot write golden file " << path;
    return ::testing::AssertionSuccess() << "regenerated " << path;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return ::testing::AssertionFailure()
           << "no golden file " << path << " (run the test with GENERATE=1 to create it)";
  }
  std::ostringstream contents;
  contents << in.rdbuf();
  const std::string expected = contents.str();
  if (expected == actual) return ::testing::AssertionSuccess();

  const std::vector<std::string> want = SplitLines(expected);
  const std::vector<std::string> got = SplitLines(actual);
  std::ostringstream diff;
  diff << "screen differs from " << path << " (GENERATE=1 rewrites it):\n";
  int shown = 0;
  for (std::size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
    const std::string w = i < want.size() ? want[i] : std::string();
    const std::string g = i < got.size() ? got[i] : std::string();
    if (w == g) continue;
    if (++shown > 40) {
      diff << "... more differences\n";
      break;
    }
    diff << "- " << w << "\n"
         << "+ " << g << "\n"
         << "  " << DiffMarker(w, g) << "\n";
  }
  return ::testing::AssertionFailure() << diff.str();
}

}  // namespace quillpad::golden
