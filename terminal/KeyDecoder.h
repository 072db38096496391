// Turns what a terminal sends for a key into the PC KeyCode: characters
// (UTF-8 already decoded to Unicode), the keys a terminal library recognised
// by their terminfo strings, the raw escape sequences that terminfo does
// not describe, and the terminal's mouse reports (xterm's SGR form and the
// older X10 form) into mouse keys.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "terminal/ConsoleKeymap.h"
#include "terminal/KeyCode.h"

namespace quillpad {

// Which meaning the terminal gives to the function-key strings F11-F20.
struct KeyboardLayout {
  // True on the Linux console and rxvt, where Shift+F1..F10 send the
  // strings of F11..F20 (ESC[23~ .. ESC[34~), so that ESC[23~ is Shift+F1
  // and not F11.
  bool shiftedFunctionKeysAreF11 = false;
  // True when the program talks to xterm or mlterm itself (see
  // XtermMetaDigits), whose defaults send Alt+1 .. Alt+9 and Alt+0 as the
  // digit with the high bit set (U+00B1 .. U+00B9, U+00B0): those
  // characters are then F1 .. F10.
  // Elsewhere they are what a key of its own types (the ² of a French
  // keyboard, the ° of a German one), and must not clear the tape as F2
  // would.
  bool metaCharactersAreAlt = false;
  // On the Linux console: the strings its keymap gives F1-F10 with and
  // without Shift and Ctrl. They take the place of the layout's guesses.
  ConsoleKeyTable consoleKeys = {};
};

// True where U+00B0 .. U+00B9 are the terminal's Alt+digit: xterm set
// XTERM_VERSION or mlterm MLTERM (metaTerminal, null when neither is set),
// and neither tmux (TMUX) nor screen (STY) stands between, which inherit
// those variables from the terminal they were started in but pass the
// characters on as typed.
bool XtermMetaDigits(const char* metaTerminal, const char* tmux, const char* sty);

// The key of one typed character (a Unicode character): printable ASCII
// and control codes as they are, 127 and 8 as Backspace (8), line feed as
// Enter (13), other characters as their code page 437 byte. Empty for NUL, Esc (which the decoder handles)
// and characters code page 437 lacks.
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
// "\x1bOP", "\x1b[[A", "\x1b[15;5~"), mouse reports included
// ("\x1b[<0;12;5M", and "\x1b[M" with its three bytes); empty when it is no
// known key. The kitty keyboard protocol's forms ("\x1b[27u" Esc,
// "\x1b[97;5u" Ctrl+A, "\x1b[49;3u" Alt+1, "\x1b[57414u" the keypad's
// Enter) are keys too. Alt with a digit is the function key of that number (Alt+1 is
// F1, Alt+0 F10), for terminals without function keys to spare.
KeyCode KeyFromEscapeSequence(std::string_view sequence, const KeyboardLayout& layout);

// The key of Alt held with a key (a terminal's Alt sends ESC before the
// key's own bytes): the function keys and the grey keys get their Alt codes,
// a printable character its Alt key (Alt with a digit that function key),
// a mouse report stays itself. Alt with Enter, Backspace, Tab, Esc or any
// other character is a chord of no key: empty.
KeyCode KeyWithAlt(const KeyCode& key);

// The key of one mouse report: xterm's button code (0-2 the buttons, 3 a
// release in the X10 form, plus 4 Shift, 8 Meta, 16 Ctrl, 32 motion; 64 and
// 65 the wheel up and down), the 1-based column and row, and whether the
// report is of a release (the SGR form's final "m"). A press of the first
// button is MouseAction::Press and the wheel WheelUp and WheelDown, with
// any modifier; releases, motion, the other buttons and cells outside the
// terminal (row or column below 1) give the empty key.
KeyCode KeyFromMouseReport(long button, long column, long row, bool released);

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
  // empty). Right after a lone ESC (no pause between) each is that key with
  // Alt; each ends a cut-off sequence, as a pause would. The string of
  // terminfo's mouse key (kmous: "\x1b[<" or "\x1b[M") is only the start of
  // a report whose rest follows as characters: it starts that report.
  void PushFunctionKey(int n);
  void PushNamedKey(NamedKey key);
  void PushBoundString(std::string_view bound);
  // No more input came within the escape delay: a lone ESC is the Esc key,
  // ESC and one character an Alt key, a cut-off sequence is dropped.
  void InputPaused();

  // True where the layout has the Linux console's own F key strings: the
  // function keys a terminal library recognised are then looked up by their
  // strings (PushBoundString).
  bool HasConsoleKeys() const { return !layout_.consoleKeys.keys.empty(); }
  // Where the console's keymap leaves Shift or Ctrl with an F key to the
  // modifier state, shiftState reads it when that key's string arrives.
  void ReadShiftStateWith(std::function<unsigned()> shiftState) { shiftState_ = std::move(shiftState); }

  // True while an ESC has been read whose sequence may still go on.
  bool Pending() const { return !sequence_.empty(); }
  // True while more than the ESC of a sequence has been read (the rest is
  // worth waiting for a little longer).
  bool InsideSequence() const { return sequence_.size() > 1; }
  bool HasKey() const { return !keys_.empty(); }
  // The oldest decoded key (empty KeyCode when none).
  KeyCode TakeKey();
  // True once since the terminal answered the query of the kitty keyboard
  // protocol ("ESC [ ? flags u", swallowed: it is no key).
  bool TakeKeyboardProtocolAnswer();

 private:
  // PushCharacter in each state of the sequence collected so far: inside
  // an X10 mouse report, nothing collected, a lone ESC, ESC [ or ESC O on.
  void PushX10MouseByte(char32_t character);
  void PushFirstCharacter(char32_t character);
  void PushAfterEscape(char32_t character);
  void PushSequenceCharacter(char32_t character);
  // Where the sequence collected so far stands.
  enum class Progress { Incomplete, Complete };
  Progress Examine() const;
  // The key of a complete sequence: the console's F key strings first.
  KeyCode KeyOfSequence(std::string_view sequence) const;
  void Emit(const KeyCode& key);
  // Emits the key a sequence stood for, with Alt after an ESC prefix.
  void EmitSequenceKey(const KeyCode& key);
  // Emits a key the terminal library recognised (see PushNamedKey).
  void EmitRecognised(const KeyCode& key);

  KeyboardLayout layout_;
  std::function<unsigned()> shiftState_;
  std::string sequence_;
  // Set when an ESC came right before the ESC that starts sequence_: Alt
  // held with the key that sequence_ becomes.
  bool altPrefix_ = false;
  // Set when a sequence grew too long: its rest is swallowed up to its end.
  bool discarding_ = false;
  // The bytes of an X10 mouse report read so far (after ESC [ M): three
  // raw values, not sequence characters.
  std::u32string x10Bytes_;
  std::deque<KeyCode> keys_;
  bool keyboardProtocolAnswered_ = false;
};

}  // namespace quillpad
