// Glyph fallbacks: for the code page 437 glyphs a terminal's font lacks,
// glyphs it has that stand in for them (the Linux console's fonts lack
// some of the arrows and the root sign).
#pragma once

#include <map>
#include <vector>

namespace quillpad {

// The glyph to draw instead of each code page 437 glyph that is missing
// from fontHas (the Unicode characters the font can show), where one of
// its fallbacks is there. A glyph the font has, or one with no fallback
// the font has, is not in the result.
std::map<char32_t, char32_t> GlyphFallbacks(const std::vector<char32_t>& fontHas);

}  // namespace quillpad
