// The Linux console's F keys: from the keymaps a real console reported
// (tests/console/, recorded by scripts/linux_console.sh on Debian's kernel
// in qemu: the kernel's own, Debian's, and Debian's with strings for the
// keys it leaves silent), every F1-F10 plain, with Shift and with Ctrl that
// sends anything must reach its PC key, in the console's key table, read raw
// or recognised by curses from TERM=linux's terminfo, with the shift state
// deciding where Ctrl sends the plain key's string.
#include <curses.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <term.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "terminal/ConsoleKeymap.h"
#include "tests/support/RecordedKeymap.h"
#include "terminal/CursesKeys.h"
#include "terminal/KeyDecoder.h"

namespace quillpad {
namespace {

// Reads a recorded keymap: "entry Fn PLAIN SHIFT CTRL" and
// "string N TEXT" lines (\e for ESC), '#' comments.
ConsoleKeymap ReadKeymapFile(const std::string& name) {
  std::ifstream in(std::string(QUILLPAD_SOURCE_DIR) + "/tests/console/" + name);
  EXPECT_TRUE(in) << name;
  return ReadRecordedKeymap(in);
}

constexpr ConsoleTable Tables[] = {ConsoleTable::Plain, ConsoleTable::Shift, ConsoleTable::Ctrl};
const char* const TableNames[] = {"", "Shift+", "Ctrl+"};
// The console's shift state while each table's modifier is held.
constexpr unsigned HeldState[] = {0, 1, 4};

// What the console sends for F n in a table, as its keyboard driver does:
// a function keysym sends its string, anything else nothing.
std::string Sent(const ConsoleKeymap& keymap, int n, ConsoleTable table) {
  const unsigned short entry = keymap.entries[n - 1][static_cast<int>(table)];
  if (entry >> 8 != 1) return {};
  auto found = keymap.functionStrings.find(entry & 0xFF);
  return found == keymap.functionStrings.end() ? std::string() : found->second;
}

KeyCode PcKey(int n, ConsoleTable table) {
  return table == ConsoleTable::Plain ? FKey(n) : table == ConsoleTable::Shift ? ShiftFKey(n) : CtrlFKey(n);
}

// TERM=linux's terminfo, whose function key strings curses recognises.
std::string LinuxTerminfoString(int functionKey) {
  static const bool loaded = [] {
    int error = 0;
    const int fd = open("/dev/null", O_RDWR);
    const bool ok = setupterm("linux", fd, &error) == OK;
    close(fd);
    return ok;
  }();
  if (!loaded) return {};
  const std::string name = "kf" + std::to_string(functionKey);
  const char* text = tigetstr(name.c_str());
  return text != nullptr && text != reinterpret_cast<char*>(-1) ? text : "";
}

std::vector<KeyCode> Drain(KeyDecoder& decoder) {
  std::vector<KeyCode> keys;
  while (decoder.HasKey()) keys.push_back(decoder.TakeKey());
  return keys;
}

struct RecordedKeymap {
  const char* file;
  // The keys that send nothing at all with that keymap.
  std::vector<std::string> silent;
};

TEST(ConsoleKeymap, EveryFunctionKeyThatSendsAnythingReachesItsPcKey) {
  const std::vector<RecordedKeymap> keymaps = {
      {"linux-default.keys", {}},
      // Debian's keymap names F21-F34 for these, which have no strings.
      {"debian-us.keys",
       {"Ctrl+F1", "Ctrl+F2", "Ctrl+F3", "Ctrl+F4", "Ctrl+F5", "Ctrl+F6", "Ctrl+F7", "Ctrl+F8", "Shift+F9",
        "Ctrl+F9", "Shift+F10", "Ctrl+F10"}},
      // Debian's keymap with the strings the README gives for those keys.
      {"debian-us-strings.keys", {}},
  };
  for (const RecordedKeymap& recorded : keymaps) {
    SCOPED_TRACE(recorded.file);
    const ConsoleKeymap keymap = ReadKeymapFile(recorded.file);
    const ConsoleKeyTable table = BuildConsoleKeyTable(keymap);
    KeyboardLayout layout{LinuxTerminfoString(13) == "\x1b[25~", false, table};
    std::vector<std::string> silent;
    int recognisedByCurses = 0;
    for (int n = 1; n <= 10; ++n) {
      for (int t = 0; t < 3; ++t) {
        const std::string name = TableNames[t] + ("F" + std::to_string(n));
        SCOPED_TRACE(name);
        const std::string sent = Sent(keymap, n, Tables[t]);
        if (sent.empty()) {
          silent.push_back(name);
          continue;
        }
        const std::vector<KeyCode> wanted = {PcKey(n, Tables[t])};
        unsigned state = HeldState[t];
        // The console's key table has the string, and the held state makes
        // it the key.
        const ConsoleKey* key = table.Find(sent);
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(KeyOfConsoleEntry(*key, [&] { return state; }), wanted.front());
        // Read raw, byte by byte, as where terminfo does not know the string.
        KeyDecoder byteByByte(layout);
        byteByByte.ReadShiftStateWith([&] { return state; });
        for (char c : sent) byteByByte.PushCharacter(static_cast<unsigned char>(c));
        EXPECT_EQ(Drain(byteByByte), wanted);
        // As curses reports it: the number of terminfo's key with that string.
        for (int k = 1; k <= 63; ++k) {
          if (LinuxTerminfoString(k) != sent) continue;
          ++recognisedByCurses;
          KeyDecoder decoder(layout);
          decoder.ReadShiftStateWith([&] { return state; });
          PushCursesKey(decoder, KEY_F(k), [](int code) { return LinuxTerminfoString(code - KEY_F0); });
          EXPECT_EQ(Drain(decoder), wanted) << "KEY_F(" << k << ")";
          break;
        }
      }
    }
    EXPECT_EQ(silent, recorded.silent);
    EXPECT_GT(recognisedByCurses, 10);
  }
}

// The shift state is read only for a string whose Shift or Ctrl form sends
// nothing of its own, when that string arrives; a modifier with a string of
// its own is told by its string alone.
TEST(ConsoleKeymap, TheShiftStateDecidesOnlyWhereTheKeymapCanNot) {
  const ConsoleKeyTable table = BuildConsoleKeyTable(ReadKeymapFile("linux-default.keys"));
  struct Case {
    const char* sequence;
    unsigned state;
    KeyCode key;
    int reads;
  };
  const std::vector<Case> cases = {
      {"\x1b[[A", 0, FKey(1), 1},
      {"\x1b[[A", 4, CtrlFKey(1), 1},
      {"\x1b[[A", 64, CtrlFKey(1), 1},   // the left Ctrl key as CtrlL
      {"\x1b[[A", 128, CtrlFKey(1), 1},  // the right one as CtrlR
      {"\x1b[[A", 1 | 4, CtrlFKey(1), 1},
      {"\x1b[[A", 1, FKey(1), 1},  // Shift+F1 sends a string of its own
      {"\x1b[[A", 8, FKey(1), 1},  // Alt
      {"\x1b[[A", 2, FKey(1), 1},  // AltGr
      {"\x1b[21~", 4, CtrlFKey(10), 1},
      {"\x1b[23~", 4, ShiftFKey(1), 0},
      {"\x1b[34~", 0, ShiftFKey(10), 0},
      {"\x1b[A", 4, KeyCode::Extended(Key::Up), 0},  // no F key: the state is not asked
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.sequence) + " state " + std::to_string(c.state));
    KeyDecoder decoder(KeyboardLayout{true, false, table});
    int reads = 0;
    decoder.ReadShiftStateWith([&] {
      ++reads;
      return c.state;
    });
    decoder.PushBoundString(c.sequence);
    EXPECT_EQ(Drain(decoder), std::vector<KeyCode>{c.key});
    EXPECT_EQ(reads, c.reads);
  }
  // Debian's keymap: Shift has strings of its own for F1-F8 only.
  const ConsoleKeyTable debian = BuildConsoleKeyTable(ReadKeymapFile("debian-us.keys"));
  ASSERT_NE(debian.Find("\x1b[[A"), nullptr);
  EXPECT_FALSE(debian.Find("\x1b[[A")->shiftFromState);
  EXPECT_TRUE(debian.Find("\x1b[[A")->ctrlFromState);
  ASSERT_NE(debian.Find("\x1b[20~"), nullptr);
  EXPECT_TRUE(debian.Find("\x1b[20~")->shiftFromState);
  EXPECT_EQ(KeyOfConsoleEntry(*debian.Find("\x1b[20~"), [] { return 1u; }), ShiftFKey(9));
  EXPECT_EQ(KeyOfConsoleEntry(*debian.Find("\x1b[20~"), {}), FKey(9));
}

