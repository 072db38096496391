// The control sequences that switch the terminal's input modes, written by
// the console and, to give the terminal back, by the signal handlers.
#pragma once

#include <string_view>

namespace quillpad {

// The kitty keyboard protocol: the query of its flags (a terminal that has
// the protocol answers "ESC [ ? flags u"), the push of flag 1 (keys
// disambiguated: Esc as ESC [ 27 u, Alt and Ctrl keys as CSI u) and its pop.
inline constexpr std::string_view KeyboardQuery = "\x1b[?u";
inline constexpr std::string_view KeyboardPush = "\x1b[>1u";
inline constexpr std::string_view KeyboardPop = "\x1b[<u";

// xterm's mouse reporting: presses and releases of the buttons and the
// wheel (1000), reported in the SGR form (1006) where the terminal has it
// and in the X10 form elsewhere. No motion reporting (1002, 1003): the
// terminal keeps Shift+drag for selecting text.
inline constexpr std::string_view MouseOn = "\x1b[?1000h\x1b[?1006h";
inline constexpr std::string_view MouseOff = "\x1b[?1000l\x1b[?1006l";

}  // namespace quillpad
