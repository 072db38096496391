// Key decoding for the terminal console: the PC key codes of characters,
// of terminfo's function and named keys and of xterm, VT220, rxvt and Linux
// console escape sequences, with their Shift, Ctrl and Alt forms, and the
// mouse keys of xterm's mouse reports.
#include "terminal/KeyDecoder.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/Cp437.h"

namespace quillpad {

namespace {

constexpr char32_t Escape = 27;

// The start of an X10 mouse report; three raw bytes follow.
constexpr std::string_view X10MousePrefix = "\x1b[M";
// The start of an SGR mouse report: ESC [ < button ; column ; row, then M
// for a press or m for a release.
constexpr std::string_view SgrMousePrefix = "\x1b[<";

// Modifier bits as xterm encodes them (parameter value minus one).
constexpr int ShiftBit = 1;
constexpr int AltBit = 2;
constexpr int CtrlBit = 4;
constexpr int MetaBit = 8;

// Function key n (1-12) with modifiers, as the PC keyboard reports it.
KeyCode FunctionKey(int n, int bits) {
  if (n < 1 || n > 12) return {};
  auto scan = [n](int first, int firstF11) {
    return KeyCode::Extended(static_cast<unsigned char>(n <= 10 ? first + n - 1 : firstF11 + n - 11));
  };
  if (bits & CtrlBit) return scan(Key::CtrlF1, 137);
  if (bits & (AltBit | MetaBit)) return scan(104, 139);
  if (bits & ShiftBit) return scan(Key::ShiftF1, 135);
  return scan(Key::F1, 133);
}

enum class Nav { Home, Up, PageUp, Left, Right, End, Down, PageDown, Insert, Delete };

// A cursor or editing key with modifiers; Shift gives the plain key, as on
// the PC's grey keys.
KeyCode NavigationKey(Nav key, int bits) {
  struct Codes {
    unsigned char plain, ctrl, alt;
  };
  static constexpr std::array<Codes, 10> table = {{
      {Key::Home, 119, 151},
      {Key::Up, 141, 152},
      {Key::PageUp, 132, 153},
      {Key::Left, 115, 155},
      {Key::Right, 116, 157},
      {Key::End, 117, 159},
      {Key::Down, 145, 160},
      {Key::PageDown, 118, 161},
      {Key::Insert, 146, 162},
      {Key::Delete, 147, 163},
  }};
  const Codes& codes = table[static_cast<int>(key)];
  if (bits & CtrlBit) return KeyCode::Extended(codes.ctrl);
  if (bits & (AltBit | MetaBit)) return KeyCode::Extended(codes.alt);
  return KeyCode::Extended(codes.plain);
}

// Alt with a character key: the PC scan code of that key, or empty. Alt
// with a digit is the function key of that number instead (Alt+0 is F10),
// so that every function key can be typed where the desktop or the
// keyboard keeps the function keys to itself.
KeyCode AltKey(char32_t c) {
  if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
  static constexpr std::string_view rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  static constexpr unsigned char rowStart[] = {16, 30, 44};
  for (int r = 0; r < 3; ++r) {
    std::size_t at = rows[r].find(static_cast<char>(c));
    if (c < 128 && at != std::string_view::npos) {
      return KeyCode::Extended(static_cast<unsigned char>(rowStart[r] + at));
    }
  }
  if (c >= '1' && c <= '9') return FKey(static_cast<int>(c - '0'));
  switch (c) {
    case '0':
      return FKey(10);
    case '-':
      return KeyCode::Extended(130);
    case '=':
      return KeyCode::Extended(131);
    case '[':
      return KeyCode::Extended(26);
    case ']':
      return KeyCode::Extended(27);
    case ';':
      return KeyCode::Extended(39);
    case '\'':
      return KeyCode::Extended(40);
    case '`':
      return KeyCode::Extended(41);
    case '\\':
      return KeyCode::Extended(43);
    case ',':
      return KeyCode::Extended(51);
    case '.':
      return KeyCode::Extended(52);
    case '/':
      return KeyCode::Extended(53);
    default:
      return {};
  }
}

// A character key reported with modifiers (CSI u and modifyOtherKeys forms).
KeyCode CharacterWithModifiers(long code, int bits) {
  switch (code) {
    case 27:
      return KeyCode::Char(Key::Esc);
    case 13:
      return KeyCode::Char(Key::Enter);
    case 9:
      return (bits & ShiftBit) ? KeyCode::Extended(15) : KeyCode::Char(Key::Tab);
    case 8:
    case 127:
      return KeyCode::Char(Key::Backspace);
    default:
      break;
  }
  if (code < 0 || code > 0x10FFFF) return {};
  if (code >= 32 && code < 127) {
    if (bits & CtrlBit) {
      char32_t upper = (code >= 'a' && code <= 'z') ? code - 32 : code;
      if (upper >= '@' && upper <= '_')
        return upper == '@' ? KeyCode{} : KeyCode::Char(static_cast<unsigned char>(upper & 0x1F));
      return {};
    }
    if (bits & (AltBit | MetaBit)) return AltKey(static_cast<char32_t>(code));
  }
  return KeyFromCharacter(static_cast<char32_t>(code));
}

// The keys that the kitty keyboard protocol reports by numbers of their
// own (in Unicode's private use area) once keys are disambiguated: the
// keypad's keys, as the PC's keypad gives them (its digits and operators as
// the characters, its cursor keys as the grey ones). Empty for the other
// numbers (F13-F35, media and modifier keys: the PC has none of them).
KeyCode KittyNumberedKey(long code, int bits) {
  constexpr long KeypadZero = 57399;
  constexpr long KeypadDelete = 57426;
  if (code < KeypadZero || code > KeypadDelete) return {};
  if (code <= KeypadZero + 9) return CharacterWithModifiers('0' + (code - KeypadZero), bits);
  static constexpr std::string_view characters = "./*-+\r=,";  // 57409 .. 57416
  if (code <= 57416) {
    const char c = characters[static_cast<std::size_t>(code - 57409)];
    return c == '\r' ? KeyCode::Char(Key::Enter) : CharacterWithModifiers(c, bits);
  }
  static constexpr Nav navigation[] = {Nav::Left,     Nav::Right, Nav::Up,  Nav::Down,   Nav::PageUp,
                                       Nav::PageDown, Nav::Home,  Nav::End, Nav::Insert, Nav::Delete};
  return NavigationKey(navigation[code - 57417], bits);
}

// True for the kitty keyboard protocol's answer to the query of its flags,
// "ESC [ ? flags u": the terminal's report, no key.
bool IsKeyboardProtocolAnswer(std::string_view sequence) {
  if (sequence.size() < 4 || !sequence.starts_with("\x1b[?") || sequence.back() != 'u') return false;
  const std::string_view flags = sequence.substr(3, sequence.size() - 4);
  return !flags.empty() &&
         std::all_of(flags.begin(), flags.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The numbers of a parameter string "1;5" (sub-parameters after ':' are
// ignored); false when it holds anything but digits, ';' and ':'.
bool ParseParameters(std::string_view text, std::vector<long>& numbers) {
  numbers.clear();
  long value = -1;
  bool inSub = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      if (inSub) continue;
      value = (value < 0 ? 0 : value) * 10 + (c - '0');
      if (value > 1000000) return false;
    } else if (c == ';') {
      numbers.push_back(value);
      value = -1;
      inSub = false;
    } else if (c == ':') {
      inSub = true;
    } else {
      return false;
    }
  }
  numbers.push_back(value);
  return true;
}

// The modifier bits of a parameter (xterm: 1 + bits); 0 when absent.
int ModifierBits(long parameter) { return parameter > 1 ? static_cast<int>((parameter - 1) & 15) : 0; }

// The key of the VT220 "CSI n ~" numbers, with modifiers.
KeyCode TildeKey(long n, int bits, const KeyboardLayout& layout) {
  switch (n) {
    case 1:
    case 7:
      return NavigationKey(Nav::Home, bits);
    case 2:
      return NavigationKey(Nav::Insert, bits);
    case 3:
      return NavigationKey(Nav::Delete, bits);
    case 4:
    case 8:
      return NavigationKey(Nav::End, bits);
    case 5:
      return NavigationKey(Nav::PageUp, bits);
    case 6:
      return NavigationKey(Nav::PageDown, bits);
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return FunctionKey(static_cast<int>(n - 10), bits);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return FunctionKey(static_cast<int>(n - 11), bits);
    case 23:
    case 24:
      if (layout.shiftedFunctionKeysAreF11) return FunctionKey(static_cast<int>(n - 22), bits | ShiftBit);
      return FunctionKey(static_cast<int>(n - 12), bits);
    // F13-F20, which VT220-style keyboards send for Shift+F3..F10.
    case 25:
    case 26:
      return FunctionKey(static_cast<int>(n - 22), bits | ShiftBit);
    case 28:
    case 29:
      return FunctionKey(static_cast<int>(n - 23), bits | ShiftBit);
    case 31:
    case 32:
    case 33:
    case 34:
      return FunctionKey(static_cast<int>(n - 24), bits | ShiftBit);
    default:
      return {};
  }
}

// Keys of the final characters shared by CSI and SS3: cursor keys, Home,
// End and F1-F4.
KeyCode LetterKey(char final, int bits) {
  switch (final) {
    case 'A':
      return NavigationKey(Nav::Up, bits);
    case 'B':
      return NavigationKey(Nav::Down, bits);
    case 'C':
      return NavigationKey(Nav::Right, bits);
    case 'D':
      return NavigationKey(Nav::Left, bits);
    case 'H':
      return NavigationKey(Nav::Home, bits);
    case 'F':
      return NavigationKey(Nav::End, bits);
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return FunctionKey(final - 'P' + 1, bits);
    default:
      return {};
  }
}

// The keypad in application mode (SS3 forms): Enter, digits, operators.
KeyCode KeypadKey(char final) {
  if (final == 'M') return KeyCode::Char(Key::Enter);
  if (final == 'I') return KeyCode::Char(Key::Tab);
  if (final == ' ') return KeyCode::Char(' ');
  if (final == 'X') return KeyCode::Char('=');
  if (final >= 'p' && final <= 'y') return KeyCode::Char(static_cast<unsigned char>('0' + final - 'p'));
  static constexpr std::string_view operators = "*+,-./";  // SS3 j .. o
  if (final >= 'j' && final <= 'o') return KeyCode::Char(static_cast<unsigned char>(operators[final - 'j']));
  return {};
}

// One value of an X10 report's byte: byte - 32; 0 is xterm's mark for a
// place beyond what one byte can say (past column or row 223).
long X10Value(char32_t byte) { return byte == 0 ? 224 : static_cast<long>(byte) - 32; }

// The key of an X10 report's three bytes: button, column, row.
KeyCode X10MouseKey(char32_t button, char32_t column, char32_t row) {
  if (button == 0) return {};
  return KeyFromMouseReport(X10Value(button), X10Value(column), X10Value(row), false);
}

// The key of an SGR report's body: "b;x;y" and the final M or m.
KeyCode SgrMouseKey(std::string_view parameterText, char final) {
  if (final != 'M' && final != 'm') return {};
  std::vector<long> parameters;
  if (!ParseParameters(parameterText, parameters) || parameters.size() != 3) return {};
  if (parameters[0] < 0) return {};
  return KeyFromMouseReport(parameters[0], parameters[1], parameters[2], final == 'm');
}

}  // namespace

bool XtermMetaDigits(const char* metaTerminal, const char* tmux, const char* sty) {
  return metaTerminal != nullptr && tmux == nullptr && sty == nullptr;
}

KeyCode KeyWithAlt(const KeyCode& key) {
  if (key.IsMouse()) return key;
  if (key.IsChar()) {
    const unsigned char c = key.Character();
    return c >= 0x20 && c < 0x7F ? AltKey(c) : KeyCode{};
  }
  if (!key.IsExtended()) return {};
  const int scan = key.Scan();
  // F1-F10 plain, with Shift, Ctrl or Alt: 59-68, 84-93, 94-103, 104-113.
  if (scan >= Key::F1 && scan < Key::F1 + 10) return FunctionKey(scan - Key::F1 + 1, AltBit);
  if (scan >= Key::ShiftF1 && scan < 114) return FunctionKey((scan - Key::ShiftF1) % 10 + 1, AltBit);
  // F11 and F12 plain, with Shift, Ctrl or Alt: 133-140.
  if (scan >= 133 && scan <= 140) return FunctionKey(11 + (scan - 133) % 2, AltBit);
  // The grey keys, plain or with Ctrl.
  for (int n = 0; n <= static_cast<int>(Nav::Delete); ++n) {
    const KeyCode plain = NavigationKey(static_cast<Nav>(n), 0);
    if (key == plain || key == NavigationKey(static_cast<Nav>(n), CtrlBit)) {
      return NavigationKey(static_cast<Nav>(n), AltBit);
    }
  }
  return {};
}

KeyCode KeyFromMouseReport(long button, long column, long row, bool released) {
  constexpr long ModifierBits = 4 | 8 | 16;
  constexpr long MotionBit = 32;
  if (released || column < 1 || row < 1 || button < 0 || (button & MotionBit)) return {};
  const int r = static_cast<int>(std::min(row, 255L));
  const int c = static_cast<int>(std::min(column, 255L));
  switch (button & ~ModifierBits) {
    case 0:
      return KeyCode::Mouse(MouseAction::Press, r, c);
    case 64:
      return KeyCode::Mouse(MouseAction::WheelUp, r, c);
    case 65:
      return KeyCode::Mouse(MouseAction::WheelDown, r, c);
    default:
      return {};
  }
}

KeyCode KeyFromCharacter(char32_t character) {
  if (character == 0 || character == Escape) return {};
  if (character == 127 || character == 8) return KeyCode::Char(Key::Backspace);
  // Some terminals send line feed for the keypad's Enter.
  if (character == '\n') return KeyCode::Char(Key::Enter);
  if (character < 127) return KeyCode::Char(static_cast<unsigned char>(character));
  int code = UnicodeToCp437(character);
  if (code < 0) return {};
  return KeyCode::Char(static_cast<unsigned char>(code));
}

KeyCode KeyFromFunctionNumber(int n, const KeyboardLayout& layout) {
  if (n < 1 || n > 63) return {};
  if (n <= 10) return FunctionKey(n, 0);
  if (layout.shiftedFunctionKeysAreF11) {
    // Linux console and rxvt: F11-F20 are Shift+F1..F10, then rxvt's
    // Shift+F11/F12, Ctrl+F1..F12.
    if (n <= 22) return FunctionKey(n - 10, ShiftBit);
    if (n <= 34) return FunctionKey(n - 22, CtrlBit);
    return {};
  }
  // xterm numbering: 12 keys per modifier combination.
  static constexpr int bitsOfGroup[] = {0, ShiftBit, CtrlBit, CtrlBit | ShiftBit, AltBit, AltBit | ShiftBit};
  int group = (n - 1) / 12;
  return FunctionKey((n - 1) % 12 + 1, bitsOfGroup[group]);
}

KeyCode KeyFromNamedKey(NamedKey key) {
  switch (key) {
    case NamedKey::Home:
      return NavigationKey(Nav::Home, 0);
    case NamedKey::End:
      return NavigationKey(Nav::End, 0);
    case NamedKey::PageUp:
      return NavigationKey(Nav::PageUp, 0);
    case NamedKey::PageDown:
      return NavigationKey(Nav::PageDown, 0);
    case NamedKey::Insert:
      return NavigationKey(Nav::Insert, 0);
    case NamedKey::Delete:
      return NavigationKey(Nav::Delete, 0);
    case NamedKey::Up:
      return NavigationKey(Nav::Up, 0);
    case NamedKey::Down:
      return NavigationKey(Nav::Down, 0);
    case NamedKey::Left:
      return NavigationKey(Nav::Left, 0);
    case NamedKey::Right:
      return NavigationKey(Nav::Right, 0);
    case NamedKey::Backspace:
      return KeyCode::Char(Key::Backspace);
    case NamedKey::Enter:
      return KeyCode::Char(Key::Enter);
    case NamedKey::BackTab:
      return KeyCode::Extended(15);
  }
  return {};
}

KeyCode KeyFromEscapeSequence(std::string_view sequence, const KeyboardLayout& layout) {
  if (sequence.size() < 3 || sequence[0] != '\x1b') return {};
  if (sequence.starts_with(X10MousePrefix) && sequence.size() == X10MousePrefix.size() + 3) {
    auto byte = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(sequence[i])); };
    return X10MouseKey(byte(3), byte(4), byte(5));
  }
  if (sequence.starts_with(SgrMousePrefix) && sequence.size() > SgrMousePrefix.size()) {
    return SgrMouseKey(sequence.substr(3, sequence.size() - 4), sequence.back());
  }
  const char introducer = sequence[1];
  if (introducer != '[' && introducer != 'O') return {};
  std::string_view body = sequence.substr(2);
  if (introducer == '[' && body.size() == 2 && body[0] == '[') {
    // Linux console F1-F5: ESC [ [ A .. ESC [ [ E.
    if (body[1] >= 'A' && body[1] <= 'E') return FunctionKey(body[1] - 'A' + 1, 0);
    return {};
  }
  const char final = body.back();
  std::string_view parameterText = body.substr(0, body.size() - 1);
  std::vector<long> parameters;
  if (!ParseParameters(parameterText, parameters)) return {};
  // The modifier is the second parameter ("1;5P"), or the only one in the
  // older forms ("ESC O 5 P", "ESC [ 5 A").
  long modifier = parameters.size() >= 2 ? parameters[1] : parameters[0];
  int bits = ModifierBits(modifier);

