// Turns what a terminal sends for a key into the PC KeyCode: characters
// (UTF-8 already decoded to Unicode), the key codes curses recognised from
// terminfo, and the raw escape sequences that terminfo does not describe.
#pragma once

#include <deque>
#include <string>
#include <string_view>

#include "terminal/KeyCode.h"

namespace quillpad {

// Which meaning the terminal gives to the function-key strings F11-F20.
struct KeyboardLayout {
  // True on the Linux console and rxvt, where Shift+F1..F10 send the
  // strings of F11..F20 (ESC[23~ .. ESC[34~), so that ESC[23~ is Shift+F1
  // and not F11.
  bool shiftedFunctionKeysAreF11 = false;
};

// The key of one typed character (a Unicode character): printable ASCII
// and control codes as they are, 127 and 8 as Backspace (8), line feed as
// Enter (13), other
// characters as their code page 437 byte. Empty for NUL, Esc (which the
// decoder handles) and characters code page 437 lacks.
KeyCode KeyFromCharacter(char32_t character);

// The key of a curses key code (KEY_F(n), KEY_HOME, KEY_BACKSPACE, ...).
// Empty when the code is no key of the PC keyboard (KEY_MOUSE, KEY_RESIZE)
// or means different keys on different terminals: the keypad corners
// KEY_A1 .. KEY_C3 (digits in application keypad mode, cursor keys
// elsewhere) and the codes curses made up for terminfo's extended names.
// Those are decoded from the string terminfo binds to them.
KeyCode KeyFromCursesCode(int code, const KeyboardLayout& layout);

// The key of one complete escape sequence, ESC included ("\x1b[1;2P",
// "\x1bOP", "\x1b[[A", "\x1b[15;5~"); empty when it is no known key.
KeyCode KeyFromEscapeSequence(std::string_view sequence, const KeyboardLayout& layout);

// The stream decoder: fed with the input in the order it arrives, it
// collects escape sequences until they are complete and queues the keys.
class KeyDecoder {
 public:
  // A decoder for a terminal with the given function-key layout.
  explicit KeyDecoder(KeyboardLayout layout = {}) : layout_(layout) {}

  // One character read from the terminal.
  void PushCharacter(char32_t character);
  // One key that curses recognised; bound is the string terminfo binds to
  // it (may be empty), decoded when the code alone says nothing.
  void PushCursesKey(int code, std::string_view bound = {});
  // No more input came within the escape delay: a lone ESC is the Esc key,
  // ESC and one character an Alt key, a cut-off sequence is dropped.
  void InputPaused();

  // True while an ESC has been read whose sequence may still go on.
  bool Pending() const { return !sequence_.empty(); }
  // True while more than the ESC of a sequence has been read (the rest is
  // worth waiting for a little longer).
  bool InsideSequence() const { return sequence_.size() > 1; }
  bool HasKey() const { return !keys_.empty(); }
  // The oldest decoded key (empty KeyCode when none).
  KeyCode TakeKey();

 private:
  // Where the sequence collected so far stands.
  enum class Progress { Incomplete, Complete };
  Progress Examine() const;
  void Emit(const KeyCode& key);

  KeyboardLayout layout_;
  std::string sequence_;
  // Set when a sequence grew too long: its rest is swallowed up to its end.
  bool discarding_ = false;
  std::deque<KeyCode> keys_;
};

}  // namespace quillpad
