// The key codes curses reports for the keys it recognised by their terminfo
// strings, handed to the key decoder in the decoder's own terms.
#pragma once

#include <functional>
#include <string>

#include "terminal/KeyDecoder.h"

namespace quillpad {

// The string terminfo binds to a curses key code (empty when none).
using BoundStringOf = std::function<std::string(int code)>;

// Hands one key code that curses reported to the decoder: the function keys
// (on the Linux console by the string boundString gives for them, which the
// console's keymap names) and the cursor and editing keys, plain or
// shifted, by their code; every other code by the string boundString gives
// for it. Those are the codes
// that mean different keys on different terminals (the keypad corners
// KEY_A1 .. KEY_C3: digits in application keypad mode, cursor keys
// elsewhere), KEY_MOUSE (curses took the start of a mouse report, terminfo's
// kmous, and leaves its rest in the input: the decoder reads the rest) and
// the codes curses made up for terminfo's extended names (kUP5, kDC3, ...).
void PushCursesKey(KeyDecoder& decoder, int code, const BoundStringOf& boundString);

// The string that curses binds to a key code on the current terminal.
std::string CursesBoundString(int code);

}  // namespace quillpad