  if (introducer == 'O') {
    KeyCode key = LetterKey(final, bits);
    if (!key.Empty()) return key;
    return parameters[0] < 0 ? KeypadKey(final) : KeyCode{};
  }

  switch (final) {
    case '~':
    case '^':
    case '$':
    case '@': {
      long n = parameters[0];
      int extra = final == '^' ? CtrlBit : final == '$' ? ShiftBit : final == '@' ? (CtrlBit | ShiftBit) : 0;
      if (n == 27 && parameters.size() == 3 && final == '~') {
        return CharacterWithModifiers(parameters[2], ModifierBits(parameters[1]));  // modifyOtherKeys
      }
      return TildeKey(n, (parameters.size() >= 2 ? ModifierBits(parameters[1]) : 0) | extra, layout);
    }
    case 'Z':
      return parameters[0] < 0 ? KeyCode::Extended(15) : KeyCode{};
    case 'u':
      if (parameters[0] >= 57344) {
        return KittyNumberedKey(parameters[0], parameters.size() >= 2 ? ModifierBits(parameters[1]) : 0);
      }
      return CharacterWithModifiers(parameters[0], parameters.size() >= 2 ? ModifierBits(parameters[1]) : 0);
    default:
      return LetterKey(final, bits);
  }
}

void KeyDecoder::PushCharacter(char32_t character) {
  if (discarding_) {
    if (character >= 0x20 && character <= 0x3F) return;
    discarding_ = false;
    if (character >= 0x40 && character <= 0x7E) return;  // the end of the long sequence
  }
  if (sequence_ == X10MousePrefix) {
    PushX10MouseByte(character);
  } else if (sequence_.empty()) {
    PushFirstCharacter(character);
  } else if (sequence_.size() == 1) {
    PushAfterEscape(character);
  } else {
    PushSequenceCharacter(character);
  }
}

