// The code page 437 glyph table and its reverse, for the terminal and for
// texts that leave the program in UTF-8.
#include "platform/Cp437.h"

#include <array>
#include <cstdint>
#include <unordered_map>

namespace quillpad {

namespace {

// Glyphs of the bytes 0-31 (0 is drawn blank) and 128-255; 32-126 are ASCII
// and 127 is ⌂.
constexpr std::array<char16_t, 32> ControlGlyphs = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

// Indexed by code - 128, so the position of an entry is its meaning: inserting or dropping one
// shifts every later byte.
constexpr std::array<char16_t, 128> HighGlyphs = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 128
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 144
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 160
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 176
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 192
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 208
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 224
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 240
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// Built from Cp437ToUnicode on the first call, so the two directions cannot disagree after a glyph
// is changed, then kept for the rest of the run.
const std::unordered_map<char32_t, unsigned char>& ReverseTable() {
  static const std::unordered_map<char32_t, unsigned char> table = [] {
    std::unordered_map<char32_t, unsigned char> t;
    // Starts at 1 because byte 0 is drawn as a blank and has no glyph of its own.
    for (int code = 1; code < 256; ++code) {
      char32_t glyph = Cp437ToUnicode(static_cast<unsigned char>(code));
      // Glyphs below 128 are left out since UnicodeToCp437 answers those before it looks here. If
      // two bytes ever shared a glyph, emplace would keep the lower one.
      if (glyph >= 128) t.emplace(glyph, static_cast<unsigned char>(code));
    }
    return t;
  }();
  return table;
}

}  // namespace

// The size of c picks one to four bytes; each byte after the first carries six bits. 0x2302 takes
// three: 0xE2, 0x8C, 0x82.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

char32_t Cp437ToUnicode(unsigned char code) {
  if (code < 32) return ControlGlyphs[code];
  if (code < 127) return code;
  if (code == 127) return 0x2302;
  return HighGlyphs[code - 128];
}

// Below 128 the value is its own byte, control codes and 0 included; -1 keeps "none" apart from
// that 0.
int UnicodeToCp437(char32_t character) {
  if (character < 128) return static_cast<int>(character);
  const auto& table = ReverseTable();
  auto found = table.find(character);
  return found == table.end() ? -1 : found->second;
}

std::string Cp437ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    // Where char is signed, bytes from 128 up would be negative and pass the test for control
    // codes below.
    auto code = static_cast<unsigned char>(ch);
    if (code < 32 || code == 127) {
      out += ch;
    } else {
      AppendUtf8(out, Cp437ToUnicode(code));
    }
  }
  return out;
}

std::string Utf8ToCp437(std::string_view text) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    // Stays 0 for a byte that cannot start a character: a stray continuation byte, or 0xF8 and
    // above.
    std::size_t length = 0;
    char32_t character = 0;
    if (lead < 0x80) {
      length = 1, character = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2, character = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3, character = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4, character = lead & 0x07;
    }
    // The length is tested before any following byte is read, so a sequence cut off by the end of
    // the text is never read past it.
    bool whole = length != 0 && i + length <= text.size();
    for (std::size_t k = 1; whole && k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(text[i + k]);
      whole = (next & 0xC0) == 0x80;
      character = (character << 6) | (next & 0x3F);
    }
    const int code = whole ? UnicodeToCp437(character) : -1;
    // 0 counts as a failure too, so a NUL in the text also becomes "?".
    out += code > 0 ? static_cast<char>(code) : '?';
    // After a broken sequence only its first byte is passed over and the next is read afresh: 0xC3
    // followed by "A" gives "?A". A well-formed character without a byte gives a single "?".
    i += whole ? length : 1;
  }
  return out;
}

}  // namespace quillpad
