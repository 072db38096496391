// Code page 437, the character set of the screen, the tape and the files:
// the Unicode glyph of every byte for drawing, and the way back for typed
// characters.
#pragma once

#include <string>
#include <string_view>

namespace quillpad {

// The Unicode character that shows code page 437 byte code (0 shows blank).
char32_t Cp437ToUnicode(unsigned char code);

// Appends the UTF-8 bytes of Unicode character c to out.
void AppendUtf8(std::string& out, char32_t c);

// The code page 437 byte for a Unicode character, or -1 when it has none.
// Characters 1-127 are ASCII (the control glyphs ☺..▼ and ⌂ also give 1-31
// and 127).
int UnicodeToCp437(char32_t character);

// Code page 437 text as UTF-8; bytes below 32 and 127 are kept as they are
// (line ends stay line ends), every other byte becomes its glyph.
std::string Cp437ToUtf8(std::string_view text);

// UTF-8 text (a Linux path, say) as code page 437 text, as every message is
// written: a character code page 437 lacks, or a byte that is no UTF-8,
// becomes "?".
std::string Utf8ToCp437(std::string_view text);

}  // namespace quillpad
