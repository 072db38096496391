// The fallbacks of the glyphs a console font may lack, best first, and the
// choice among them from what the font has.
#include "platform/GlyphFallbacks.h"

#include <algorithm>
#include <initializer_list>
#include <unordered_set>

namespace quillpad {

namespace {

struct Fallback {
  char32_t Glyph;
  std::initializer_list<char32_t> Instead;  // best first; the last is ASCII
};

// The pointers of the legends and keys (the Linux console's Lat15 and Uni2
// fonts have the other triangles ◀ ▶ but not ◄ ►), the arrows, and the
// root sign of the square-root key: a check mark where the font has one
// (the same stroke without the bar), else V, the letter of its shape.
const Fallback Fallbacks[] = {
    {U'\u25C4', {U'\u25C0', U'<'}},  // ◄: ◀
    {U'\u25BA', {U'\u25B6', U'>'}},  // ►: ▶
    {U'\u25B2', {U'^'}},             // ▲
    {U'\u25BC', {U'v'}},             // ▼
    {U'\u2191', {U'^'}},             // ↑
    {U'\u2193', {U'v'}},             // ↓
    {U'\u2190', {U'<'}},             // ←
    {U'\u2192', {U'>'}},             // →
    {U'\u2194', {U'-'}},             // ↔
    {U'\u221A', {U'\u2713', U'V'}},  // √: ✓
    {U'\u2219', {U'\u00B7', U'.'}},  // ∙: ·
    {U'\u2593', {U'\u2592'}},        // ▓: ▒
};

}  // namespace

std::map<char32_t, char32_t> GlyphFallbacks(const std::vector<char32_t>& fontHas) {
  const std::unordered_set<char32_t> has(fontHas.begin(), fontHas.end());
  std::map<char32_t, char32_t> chosen;
  // A font that lists nothing (no map could be read) is taken to have all.
  if (has.empty()) return chosen;
  for (const Fallback& fallback : Fallbacks) {
    if (has.count(fallback.Glyph) != 0) continue;
    const auto found = std::find_if(fallback.Instead.begin(), fallback.Instead.end(),
                                    [&](char32_t instead) { return has.count(instead) != 0; });
    if (found != fallback.Instead.end()) chosen.emplace(fallback.Glyph, *found);
  }
  return chosen;
}

}  // namespace quillpad
