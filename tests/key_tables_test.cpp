// What real terminal emulators send: every table in tests/keys/ (captured
// from the emulator by scripts/capture_keys.sh) is read, and each key's
// bytes must come out of curses and the key decoder, under the terminfo of
// the TERM that emulator sets, as the PC key it stands for.
#include <curses.h>
#include <gtest/gtest.h>
#include <term.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "terminal/CursesKeys.h"
#include "terminal/KeyDecoder.h"

namespace quillpad {
namespace {

namespace fs = std::filesystem;

struct TableRow {
  std::string key;
  std::string bytes;  // empty when the emulator still kept the key
  std::string term;
};

struct KeyTable {
  std::string emulator;
  std::vector<TableRow> rows;
};

// The bytes of the tables' escaped form: \e is ESC, \xNN a byte, \\ a
// backslash, anything else itself.
std::string Unescape(const std::string& text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 >= text.size()) {
      bytes += text[i];
    } else if (text[i + 1] == 'e') {
      bytes += '\x1b';
      ++i;
    } else if (text[i + 1] == 'x' && i + 3 < text.size()) {
      bytes += static_cast<char>(std::stoi(text.substr(i + 2, 2), nullptr, 16));
      i += 3;
    } else {
      bytes += text[i + 1];
      ++i;
    }
  }
  return bytes;
}

KeyTable ReadTable(const fs::path& path) {
  KeyTable table;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("# emulator: ", 0) == 0) table.emulator = line.substr(12);
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    TableRow row;
    std::string bytes;
    fields >> row.key >> bytes >> row.term;
    if (bytes != "kept") row.bytes = Unescape(bytes);
    table.rows.push_back(row);
  }
  return table;
}

std::vector<fs::path> TablePaths() {
  std::vector<fs::path> paths;
  for (const auto& entry : fs::directory_iterator(fs::path(QUILLPAD_SOURCE_DIR) / "tests/keys"))
    if (entry.path().extension() == ".txt") paths.push_back(entry.path());
  std::sort(paths.begin(), paths.end());
  return paths;
}

// The PC key a table's key name stands for.
KeyCode ExpectedKey(const std::string& name) {
  if (name.rfind("Alt+", 0) == 0 && name.size() == 5) return FKey(name[4] == '0' ? 10 : name[4] - '0');
  if (name == "Insert") return KeyFromName("Ins");
  if (name == "Delete") return KeyFromName("Del");
  return KeyFromName(name);
}

// A curses screen for one terminal type whose input is a pipe: the bytes
// written into it are read back as the terminal console reads its keys
// (keypad on, so that curses recognises terminfo's key strings, then each
// character or key code handed to the decoder), until the pipe is empty.
class CursesInput {
 public:
  explicit CursesInput(const std::string& term) {
    if (pipe(fds_) != 0) return;
    in_ = fdopen(fds_[0], "r");
    out_ = std::fopen("/dev/null", "w");
    screen_ = newterm(term.c_str(), out_, in_);
    if (screen_ == nullptr) return;
    pad_ = newpad(1, 1);
    keypad(pad_, TRUE);
    nodelay(pad_, TRUE);
  }
  CursesInput(const CursesInput&) = delete;
  CursesInput& operator=(const CursesInput&) = delete;
  ~CursesInput() {
    if (screen_ != nullptr) {
      delwin(pad_);
      endwin();
      delscreen(screen_);
    }
    if (in_ != nullptr) std::fclose(in_);
    if (out_ != nullptr) std::fclose(out_);
    if (fds_[1] >= 0) close(fds_[1]);
  }

  bool Ready() const { return screen_ != nullptr; }

  // The string terminfo gives a capability of this terminal type.
  std::string Capability(const char* name) const {
    char* value = tigetstr(name);
    return value == nullptr || value == reinterpret_cast<char*>(-1) ? "" : value;
  }

  std::vector<KeyCode> Keys(const std::string& bytes, const KeyboardLayout& layout) {
    KeyDecoder decoder(layout);
    if (write(fds_[1], bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) return {};
    for (;;) {
      wint_t character = 0;
      const int got = wget_wch(pad_, &character);
      if (got == ERR) break;
      if (got == KEY_CODE_YES) {
        PushCursesKey(decoder, static_cast<int>(character), CursesBoundString);
      } else {
        decoder.PushCharacter(static_cast<char32_t>(character));
      }
    }
    decoder.InputPaused();
    std::vector<KeyCode> keys;
    while (decoder.HasKey()) keys.push_back(decoder.TakeKey());
    return keys;
  }

 private:
  int fds_[2] = {-1, -1};
  FILE* in_ = nullptr;
  FILE* out_ = nullptr;
  SCREEN* screen_ = nullptr;
  WINDOW* pad_ = nullptr;
};

TEST(KeyTables, EveryCapturedKeyDecodesToItsPcKey) {
  // The emulators run in a UTF-8 locale, which curses decodes, as the
  // console sets it up.
  ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);
  const std::vector<fs::path> paths = TablePaths();
  ASSERT_FALSE(paths.empty());
  for (const fs::path& path : paths) {
    SCOPED_TRACE(path.filename().string());
    const KeyTable table = ReadTable(path);
    ASSERT_FALSE(table.emulator.empty());
    ASSERT_EQ(table.rows.size(), 50u);
    const std::string term = table.rows.front().term;
    CursesInput input(term);
    ASSERT_TRUE(input.Ready()) << "no terminfo for " << term << " (Debian's ncurses-term and kitty-terminfo have it)";
    // As the console chooses it: Shift+F1..F10 as F11..F20 where F13 is
    // ESC[25~, the eight-bit meta characters as Alt+digit in xterm and
    // mlterm (which set XTERM_VERSION and MLTERM).
    const KeyboardLayout layout{input.Capability("kf13") == "\x1b[25~",
                                table.emulator == "xterm" || table.emulator == "mlterm"};
    int decoded = 0;
    for (const TableRow& row : table.rows) {
      EXPECT_EQ(row.term, term);
      const KeyCode expected = ExpectedKey(row.key);
      ASSERT_FALSE(expected.Empty()) << row.key;
      if (row.bytes.empty()) continue;
      EXPECT_EQ(input.Keys(row.bytes, layout), std::vector{expected})
          << row.key << " as " << testing::PrintToString(row.bytes) << " under TERM=" << term;
      ++decoded;
    }
    // Only the keys the emulator keeps even with its settings changed may
    // lack bytes.
    EXPECT_GE(decoded, 47);
  }
}

// The tables' escaped form reads back as the bytes it names.
TEST(KeyTables, EscapedBytes) {
  EXPECT_EQ(Unescape("\\e[1;2P"), "\x1b[1;2P");
  EXPECT_EQ(Unescape("\\xC2\\xB1"), "\xC2\xB1");
  EXPECT_EQ(Unescape("\\e\\x31\\\\"), "\x1b" "1\\");
}

}  // namespace
}  // namespace quillpad
