// Code page 437: every byte has one glyph, and typed glyphs come back as
// the same byte.
#include "platform/Cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace quillpad {
namespace {

// Checks the code page 437 table from both sides: fixed code and glyph pairs pin single entries, a
// round trip over the bytes shows that the reverse lookup agrees, and short strings cover the
// conversion to UTF-8.
TEST(Cp437, GlyphsOfTheCodesTheProgramsDraw) {
  const std::pair<int, char32_t> cases[] = {
      {4, U'♦'},   {16, U'►'},  {17, U'◄'},  {24, U'↑'},  {25, U'↓'},  {26, U'→'},  {27, U'←'},
      {127, U'⌂'}, {176, U'░'}, {177, U'▒'}, {179, U'│'}, {184, U'╕'}, {185, U'╣'}, {186, U'║'},
      {187, U'╗'}, {188, U'╝'}, {190, U'╛'}, {196, U'─'}, {200, U'╚'}, {201, U'╔'}, {202, U'╩'},
      {203, U'╦'}, {204, U'╠'}, {205, U'═'}, {206, U'╬'}, {212, U'╘'}, {213, U'╒'}, {219, U'█'},
      {233, U'Θ'}, {246, U'÷'}, {251, U'√'}, {252, U'ⁿ'}, {253, U'²'}, {65, U'A'},  {32, U' '},
  };
  for (const auto& [code, glyph] : cases)
    EXPECT_EQ(Cp437ToUnicode(static_cast<unsigned char>(code)), glyph) << code;
  EXPECT_EQ(Cp437ToUnicode(0), U' ');  // NUL shows blank
}

TEST(Cp437, EveryByteRoundTripsThroughItsGlyph) {
  std::set<char32_t> glyphs;
  // Starts at 1 because byte 0 shares the blank with byte 32, so it would fail the uniqueness
  // check, and U' ' has to come back as 32.
  for (int code = 1; code < 256; ++code) {
    char32_t glyph = Cp437ToUnicode(static_cast<unsigned char>(code));
    EXPECT_TRUE(glyphs.insert(glyph).second) << "glyph of " << code << " used twice";
    EXPECT_EQ(UnicodeToCp437(glyph), code);
  }
  EXPECT_EQ(UnicodeToCp437(U'€'), -1);
  // Byte 0x80 has a glyph of its own, so the code point U+0080 must not pass through as 128.
  EXPECT_EQ(UnicodeToCp437(0x0080), -1);
}

TEST(Cp437, TextConversions) {
  // The space after \xf6 also ends the hex escape; CR and LF stay line ends.
  EXPECT_EQ(Cp437ToUtf8("12 \xf6 3\r\n"), "12 ÷ 3\r\n");
  EXPECT_EQ(Cp437ToUtf8("\xc9\xcd\xbb"), "╔═╗");
}

}  // namespace
}  // namespace quillpad