void KeyDecoder::PushX10MouseByte(char32_t character) {
  // The three bytes of an X10 report may take any value but the control
  // codes (0 aside, the mark for a place beyond 223): one of those means
  // the report was cut off, and it is a key of its own.
  if (character != 0 && character < 0x20) {
    sequence_.clear();
    x10Bytes_.clear();
    altPrefix_ = false;
    PushCharacter(character);
    return;
  }
  x10Bytes_ += character;
  if (x10Bytes_.size() == 3) {
    EmitSequenceKey(X10MouseKey(x10Bytes_[0], x10Bytes_[1], x10Bytes_[2]));
    sequence_.clear();
    x10Bytes_.clear();
  }
}

void KeyDecoder::PushFirstCharacter(char32_t character) {
  if (character == Escape) {
    sequence_.assign(1, '\x1b');
  } else if (layout_.metaCharactersAreAlt && character >= 0xB0 && character <= 0xB9) {
    // xterm's eight-bit meta characters: Alt+1 .. Alt+9 set the high bit
    // of the digit, Alt+0 gives U+00B0.
    Emit(FKey(character == 0xB0 ? 10 : static_cast<int>(character - 0xB0)));
  } else {
    Emit(KeyFromCharacter(character));
  }
}

void KeyDecoder::PushAfterEscape(char32_t character) {
  // What follows an ESC at once (no pause between) is never the Esc key:
  // a terminal's Alt sends ESC before the key.
  if (character == '[' || character == 'O') {
    sequence_ += static_cast<char>(character);
  } else if (character == Escape) {
    // Alt with whatever the second ESC begins (Alt+Esc, Alt+F1 ...).
    altPrefix_ = true;
  } else {
    // Alt with a printable character is that Alt key; with a control
    // code (Enter, Backspace, Tab ...), DEL or a character beyond ASCII
    // a chord of no key.
    sequence_.clear();
    altPrefix_ = false;
    if (character >= 0x20 && character < 0x7F) Emit(AltKey(character));
  }
}

