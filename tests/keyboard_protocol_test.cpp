// The kitty keyboard protocol's key forms (flag 1, disambiguated keys) and
// its answer to the query: each form is the PC key the programs test, Esc
// at once without waiting for the input to pause, the answer no key at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "terminal/KeyDecoder.h"

namespace quillpad {
namespace {

// Feeds bytes to a decoder without letting the input pause: what is decoded
// then needed no escape delay.
std::vector<KeyCode> DecodeWithoutPause(KeyDecoder& decoder, std::string_view bytes) {
  for (char c : bytes) decoder.PushCharacter(static_cast<unsigned char>(c));
  std::vector<KeyCode> keys;
  while (decoder.HasKey()) keys.push_back(decoder.TakeKey());
  return keys;
}

KeyCode Ch(unsigned char c) { return KeyCode::Char(c); }
KeyCode Ext(unsigned char scan) { return KeyCode::Extended(scan); }

TEST(KeyboardProtocol, DisambiguatedKeysAreTheirPcKeysAtOnce) {
  struct Case {
    const char* bytes;
    KeyCode key;
  };
  const std::vector<Case> cases = {
      {"\x1b[27u", Ch(Key::Esc)},
      {"\x1b[27;5u", Ch(Key::Esc)},
      {"\x1b[49;3u", FKey(1)},
      {"\x1b[48;3u", FKey(10)},
      {"\x1b[50;3u", FKey(2)},
      {"\x1b[109;3u", Ext(50)},  // Alt+M
      {"\x1b[113;4u", Ext(16)},  // Shift+Alt+Q
      {"\x1b[97;5u", Ch(1)},
      {"\x1b[99;5u", Ch(3)},  // Ctrl+A, Ctrl+C
      {"\x1b[97;7u", Ch(1)},  // Ctrl+Alt+A
      {"\x1b[57399u", Ch('0')},
      {"\x1b[57408u", Ch('9')},
      {"\x1b[57409u", Ch('.')},
      {"\x1b[57410u", Ch('/')},
      {"\x1b[57411u", Ch('*')},
      {"\x1b[57412u", Ch('-')},
      {"\x1b[57413u", Ch('+')},
      {"\x1b[57414u", Ch(Key::Enter)},
      {"\x1b[57415u", Ch('=')},
      {"\x1b[57417u", Ext(Key::Left)},
      {"\x1b[57417;5u", Ext(115)},
      {"\x1b[57420u", Ext(Key::Down)},
      {"\x1b[57423u", Ext(Key::Home)},
      {"\x1b[57424u", Ext(Key::End)},
      {"\x1b[57425u", Ext(Key::Insert)},
      {"\x1b[57426u", Ext(Key::Delete)},
      {"\x1b[57400;3u", FKey(1)},  // Alt with the keypad's 1
      {"\x1b[P", FKey(1)},
      {"\x1b[13~", FKey(3)},
      {"\x1b[1;2P", ShiftFKey(1)},
      {"\x1b[24;5~", Ext(138)},
      {"\x1b[1;5A", Ext(141)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.bytes + 1));
    KeyDecoder decoder;
    EXPECT_EQ(DecodeWithoutPause(decoder, c.bytes), std::vector<KeyCode>{c.key});
    EXPECT_FALSE(decoder.Pending());
  }
}

TEST(KeyboardProtocol, KeysThePcDoesNotHaveAreNoKeys) {
  // F13, Caps Lock, a media key, Left Shift alone.
  for (const char* bytes : {"\x1b[57376u", "\x1b[57358u", "\x1b[57428u", "\x1b[57441;2u"}) {
    SCOPED_TRACE(std::string(bytes + 1));
    KeyDecoder decoder;
    EXPECT_TRUE(DecodeWithoutPause(decoder, bytes).empty());
    EXPECT_FALSE(decoder.Pending());
  }
}

TEST(KeyboardProtocol, TheAnswerToTheQueryIsSwallowedAndReportedOnce) {
  KeyDecoder decoder;
  EXPECT_FALSE(decoder.TakeKeyboardProtocolAnswer());
  // Keys on both sides of the answer come through as they are.
  EXPECT_EQ(DecodeWithoutPause(decoder, "5\x1b[?1u+"), (std::vector<KeyCode>{Ch('5'), Ch('+')}));
  EXPECT_TRUE(decoder.TakeKeyboardProtocolAnswer());
  EXPECT_FALSE(decoder.TakeKeyboardProtocolAnswer());
  // Flags 0 (nothing pushed yet) is an answer too; other private reports
  // are not.
  EXPECT_TRUE(DecodeWithoutPause(decoder, "\x1b[?0u").empty());
  EXPECT_TRUE(decoder.TakeKeyboardProtocolAnswer());
  EXPECT_TRUE(DecodeWithoutPause(decoder, "\x1b[?1;2c\x1b[?u").empty());
  EXPECT_FALSE(decoder.TakeKeyboardProtocolAnswer());
}

}  // namespace
}  // namespace quillpad
