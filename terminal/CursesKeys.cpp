// The curses side of key input: which key each curses key code stands for.
// Besides the terminal console, the only file that includes curses.
#include "terminal/CursesKeys.h"

#include <curses.h>

#include <cstdlib>
#include <optional>

namespace quillpad {

namespace {

// The named key of a curses code; the shifted forms and the old VT220
// Find and Select keys give the plain grey key, as on the PC.
std::optional<NamedKey> NamedKeyOf(int code) {
  switch (code) {
    case KEY_HOME:
    case KEY_SHOME:
    case KEY_FIND:
      return NamedKey::Home;
    case KEY_END:
    case KEY_SEND:
    case KEY_SELECT:
      return NamedKey::End;
    case KEY_PPAGE:
    case KEY_SPREVIOUS:
      return NamedKey::PageUp;
    case KEY_NPAGE:
    case KEY_SNEXT:
      return NamedKey::PageDown;
    case KEY_IC:
    case KEY_SIC:
      return NamedKey::Insert;
    case KEY_DC:
    case KEY_SDC:
      return NamedKey::Delete;
    case KEY_UP:
    case KEY_SR:
      return NamedKey::Up;
    case KEY_DOWN:
    case KEY_SF:
      return NamedKey::Down;
    case KEY_LEFT:
    case KEY_SLEFT:
      return NamedKey::Left;
    case KEY_RIGHT:
    case KEY_SRIGHT:
      return NamedKey::Right;
    case KEY_BACKSPACE:
      return NamedKey::Backspace;
    case KEY_ENTER:
      return NamedKey::Enter;
    case KEY_BTAB:
      return NamedKey::BackTab;
    default:
      return std::nullopt;
  }
}

}  // namespace

void PushCursesKey(KeyDecoder& decoder, int code, const BoundStringOf& boundString) {
  if (code >= KEY_F(1) && code <= KEY_F(63)) {
    // On the Linux console the keymap says which key a string is, whatever
    // number terminfo gives it.
    const std::string bound = decoder.HasConsoleKeys() ? boundString(code) : std::string();
    if (!bound.empty()) {
      decoder.PushBoundString(bound);
    } else {
      decoder.PushFunctionKey(code - KEY_F0);
    }
  } else if (std::optional<NamedKey> named = NamedKeyOf(code)) {
    decoder.PushNamedKey(*named);
  } else {
    decoder.PushBoundString(boundString(code));
  }
}

std::string CursesBoundString(int code) {
  char* bound = keybound(code, 0);
  std::string text = bound != nullptr ? bound : "";
  std::free(bound);
  return text;
}

}  // namespace quillpad