void KeyDecoder::PushSequenceCharacter(char32_t character) {
  if (character < 0x20 || character >= 0x7F) {
    // A control or non-ASCII character cannot continue a sequence: drop
    // the cut-off sequence and take the character as a key of its own.
    sequence_.clear();
    altPrefix_ = false;
    PushCharacter(character);
    return;
  }
  sequence_ += static_cast<char>(character);
  if (Examine() == Progress::Complete) {
    if (IsKeyboardProtocolAnswer(sequence_)) {
      // The terminal's answer to the keyboard-protocol query: never a key.
      keyboardProtocolAnswered_ = true;
      sequence_.clear();
      altPrefix_ = false;
      return;
    }
    const KeyCode key = KeyOfSequence(sequence_);
    sequence_.clear();
    EmitSequenceKey(key);
  } else if (sequence_.size() > 32) {
    sequence_.clear();
    altPrefix_ = false;
    discarding_ = true;
  }
}

void KeyDecoder::PushFunctionKey(int n) { EmitRecognised(KeyFromFunctionNumber(n, layout_)); }

void KeyDecoder::PushNamedKey(NamedKey key) { EmitRecognised(KeyFromNamedKey(key)); }

void KeyDecoder::PushBoundString(std::string_view bound) {
  if (bound == X10MousePrefix || bound == SgrMousePrefix) {
    // The terminal library took only the start of a mouse report. An ESC
    // just before it is Alt held with the click, which the report says
    // itself.
    if (sequence_.size() == 1) sequence_.clear();
    if (Pending()) InputPaused();
    altPrefix_ = false;
    sequence_ = bound;
    return;
  }
  EmitRecognised(KeyOfSequence(bound));
}

