// The Linux console's function keys: what F1-F10 send plain, with Shift and
// with Ctrl, read from the console's own keymap, the key table built from
// it, and the modifier state the console reports for keys without a string.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/KeyCode.h"

namespace quillpad {

// The keymap tables the console's F keys are read from.
enum class ConsoleTable { Plain, Shift, Ctrl };
inline constexpr int ConsoleTableCount = 3;

// What the console's keymap holds for F1-F10: each key's entry in the plain,
// Shift and Ctrl tables as the console gives it (type << 8 | value; type 1
// is a function keysym whose value is its number), and the strings that the
// function keysyms named there send (a keysym missing here sends nothing).
struct ConsoleKeymap {
  std::array<std::array<unsigned short, ConsoleTableCount>, 10> entries{};
  std::map<int, std::string> functionStrings;
};

// One string the console sends for a function key: the PC key it is, and
// whether the modifier state decides between that key and its Shift or Ctrl
// form, which send nothing of their own (the same string, or none).
struct ConsoleKey {
  std::string sequence;
  KeyCode key;
  int functionKey = 0;  // n of Fn
  bool shiftFromState = false;
  bool ctrlFromState = false;
};

// The strings of F1-F10 and their Shift and Ctrl forms on one console.
struct ConsoleKeyTable {
  std::vector<ConsoleKey> keys;
  // The entry of a string; null when the console sends it for no F key.
  const ConsoleKey* Find(std::string_view sequence) const;
};

// The key table of a keymap: each string an F key sends, plain, with Shift
// or with Ctrl, is that PC key; a string that two keys share is the plain
// key's (then the Shift key's), and a modifier whose form sends nothing of
// its own is read from the modifier state when the plain key's string comes.
ConsoleKeyTable BuildConsoleKeyTable(const ConsoleKeymap& keymap);

// The modifiers held, from the console's shift state (bit 0 Shift, bit 2
// Ctrl, bits 4-7 the left and right Shift and Ctrl keys).
struct HeldModifiers {
  bool shift = false;
  bool ctrl = false;
};
HeldModifiers ModifiersOfShiftState(unsigned state);

// The key of a table entry: shiftState (the console's shift state) is asked
// only where the entry leaves a modifier to it, and may be empty.
KeyCode KeyOfConsoleEntry(const ConsoleKey& entry, const std::function<unsigned()>& shiftState);

// True when fd is a virtual terminal of the Linux console (its keyboard
// type can be read), not a terminal emulator, tmux or a serial line.
bool IsVirtualConsole(int fd);

// The keymap of the Linux virtual console on fd; nothing where fd is no
// virtual console (a terminal emulator, tmux, a serial line).
std::optional<ConsoleKeymap> ReadConsoleKeymap(int fd);

// The shift state of the console on fd (0 where it can not be read).
unsigned ReadConsoleShiftState(int fd);

}  // namespace quillpad
