// Outside text in messages: printable characters kept, control bytes and
// bytes that are no UTF-8 shown as \xNN.
#include <gtest/gtest.h>

#include <string>

#include "platform/EscapedText.h"

namespace quillpad {
namespace {

TEST(EscapedText, ControlBytesAndBrokenUtf8AreShownAsEscapes) {
  struct Case {
    std::string in;
    std::string out;
  } cases[] = {
      {"/home/u/.local", "/home/u/.local"},
      {"C:\\CALC\\", "C:\\CALC\\"},
      {"/home/jos\xC3\xA9/\xE4\xB8\xAD\xF0\x9F\x98\x80", "/home/jos\xC3\xA9/\xE4\xB8\xAD\xF0\x9F\x98\x80"},
      {"xterm\x1b]2;owned\x07", "xterm\\x1b]2;owned\\x07"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"tab\tnl\ncr\rdel\x7f", "tab\\x09nl\\x0acr\\x0ddel\\x7f"},
      {"csi\xC2\x9B"
       "31m",
       "csi\\xc2\\x9b31m"},  // the C1 CSI as UTF-8
      {"latin1 csi\x9B"
       "31m",
       "latin1 csi\\x9b31m"},            // and as a lone byte
      {"\xC2\xA0nbsp", "\xC2\xA0nbsp"},  // U+00A0 is printable
      {"\xC0\xAF overlong", "\\xc0\\xaf overlong"},
      {"\xED\xA0\x80 surrogate", "\\xed\\xa0\\x80 surrogate"},
      {"cut \xE4\xB8", "cut \\xe4\\xb8"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EscapedText(c.in), c.out) << c.out;
  }
}

}  // namespace
}  // namespace quillpad