void KeyDecoder::InputPaused() {
  discarding_ = false;
  x10Bytes_.clear();
  if (sequence_.size() == 1) {
    if (!altPrefix_) Emit(KeyCode::Char(Key::Esc));  // else Alt+Esc: no key
  } else if (sequence_.size() == 2) {
    Emit(AltKey(static_cast<unsigned char>(sequence_[1])));  // Alt+[ or Alt+O
  }
  altPrefix_ = false;
  sequence_.clear();
}

KeyCode KeyDecoder::KeyOfSequence(std::string_view sequence) const {
  if (const ConsoleKey* entry = layout_.consoleKeys.Find(sequence)) return KeyOfConsoleEntry(*entry, shiftState_);
  return KeyFromEscapeSequence(sequence, layout_);
}

void KeyDecoder::EmitSequenceKey(const KeyCode& key) {
  Emit(altPrefix_ ? KeyWithAlt(key) : key);
  altPrefix_ = false;
}

void KeyDecoder::EmitRecognised(const KeyCode& key) {
  if (sequence_.size() == 1) {
    // The terminal library returned the ESC alone because the bytes after
    // it made a key of their own: Alt held with that key.
    sequence_.clear();
    altPrefix_ = false;
    Emit(KeyWithAlt(key));
    return;
  }
  if (Pending()) InputPaused();
  Emit(key);
}

