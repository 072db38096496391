// Key decoding: the terminal's characters, the keys curses recognised from
// terminfo and raw escape sequences must come out as the PC key codes the
// programs test, and mouse reports as mouse keys.
#include <curses.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "terminal/CursesKeys.h"
#include "terminal/KeyDecoder.h"

namespace quillpad {
namespace {

// Feeds a byte string (ASCII and escape sequences) through the decoder,
// then lets the input pause, and returns every key that came out.
std::vector<KeyCode> Decode(std::string_view bytes, KeyboardLayout layout = {}) {
  KeyDecoder decoder(layout);
  for (char c : bytes) decoder.PushCharacter(static_cast<unsigned char>(c));
  decoder.InputPaused();
  std::vector<KeyCode> keys;
  while (decoder.HasKey()) keys.push_back(decoder.TakeKey());
  return keys;
}

KeyCode Ch(unsigned char c) { return KeyCode::Char(c); }
KeyCode Ext(unsigned char scan) { return KeyCode::Extended(scan); }

struct SequenceCase {
  const char* bytes;
  KeyCode key;
};

// The sequences terminals send where terminfo has no entry (TERM=screen,
// xterm inside tmux, rxvt, the Linux console, the application keypad).
TEST(KeyDecoder, RawSequencesGiveTheirPcKeys) {
  const std::vector<SequenceCase> cases = {
      {"\x1bOP", FKey(1)},           {"\x1bOS", FKey(4)},
      {"\x1b[11~", FKey(1)},         {"\x1b[15~", FKey(5)},
      {"\x1b[17~", FKey(6)},         {"\x1b[21~", FKey(10)},
      {"\x1b[[A", FKey(1)},          {"\x1b[[E", FKey(5)},
      {"\x1b[1;2P", ShiftFKey(1)},   {"\x1b[1;2S", ShiftFKey(4)},
      {"\x1b[15;2~", ShiftFKey(5)},  {"\x1b[21;2~", ShiftFKey(10)},
      {"\x1b[1;5P", CtrlFKey(1)},    {"\x1b[1;5R", CtrlFKey(3)},
      {"\x1b[17;5~", CtrlFKey(6)},   {"\x1b[24;5~", Ext(138)},
      {"\x1b[1;6Q", CtrlFKey(2)},    {"\x1bO5P", CtrlFKey(1)},
      {"\x1b[11^", CtrlFKey(1)},     {"\x1b[1;3P", Ext(104)},
      {"\x1b[25~", ShiftFKey(3)},    {"\x1b[34~", ShiftFKey(10)},
      {"\x1b[23~", Ext(133)},        {"\x1b[1~", Ext(Key::Home)},
      {"\x1b[7~", Ext(Key::Home)},   {"\x1b[H", Ext(Key::Home)},
      {"\x1bOH", Ext(Key::Home)},    {"\x1b[4~", Ext(Key::End)},
      {"\x1b[8~", Ext(Key::End)},    {"\x1b[F", Ext(Key::End)},
      {"\x1b[2~", Ext(Key::Insert)}, {"\x1b[3~", Ext(Key::Delete)},
      {"\x1b[5~", Ext(Key::PageUp)}, {"\x1b[6~", Ext(Key::PageDown)},
      {"\x1b[A", Ext(Key::Up)},      {"\x1bOB", Ext(Key::Down)},
      {"\x1b[1;2D", Ext(Key::Left)}, {"\x1b[1;5C", Ext(116)},
      {"\x1b[1;5A", Ext(141)},       {"\x1b[3;5~", Ext(147)},
      {"\x1b[1;3H", Ext(151)},       {"\x1b[Z", Ext(15)},
      {"\x1bOM", Ch(Key::Enter)},    {"\x1bOp", Ch('0')},
      {"\x1bOy", Ch('9')},           {"\x1bOn", Ch('.')},
      {"\x1bOk", Ch('+')},           {"\x1bOm", Ch('-')},
      {"\x1bOj", Ch('*')},           {"\x1bOo", Ch('/')},
      {"\x1b[27u", Ch(Key::Esc)},    {"\x1b[13;5u", Ch(Key::Enter)},
      {"\x1b[97;5u", Ch(1)},         {"\x1b[27;5;97~", Ch(1)},
  };
  for (const SequenceCase& c : cases) {
    EXPECT_EQ(KeyFromEscapeSequence(c.bytes, {}), c.key) << "sequence ESC" << (c.bytes + 1);
    EXPECT_EQ(Decode(c.bytes), std::vector<KeyCode>{c.key}) << "streamed ESC" << (c.bytes + 1);
  }
}

// Hands one curses key code to a fresh decoder; boundStrings are the
// strings terminfo binds to codes, and asked notes each code whose string
// was looked up.
std::vector<KeyCode> DecodeCursesKey(int code, KeyboardLayout layout = {},
                                     const std::vector<std::pair<int, std::string>>& boundStrings = {},
                                     std::vector<int>* asked = nullptr) {
  KeyDecoder decoder(layout);
  PushCursesKey(decoder, code, [&](int boundCode) {
    if (asked != nullptr) asked->push_back(boundCode);
    for (const auto& [known, bound] : boundStrings)
      if (known == boundCode) return bound;
    return std::string();
  });
  std::vector<KeyCode> keys;
  while (decoder.HasKey()) keys.push_back(decoder.TakeKey());
  return keys;
}

std::vector<KeyCode> Keys(const KeyCode& key) {
  return key.Empty() ? std::vector<KeyCode>{} : std::vector{key};
}

TEST(KeyDecoder, ShiftedFunctionKeysOfTheLinuxConsole) {
  // There Shift+F1 and Shift+F2 send what is F11 and F12 elsewhere.
  KeyboardLayout linuxConsole{true};
  EXPECT_EQ(KeyFromEscapeSequence("\x1b[23~", linuxConsole), ShiftFKey(1));
  EXPECT_EQ(KeyFromEscapeSequence("\x1b[24~", linuxConsole), ShiftFKey(2));
  EXPECT_EQ(KeyFromEscapeSequence("\x1b[25~", linuxConsole), ShiftFKey(3));
  const std::vector<std::pair<int, KeyCode>> cases = {
      {11, ShiftFKey(1)},
      {13, ShiftFKey(3)},
      {20, ShiftFKey(10)},
      // rxvt's Shift+F11/F12, then Ctrl+F1..F12
      {21, Ext(135)},
      {22, Ext(136)},
      {23, CtrlFKey(1)},
      {34, Ext(138)},
      {35, KeyCode{}},
  };
  for (const auto& [n, key] : cases) {
    EXPECT_EQ(KeyFromFunctionNumber(n, linuxConsole), key) << "F" << n;
    EXPECT_EQ(DecodeCursesKey(KEY_F(n), linuxConsole), Keys(key)) << "KEY_F(" << n << ")";
  }
}

TEST(KeyDecoder, FunctionNumbersGiveTheirPcKeys) {
  const KeyboardLayout xterm{};
  for (int n = 1; n <= 10; ++n) {
    EXPECT_EQ(KeyFromFunctionNumber(n, xterm), FKey(n));
    EXPECT_EQ(KeyFromFunctionNumber(n + 12, xterm), ShiftFKey(n));
    EXPECT_EQ(KeyFromFunctionNumber(n + 24, xterm), CtrlFKey(n));
    EXPECT_EQ(DecodeCursesKey(KEY_F(n), xterm), std::vector{FKey(n)});
    EXPECT_EQ(DecodeCursesKey(KEY_F(n + 12), xterm), std::vector{ShiftFKey(n)});
    EXPECT_EQ(DecodeCursesKey(KEY_F(n + 24), xterm), std::vector{CtrlFKey(n)});
  }
  // kf61 and kf63, the last that terminfo numbers: Alt+Shift+F1 and F3.
  EXPECT_EQ(DecodeCursesKey(KEY_F(61), xterm), std::vector{Ext(104)});
  EXPECT_EQ(DecodeCursesKey(KEY_F(63), xterm), std::vector{Ext(106)});
  // Every number terminfo has gives a key; none past them.
  for (int n = 1; n <= 63; ++n) EXPECT_FALSE(KeyFromFunctionNumber(n, xterm).Empty()) << "F" << n;
  EXPECT_EQ(KeyFromFunctionNumber(0, xterm), KeyCode{});
  EXPECT_EQ(KeyFromFunctionNumber(64, xterm), KeyCode{});
}

TEST(KeyDecoder, CursesCodesGiveTheirPcKeys) {
  const std::vector<std::pair<int, KeyCode>> cases = {
      {KEY_HOME, Ext(Key::Home)},
      {KEY_SHOME, Ext(Key::Home)},
      {KEY_FIND, Ext(Key::Home)},
      {KEY_END, Ext(Key::End)},
      {KEY_SEND, Ext(Key::End)},
      {KEY_SELECT, Ext(Key::End)},
      {KEY_PPAGE, Ext(Key::PageUp)},
      {KEY_SPREVIOUS, Ext(Key::PageUp)},
      {KEY_NPAGE, Ext(Key::PageDown)},
      {KEY_SNEXT, Ext(Key::PageDown)},
      {KEY_IC, Ext(Key::Insert)},
      {KEY_SIC, Ext(Key::Insert)},
      {KEY_DC, Ext(Key::Delete)},
      {KEY_SDC, Ext(Key::Delete)},
      {KEY_UP, Ext(Key::Up)},
      {KEY_DOWN, Ext(Key::Down)},
      {KEY_LEFT, Ext(Key::Left)},
      {KEY_RIGHT, Ext(Key::Right)},
      {KEY_SR, Ext(Key::Up)},
      {KEY_SF, Ext(Key::Down)},
      {KEY_SLEFT, Ext(Key::Left)},
      {KEY_SRIGHT, Ext(Key::Right)},
      {KEY_BACKSPACE, Ch(Key::Backspace)},
      {KEY_ENTER, Ch(Key::Enter)},
      {KEY_BTAB, Ext(15)},
      {KEY_MOUSE, KeyCode{}},
      {KEY_RESIZE, KeyCode{}},
      {KEY_B2, KeyCode{}},
  };
  for (const auto& [code, key] : cases) {
    // Without a string bound to it, a code that says nothing alone is no key.
    EXPECT_EQ(DecodeCursesKey(code), Keys(key)) << keyname(code);
  }
}

TEST(KeyDecoder, NamedKeysGiveTheirPcKeys) {
  const std::vector<std::pair<NamedKey, KeyCode>> cases = {
      {NamedKey::Home, Ext(Key::Home)},
      {NamedKey::End, Ext(Key::End)},
      {NamedKey::PageUp, Ext(Key::PageUp)},
      {NamedKey::PageDown, Ext(Key::PageDown)},
      {NamedKey::Insert, Ext(Key::Insert)},
      {NamedKey::Delete, Ext(Key::Delete)},
      {NamedKey::Up, Ext(Key::Up)},
      {NamedKey::Down, Ext(Key::Down)},
      {NamedKey::Left, Ext(Key::Left)},
      {NamedKey::Right, Ext(Key::Right)},
      {NamedKey::Backspace, Ch(Key::Backspace)},
      {NamedKey::Enter, Ch(Key::Enter)},
      {NamedKey::BackTab, Ext(15)},
  };
  for (const auto& [name, key] : cases) {
    EXPECT_EQ(KeyFromNamedKey(name), key) << static_cast<int>(name);
    KeyDecoder decoder;
    decoder.PushNamedKey(name);
    EXPECT_EQ(decoder.TakeKey(), key) << static_cast<int>(name);
    EXPECT_FALSE(decoder.HasKey());
  }
}

TEST(KeyDecoder, KeypadCornersAndMadeUpCodesAreDecodedFromTheirStrings) {
  const std::vector<std::pair<int, std::string>> bound = {
      {KEY_A1, "\x1bOw"},          // keypad 7 in application mode
      {KEY_B2, "\x1b[G"},          // keypad 5 without Num Lock: nothing
      {KEY_MAX + 7, "\x1b[1;5B"},  // kDN5
  };
  std::vector<int> asked;
  EXPECT_EQ(DecodeCursesKey(KEY_A1, {}, bound, &asked), std::vector{Ch('7')});
  EXPECT_EQ(DecodeCursesKey(KEY_B2, {}, bound, &asked), std::vector<KeyCode>{});
  EXPECT_EQ(DecodeCursesKey(KEY_MAX + 7, {}, bound, &asked), std::vector{Ext(145)});
  EXPECT_EQ(asked, (std::vector<int>{KEY_A1, KEY_B2, KEY_MAX + 7}));
  // Codes that name their key alone are not looked up.
  asked.clear();
  DecodeCursesKey(KEY_F(1), {}, bound, &asked);
  DecodeCursesKey(KEY_F(40), KeyboardLayout{true}, bound, &asked);
  DecodeCursesKey(KEY_UP, {}, bound, &asked);
  EXPECT_TRUE(asked.empty());

  KeyDecoder decoder;
  decoder.PushBoundString("\x1bOw");
  decoder.PushBoundString("\x1b[G");
  decoder.PushBoundString("");
  decoder.PushBoundString("\x1b[1;5B");
  EXPECT_EQ(decoder.TakeKey(), Ch('7'));
  EXPECT_EQ(decoder.TakeKey(), Ext(145));
  EXPECT_FALSE(decoder.HasKey());
}

TEST(KeyDecoder, TypedCharacters) {
  EXPECT_EQ(KeyFromCharacter(U'5'), Ch('5'));
  EXPECT_EQ(KeyFromCharacter(U'÷'), Ch(Key::Divide));
  EXPECT_EQ(KeyFromCharacter(U'é'), Ch(130));
  EXPECT_EQ(KeyFromCharacter(127), Ch(Key::Backspace));
  EXPECT_EQ(KeyFromCharacter(8), Ch(Key::Backspace));
  EXPECT_EQ(KeyFromCharacter(13), Ch(Key::Enter));
  EXPECT_EQ(KeyFromCharacter(10), Ch(Key::Enter));
  EXPECT_EQ(KeyFromCharacter(9), Ch(Key::Tab));
  EXPECT_EQ(KeyFromCharacter(3), Ch(3));
  EXPECT_EQ(KeyFromCharacter(0), KeyCode{});
  EXPECT_EQ(KeyFromCharacter(U'€'), KeyCode{});  // no code page 437 byte
  EXPECT_EQ(KeyFromCharacter(0x85), KeyCode{});  // a C1 control
}

TEST(KeyDecoder, EscAloneAndEscBeforeOtherKeys) {
  EXPECT_EQ(Decode("\x1b"), std::vector<KeyCode>{Ch(Key::Esc)});
  // ESC and a key in one burst is Alt with that key, never Esc: Alt+Esc and
  // Alt+Enter are no keys, Alt+F1 (ESC before F1's own ESC) is Alt+F1.
  EXPECT_EQ(Decode("\x1b\x1b"), std::vector<KeyCode>{});
  EXPECT_EQ(Decode("\x1b\r"), std::vector<KeyCode>{});
  EXPECT_EQ(Decode("\x1b\x1bOP"), std::vector<KeyCode>{Ext(104)});
  EXPECT_EQ(Decode("\x1b\x1b[1;5A"), std::vector<KeyCode>{Ext(152)});
  EXPECT_EQ(Decode("\x1b\x1b\x1b"), std::vector<KeyCode>{});
  EXPECT_EQ(Decode("\x1b"
                   "a"),
            std::vector<KeyCode>{Ext(30)});
  // Esc, the pause, then Enter: both keys.
  KeyDecoder decoder;
  decoder.PushCharacter(27);
  decoder.InputPaused();
  decoder.PushCharacter('\r');
  EXPECT_EQ(decoder.TakeKey(), Ch(Key::Esc));
  EXPECT_EQ(decoder.TakeKey(), Ch(Key::Enter));
}

// Every character that can follow an ESC in one burst: '[' and 'O' start a
// sequence (alone, Alt+[ and Alt+O), a digit is its function key, a letter
// or a punctuation key its PC Alt key; every other character (control codes
// such as Enter, Backspace and Tab, DEL, ESC, anything beyond ASCII) is an
// Alt chord of no key. None of them is Esc (which ends the calculator), and
// a key typed after the chord is itself.
TEST(KeyDecoder, EveryCharacterAfterEscIsAnAltChord) {
  const std::string_view letterRows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  const unsigned char rowStart[] = {16, 30, 44};
  const std::vector<std::pair<char, unsigned char>> punctuation = {
      {'-', 130}, {'=', 131}, {'[', 26}, {']', 27},  {';', 39}, {'\'', 40},
      {'`', 41},  {'\\', 43}, {',', 51}, {'.', 52}, {'/', 53},
  };
  auto expected = [&](char32_t c) -> std::vector<KeyCode> {
    if (c >= '1' && c <= '9') return {FKey(static_cast<int>(c - '0'))};
    if (c == '0') return {FKey(10)};
    const char32_t upper = (c >= 'a' && c <= 'z') ? c - 32 : c;
    for (int row = 0; row < 3; ++row) {
      const std::size_t at = letterRows[row].find(static_cast<char>(upper));
      if (upper < 128 && at != std::string_view::npos) return {Ext(static_cast<unsigned char>(rowStart[row] + at))};
    }
    for (const auto& [key, scan] : punctuation)
      if (c == static_cast<unsigned char>(key)) return {Ext(scan)};
    return {};
  };
  std::vector<char32_t> followers;
  for (char32_t c = 0; c < 256; ++c) followers.push_back(c);
  for (char32_t c : {U'é', U'€', U'😀', char32_t{0x85}}) followers.push_back(c);
  int keysGiven = 0;
  for (char32_t c : followers) {
    SCOPED_TRACE("ESC then U+" + std::to_string(static_cast<unsigned>(c)));
    KeyDecoder decoder;
    decoder.PushCharacter(27);
    decoder.PushCharacter(c);
    decoder.InputPaused();
    decoder.PushCharacter('5');
    std::vector<KeyCode> keys;
    while (decoder.HasKey()) keys.push_back(decoder.TakeKey());
    std::vector<KeyCode> wanted = expected(c);
    keysGiven += static_cast<int>(wanted.size());
    wanted.push_back(Ch('5'));
    EXPECT_EQ(keys, wanted);
    EXPECT_FALSE(decoder.Pending());
  }
  EXPECT_EQ(keysGiven, 10 + 26 * 2 + 11);
}

// The terminal library returns an ESC alone when the bytes after it made a
// key of their own (ESC and DEL is ESC and KEY_BACKSPACE in tmux): that key
// with Alt, never Esc and the key.
TEST(KeyDecoder, RecognisedKeysRightAfterEscAreAltChords) {
  struct Row {
    const char* name;
    std::function<void(KeyDecoder&)> push;
    std::vector<KeyCode> expected;
  };
  const Row rows[] = {
      {"named key", [](KeyDecoder& d) { d.PushNamedKey(NamedKey::Up); }, {Ext(152)}},
      {"Backspace", [](KeyDecoder& d) { d.PushNamedKey(NamedKey::Backspace); }, {}},
      {"Enter", [](KeyDecoder& d) { d.PushNamedKey(NamedKey::Enter); }, {}},
      {"function key", [](KeyDecoder& d) { d.PushFunctionKey(2); }, {Ext(105)}},
      {"Shift+F3", [](KeyDecoder& d) { d.PushFunctionKey(15); }, {Ext(106)}},
      {"bound string", [](KeyDecoder& d) { d.PushBoundString("\x1b[1;5B"); }, {Ext(160)}},
      {"curses code", [](KeyDecoder& d) { PushCursesKey(d, KEY_UP, [](int) { return std::string(); }); },
       {Ext(152)}},
      {"curses Backspace",
       [](KeyDecoder& d) { PushCursesKey(d, KEY_BACKSPACE, [](int) { return std::string(); }); },
       {}},
      {"unknown code", [](KeyDecoder& d) { PushCursesKey(d, KEY_MOUSE, [](int) { return std::string(); }); },
       {}},
  };
  for (const Row& row : rows) {
    KeyDecoder decoder;
    decoder.PushCharacter(27);
    EXPECT_FALSE(decoder.HasKey());
    EXPECT_TRUE(decoder.Pending());
    EXPECT_FALSE(decoder.InsideSequence());
    row.push(decoder);
    EXPECT_FALSE(decoder.Pending()) << row.name;
    std::vector<KeyCode> keys;
    while (decoder.HasKey()) keys.push_back(decoder.TakeKey());
    EXPECT_EQ(keys, row.expected) << row.name;
  }
  // After the pause the ESC was the Esc key, and the key is itself.
  KeyDecoder decoder;
  decoder.PushCharacter(27);
  decoder.InputPaused();
  decoder.PushNamedKey(NamedKey::Up);
  EXPECT_EQ(decoder.TakeKey(), Ch(Key::Esc));
  EXPECT_EQ(decoder.TakeKey(), Ext(Key::Up));
  // A cut-off sequence is dropped, and the key is itself.
  decoder.PushCharacter(27);
  decoder.PushCharacter('[');
  decoder.PushCharacter('1');
  decoder.PushFunctionKey(3);
  EXPECT_EQ(decoder.TakeKey(), FKey(3));
  EXPECT_FALSE(decoder.HasKey());
}

TEST(KeyDecoder, UnknownAndBrokenSequencesLeaveNoStrayKeys) {
  // Dropped whole: no Esc, no '[', no letters.
  for (const char* bytes : {"\x1b[99~", "\x1b[1;5X", "\x1b[?1;2c", "\x1b[<0;3;4m", "\x1b[200~", "\x1bOz",
                            "\x1b[[Z", "\x1b[E", "\x1b[1;2", "\x1b[15"}) {
    EXPECT_TRUE(Decode(bytes).empty()) << "ESC" << (bytes + 1);
  }
  // A sequence cut off by another key: the cut-off part goes, the key stays.
  EXPECT_EQ(Decode("\x1b[1;\r"), std::vector<KeyCode>{Ch(Key::Enter)});
  EXPECT_EQ(Decode("\x1b[1;\x1bOQ"), std::vector<KeyCode>{FKey(2)});
  // An endless sequence is swallowed up to its end; what follows is a key.
  EXPECT_EQ(Decode("\x1b[" + std::string(100, '1') + "~7"), std::vector<KeyCode>{Ch('7')});
  // Keys after a sequence in the same burst keep their order.
  EXPECT_EQ(Decode("12\x1b[1;2P+3"),
            (std::vector<KeyCode>{Ch('1'), Ch('2'), ShiftFKey(1), Ch('+'), Ch('3')}));
}

// Alt+1 .. Alt+9 and Alt+0 are F1 .. F10 in every form terminals send them:
// ESC and the digit (VTE, tmux, xterm with metaSendsEscape), xterm's
// eight-bit meta characters in xterm (the digit with the high bit set,
// U+00B1 .. U+00B9 and U+00B0, which arrive as UTF-8 C2 B1 ...), and the
// CSI u and modifyOtherKeys reports of a digit with the Alt modifier.
// Outside xterm those characters are typed characters (the ² key of a
// French keyboard must not clear the tape).
TEST(KeyDecoder, AltWithADigitIsThatFunctionKey) {
  for (int n = 1; n <= 10; ++n) {
    SCOPED_TRACE("Alt+" + std::to_string(n % 10));
    const char digit = static_cast<char>('0' + n % 10);
    EXPECT_EQ(Decode(std::string("\x1b") + digit), std::vector{FKey(n)});
    const char32_t meta = static_cast<char32_t>(0xB0 + n % 10);
    KeyDecoder xterm(KeyboardLayout{false, true});
    xterm.PushCharacter(meta);
    EXPECT_EQ(xterm.TakeKey(), FKey(n));
    EXPECT_FALSE(xterm.Pending());
    KeyDecoder other;
    other.PushCharacter(meta);
    EXPECT_EQ(other.TakeKey(), KeyFromCharacter(meta));
    EXPECT_NE(KeyFromCharacter(meta), FKey(n));
    const std::string code = std::to_string(static_cast<int>(digit));
    EXPECT_EQ(KeyFromEscapeSequence("\x1b[" + code + ";3u", {}), FKey(n));
    EXPECT_EQ(KeyFromEscapeSequence("\x1b[27;3;" + code + "~", {}), FKey(n));
  }
  // Characters beside the range keep their code page 437 bytes.
  EXPECT_EQ(KeyFromCharacter(0xAF), KeyCode{});
  EXPECT_EQ(KeyFromCharacter(0xBA), Ch(167));  // º
  EXPECT_EQ(KeyFromCharacter(0xB2), Ch(253));  // ²
  EXPECT_EQ(KeyFromCharacter(U'÷'), Ch(Key::Divide));
}

// U+00B0 .. U+00B9 are Alt+digit only where the program talks to xterm
// itself: tmux and screen started from an xterm inherit XTERM_VERSION but
// pass the ² key of a French keyboard on as typed.
TEST(KeyDecoder, XtermsMetaDigitsOnlyWithoutTmuxOrScreenBetween) {
  struct Case {
    const char* xtermVersion;
    const char* tmux;
    const char* sty;
    bool metaDigits;
  };
  const std::vector<Case> cases = {
      {"XTerm(388)", nullptr, nullptr, true},
      {"XTerm(388)", "/tmp/tmux-0/default,4242,0", nullptr, false},
      {"XTerm(388)", nullptr, "4242.pts-1.host", false},
      {"XTerm(388)", "/tmp/tmux-0/default,4242,0", "4242.pts-1.host", false},
      {nullptr, nullptr, nullptr, false},
      {nullptr, "/tmp/tmux-0/default,4242,0", nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.xtermVersion ? "XTERM_VERSION " : "") + (c.tmux ? "TMUX " : "") +
                 (c.sty ? "STY" : ""));
    const bool metaDigits = XtermMetaDigits(c.xtermVersion, c.tmux, c.sty);
    EXPECT_EQ(metaDigits, c.metaDigits);
    KeyDecoder decoder(KeyboardLayout{false, metaDigits});
    decoder.PushCharacter(U'²');
    EXPECT_EQ(decoder.TakeKey(), c.metaDigits ? FKey(2) : Ch(253));
  }
}

// A lone Esc is told from Alt+digit by the pause after it: Esc typed and a
// digit a moment later (the escape delay passed in between) are Esc and the
// digit; the digits typed ahead after it stay digits.
TEST(KeyDecoder, EscThenADigitAfterAPauseStaysEscAndTheDigit) {
  KeyDecoder decoder;
  decoder.PushCharacter(27);
  EXPECT_FALSE(decoder.HasKey());
  decoder.InputPaused();
  decoder.PushCharacter('1');
  decoder.PushCharacter('2');
  EXPECT_EQ(decoder.TakeKey(), Ch(Key::Esc));
  EXPECT_EQ(decoder.TakeKey(), Ch('1'));
  EXPECT_EQ(decoder.TakeKey(), Ch('2'));
  EXPECT_FALSE(decoder.HasKey());
  // Without the pause an ESC before Alt+2 is no Esc.
  EXPECT_EQ(Decode("\x1b\x1b" "2"), std::vector<KeyCode>{FKey(2)});
}

KeyCode Press(int row, int column) { return KeyCode::Mouse(MouseAction::Press, row, column); }
KeyCode WheelUp(int row, int column) { return KeyCode::Mouse(MouseAction::WheelUp, row, column); }
KeyCode WheelDown(int row, int column) { return KeyCode::Mouse(MouseAction::WheelDown, row, column); }

struct MouseCase {
  std::string bytes;
  std::vector<KeyCode> keys;
};

// Mouse reports in xterm's SGR form (ESC [ < b ; x ; y M, m for a release)
// and in the X10 form (ESC [ M and the bytes 32 + b, 32 + x, 32 + y): only
// presses of the first button and the wheel are keys, with any modifier;
// releases, motion and the other buttons leave nothing, and broken reports
// leave no stray keys.
TEST(KeyDecoder, MouseReportsGiveMouseKeys) {
  const std::string x10 = "\x1b[M";
  const std::vector<MouseCase> cases = {
      {"\x1b[<0;12;5M", {Press(5, 12)}},
      {"\x1b[<0;12;5m", {}},
      {"\x1b[<1;12;5M", {}},                        // the middle button
      {"\x1b[<2;12;5M", {}},                        // the right button
      {"\x1b[<4;12;5M", {Press(5, 12)}},            // Shift
      {"\x1b[<8;12;5M", {Press(5, 12)}},            // Meta
      {"\x1b[<16;12;5M", {Press(5, 12)}},           // Ctrl
      {"\x1b[<32;12;5M", {}},                       // motion with the button held
      {"\x1b[<35;12;5M", {}},                       // motion without a button
      {"\x1b[<64;30;8M", {WheelUp(8, 30)}},
      {"\x1b[<65;30;8M", {WheelDown(8, 30)}},
      {"\x1b[<80;30;8M", {WheelUp(8, 30)}},         // Ctrl and the wheel
      {"\x1b[<66;30;8M", {}},                       // sideways
      {"\x1b[<128;30;8M", {}},                      // button 8
      {"\x1b[<0;300;1000M", {Press(255, 255)}},     // beyond the screen
      {"\x1b[<0;0;5M", {}},
      {"\x1b[<0;12M", {}},
      {"\x1b[<0;12;5;7M", {}},
      {"\x1b[<;;M", {}},
      {"\x1b[<0;12;5;M", {}},
      {"\x1b[<-1;12;5M", {}},
      {"\x1b[<0;12;5Q", {}},
      {x10 + " ,%", {Press(5, 12)}},
      {x10 + "#,%", {}},                            // release
      {x10 + "!,%", {}},                            // the middle button
      {x10 + "0,%", {Press(5, 12)}},                // Ctrl
      {x10 + "`,%", {WheelUp(5, 12)}},
      {x10 + "a,%", {WheelDown(5, 12)}},
      {x10 + "@,%", {}},                            // motion
      {x10 + " \xFF%", {Press(5, 223)}},            // a column past 95: a byte past 127
      {x10 + " " + std::string(1, '\0') + "%", {Press(5, 224)}},  // xterm's mark for past 223
      {x10 + " !!", {Press(1, 1)}},
      {x10 + "  !", {}},                            // column 0: no cell
      // Keys around reports keep their order.
      {"7\x1b[<0;12;5M8", {Ch('7'), Press(5, 12), Ch('8')}},
      {x10 + " ,%" + x10 + " -%", {Press(5, 12), Press(5, 13)}},
      {"\x1b[<0;12;5m\x1b[<0;13;5M", {Press(5, 13)}},
      // A report cut off by a key: the cut-off part goes, the key stays.
      {x10 + " \r", {Ch(Key::Enter)}},
      {x10 + "\x1bOP", {FKey(1)}},
      {"\x1b[<0;12\r", {Ch(Key::Enter)}},
      // Cut off by the end of the input (a pause): nothing.
      {x10 + " ,", {}},
      {"\x1b[<0;12;5", {}},
  };
  for (const MouseCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(Decode(c.bytes), c.keys);
    if (c.keys.size() == 1 && c.keys[0].IsMouse() && c.bytes.starts_with("\x1b[") &&
        std::count(c.bytes.begin(), c.bytes.end(), '\x1b') == 1) {
      EXPECT_EQ(KeyFromEscapeSequence(c.bytes, {}), c.keys[0]);
    }
  }
  // The two coordinates of a mouse key come back as they went in.
  EXPECT_EQ(Press(5, 12).Mouse().row, 5);
  EXPECT_EQ(Press(5, 12).Mouse().column, 12);
  EXPECT_EQ(WheelDown(8, 30).Mouse().action, MouseAction::WheelDown);
  EXPECT_FALSE(Press(5, 12).IsChar() || Press(5, 12).IsExtended());
}

// Reports that arrive in pieces (the terminal's writes split across reads)
// wait for their rest, however they are cut; the terminal library's
// KEY_MOUSE for the start of a report (terminfo's kmous, ESC [ < or ESC [ M)
// starts that report, whose rest follows as characters.
TEST(KeyDecoder, MouseReportsSplitAcrossReads) {
  const std::vector<std::vector<std::string>> splits = {
      {"\x1b", "[<0;12;5M"}, {"\x1b[", "<0;1", "2;5", "M"}, {"\x1b[<0;12;5", "M"},
      {"\x1b[M", " ", ",%"}, {"\x1b[M ,", "%"},
  };
  for (const auto& pieces : splits) {
    SCOPED_TRACE(testing::PrintToString(pieces));
    KeyDecoder decoder;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      for (char c : pieces[i]) decoder.PushCharacter(static_cast<unsigned char>(c));
      if (i + 1 < pieces.size()) {
        EXPECT_FALSE(decoder.HasKey());
        EXPECT_TRUE(decoder.Pending());
      }
    }
    EXPECT_EQ(decoder.TakeKey(), Press(5, 12));
    EXPECT_FALSE(decoder.Pending());
  }

  const std::vector<std::pair<std::string, std::string>> kmous = {{"\x1b[<", "0;12;5M"}, {"\x1b[M", " ,%"}};
  for (const auto& [bound, rest] : kmous) {
    SCOPED_TRACE(testing::PrintToString(bound));
    KeyDecoder decoder;
    decoder.PushCharacter(27);  // an ESC just before: Alt held with the click
    PushCursesKey(decoder, KEY_MOUSE, [&](int code) { return code == KEY_MOUSE ? bound : std::string(); });
    EXPECT_FALSE(decoder.HasKey());
    EXPECT_TRUE(decoder.InsideSequence());
    for (char c : rest) decoder.PushCharacter(static_cast<unsigned char>(c));
    EXPECT_EQ(decoder.TakeKey(), Press(5, 12));
    EXPECT_FALSE(decoder.HasKey());
    EXPECT_FALSE(decoder.Pending());
  }
}

}  // namespace
}  // namespace quillpad