// Keymaps that give two keys one string, or none: the plain key keeps its
// string, and what no string reaches is left to the shift state.
TEST(ConsoleKeymap, SharedAndMissingStrings) {
  ConsoleKeymap keymap;
  for (int n = 1; n <= 10; ++n) keymap.entries[n - 1] = {0x0200, 0x0200, 0x0200};  // holes
  keymap.entries[0] = {0x0100, 0x0101, 0x0100};  // Shift+F1 sends F2's string
  keymap.entries[1] = {0x0101, 0x0c00, 0x0150};  // a letter; a keysym without a string
  keymap.functionStrings = {{0, "\x1b[[A"}, {1, "\x1b[[B"}, {0x50, ""}};
  const ConsoleKeyTable table = BuildConsoleKeyTable(keymap);
  ASSERT_EQ(table.keys.size(), 2u);
  EXPECT_EQ(table.keys[0].key, FKey(1));
  EXPECT_FALSE(table.keys[0].shiftFromState);
  EXPECT_TRUE(table.keys[0].ctrlFromState);
  EXPECT_EQ(table.keys[1].key, FKey(2));
  EXPECT_TRUE(table.keys[1].shiftFromState);
  EXPECT_TRUE(table.keys[1].ctrlFromState);
  EXPECT_EQ(table.Find("\x1b[[C"), nullptr);

  const std::vector<std::pair<unsigned, HeldModifiers>> states = {
      {0, {false, false}}, {1, {true, false}},  {16, {true, false}}, {32, {true, false}},
      {4, {false, true}},  {64, {false, true}}, {5, {true, true}},   {2 | 8, {false, false}},
  };
  for (const auto& [state, held] : states) {
    EXPECT_EQ(ModifiersOfShiftState(state).shift, held.shift) << state;
    EXPECT_EQ(ModifiersOfShiftState(state).ctrl, held.ctrl) << state;
  }
}

// Anywhere but on a virtual console there is no keymap to read, and the
// decoder keeps its layout's guesses: curses' function key numbers.
TEST(ConsoleKeymap, NoKeymapOffTheConsole) {
  // /dev/null, and both ends of a pseudo-terminal (what terminal emulators,
  // tmux and ssh give a program).
  const int null = open("/dev/null", O_RDWR);
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  for (int fd : {null, slave, master}) {
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(ReadConsoleKeymap(fd).has_value());
    EXPECT_EQ(ReadConsoleShiftState(fd), 0u);
    close(fd);
  }
  KeyDecoder decoder(KeyboardLayout{true});
  EXPECT_FALSE(decoder.HasConsoleKeys());
  int reads = 0;
  decoder.ReadShiftStateWith([&] { return ++reads, 4u; });
  std::vector<int> asked;
  PushCursesKey(decoder, KEY_F(13), [&](int code) {
    asked.push_back(code);
    return std::string("\x1b[25~");
  });
  EXPECT_EQ(Drain(decoder), std::vector<KeyCode>{ShiftFKey(3)});
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(reads, 0);
}

}  // namespace
}  // namespace quillpad