bool KeyDecoder::TakeKeyboardProtocolAnswer() {
  const bool answered = keyboardProtocolAnswered_;
  keyboardProtocolAnswered_ = false;
  return answered;
}

KeyCode KeyDecoder::TakeKey() {
  if (keys_.empty()) return {};
  KeyCode key = keys_.front();
  keys_.pop_front();
  return key;
}

KeyDecoder::Progress KeyDecoder::Examine() const {
  const std::size_t size = sequence_.size();
  if (size <= 2) return Progress::Incomplete;
  const auto last = static_cast<unsigned char>(sequence_.back());
  if (sequence_[1] == '[') {
    if (sequence_[2] == '[') return size >= 4 ? Progress::Complete : Progress::Incomplete;
    if (sequence_ == X10MousePrefix) return Progress::Incomplete;  // its three bytes follow
    if (last >= 0x40 && last <= 0x7E) return Progress::Complete;
    if (last == '$' && size > 3) return Progress::Complete;  // rxvt's Shift forms
    return Progress::Incomplete;
  }
  // SS3: an optional modifier, then one final character.
  if ((last >= '0' && last <= '9') || last == ';') return Progress::Incomplete;
  return Progress::Complete;
}

void KeyDecoder::Emit(const KeyCode& key) {
  if (!key.Empty()) keys_.push_back(key);
}

}  // namespace quillpad
