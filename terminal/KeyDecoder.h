// Turns what a terminal sends for a key into the PC KeyCode: characters
// (UTF-8 already decoded to Unicode), the keys a terminal library recognised
// by their terminfo strings, and the raw escape sequences that terminfo does
// not describe.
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
// Enter (13), other characters as their code page 437 byte. Empty for NUL,
// Esc (which the decoder handles) and characters code page 437 lacks.
KeyCode KeyFromCharacter(char32_t character);

// The keys besides the function keys that terminfo names and a terminal
// library reports by name once it has recognised their strings.
enum class NamedKey {
  Home,
  End,
  PageUp,
  PageDown,
  Insert,
  Delete,
  Up,
  Down,
  Left,
  Right,
  Backspace,
  Enter,
  BackTab
};

// The key of terminfo's function key n (kf1 .. kf63) under the layout:
// F1-F10, then xterm's twelve keys for each modifier combination, or on
// the Linux console and rxvt F11-F20 as Shift+F1..F10 and F23-F34 as
// Ctrl+F1..F12. Empty for a number the layout gives no key.
KeyCode KeyFromFunctionNumber(int n, const KeyboardLayout& layout);

// The key of a named key: the PC's grey cursor and editing keys, Backspace,
// Enter, and BackTab as Shift+Tab (NUL and scan code 15).
KeyCode KeyFromNamedKey(NamedKey key);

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
  // Keys the terminal library recognised by itself: function key n, a named
  // key, or a key known only by the string terminfo binds to it (may be
  // empty). Each first ends an ESC still waiting, as a pause would.
  void PushFunctionKey(int n);
  void PushNamedKey(NamedKey key);
  void PushBoundString(std::string_view bound);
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
