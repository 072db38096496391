// What a Linux console says about its function keys and its font, read
// inside the guest that scripts/linux_console.sh boots: the F1-F10 entries
// of the keymap's plain, shift and ctrl tables with their strings, or the
// code points the loaded font has glyphs for. Plain text on standard output,
// in the forms of tests/console/*.keys and tests/fonts/.
//
//   linux_console_record keys|font [TTY]     (TTY: /dev/tty1 when not given)
#include <fcntl.h>
#include <linux/kd.h>
#include <linux/keyboard.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quillpad {
namespace {

// The keymap tables by the modifiers that select them (the kernel numbers a
// table by the bits of its modifiers: shift 1, altgr 2, ctrl 4, alt 8).
struct KeyTable {
  const char* name;
  unsigned char index;
};
constexpr KeyTable kTables[] = {{"plain", 0}, {"shift", 1 << KG_SHIFT}, {"ctrl", 1 << KG_CTRL}};

// The keycodes of F1-F10 (the PC keyboard's scan codes, which the kernel
// keeps as its keycodes for these keys).
constexpr int kFirstFunctionKeycode = 59;
constexpr int kFunctionKeys = 10;

void Fail(const char* what) {
  std::fprintf(stderr, "linux_console_record: %s: %s\n", what, std::strerror(errno));
  std::exit(1);
}

// A function string as the key recordings write it: ESC as \e, the rest of
// the control bytes, the space, the backslash and bytes above ASCII in
// octal (\ooo), printable ASCII as it is.
std::string Escaped(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    if (c == 0x1b) {
      out += "\\e";
    } else if (c > 0x20 && c < 0x7f && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char octal[8];
      std::snprintf(octal, sizeof octal, "\\%03o", c);
      out += octal;
    }
  }
  return out;
}

std::string FunctionString(int fd, unsigned char function) {
  kbsentry entry{};
  entry.kb_func = function;
  if (ioctl(fd, KDGKBSENT, &entry) != 0) Fail("KDGKBSENT");
  entry.kb_string[sizeof entry.kb_string - 1] = 0;
  return reinterpret_cast<const char*>(entry.kb_string);
}

// F1-F10, one line each with its entries in the plain, shift and ctrl
// tables as KDGKBENT gives them (type << 8 | value):
//   entry F<n> 0x<plain> 0x<shift> 0x<ctrl>
// then the string of each function keysym named there that sends one
// (KDGKBSENT), by number:
//   string <n> <text>
void RecordKeys(int fd) {
  std::set<unsigned char> functions;
  for (int key = 0; key < kFunctionKeys; ++key) {
    std::printf("entry F%d", key + 1);
    for (const KeyTable& table : kTables) {
      kbentry entry{};
      entry.kb_table = table.index;
      entry.kb_index = static_cast<unsigned char>(kFirstFunctionKeycode + key);
      if (ioctl(fd, KDGKBENT, &entry) != 0) Fail("KDGKBENT");
      std::printf(" 0x%04x", entry.kb_value);
      if (KTYP(entry.kb_value) == KT_FN) functions.insert(static_cast<unsigned char>(KVAL(entry.kb_value)));
    }
    std::printf("\n");
  }
  for (unsigned char function : functions) {
    const std::string text = FunctionString(fd, function);
    if (!text.empty()) std::printf("string %u %s\n", function, Escaped(text).c_str());
  }
}

// The font's glyph count and cell size on the first line,
//   font <glyphs> <width>x<height>
// then each code point its unicode map (GIO_UNIMAP) gives a glyph, once, in
// order, as four or more hexadecimal digits a line.
void RecordFont(int fd) {
  constexpr unsigned kMaxGlyphs = 512, kMaxWidth = 32, kMaxHeight = 32;
  std::vector<unsigned char> glyphs(kMaxGlyphs * kMaxHeight * (kMaxWidth / 8));
  console_font_op font{};
  font.op = KD_FONT_OP_GET;
  font.width = kMaxWidth;
  font.height = kMaxHeight;
  font.charcount = kMaxGlyphs;
  font.data = glyphs.data();
  if (ioctl(fd, KDFONTOP, &font) != 0) Fail("KDFONTOP");
  std::printf("font %u %ux%u\n", font.charcount, font.width, font.height);

  std::vector<unipair> pairs(1024);
  unimapdesc map{};
  for (;;) {
    map.entry_ct = static_cast<unsigned short>(pairs.size());
    map.entries = pairs.data();
    if (ioctl(fd, GIO_UNIMAP, &map) == 0) break;
    // Too small a buffer: the kernel says how many pairs there are.
    if (errno != ENOMEM || map.entry_ct <= pairs.size()) Fail("GIO_UNIMAP");
    pairs.resize(map.entry_ct);
  }
  std::set<unsigned> points;
  for (unsigned short i = 0; i < map.entry_ct; ++i) points.insert(pairs[i].unicode);
  for (unsigned point : points) std::printf("%04X\n", point);
}

int Main(int argc, char** argv) {
  const std::string_view what = argc > 1 ? argv[1] : "";
  if (argc > 3 || (what != "keys" && what != "font")) {
    std::fprintf(stderr, "usage: linux_console_record keys|font [TTY]\n");
    return 2;
  }
  const char* tty = argc > 2 ? argv[2] : "/dev/tty1";
  const int fd = open(tty, O_RDONLY | O_NOCTTY);
  if (fd < 0) Fail(tty);
  if (what == "keys") {
    RecordKeys(fd);
  } else {
    RecordFont(fd);
  }
  close(fd);
  return 0;
}

}  // namespace
}  // namespace quillpad

int main(int argc, char** argv) { return quillpad::Main(argc, argv); }
