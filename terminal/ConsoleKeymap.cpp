// The Linux console's function keys: the keymap read with the console's
// ioctls (no privilege needed), the key table built from it, and the shift
// state read when a key leaves its modifier to it.
#include "terminal/ConsoleKeymap.h"

#include <linux/kd.h>
#include <linux/keyboard.h>
#include <linux/tiocl.h>
#include <sys/ioctl.h>

#include <cstring>

namespace quillpad {

namespace {

// The keycodes of F1 .. F10 on the PC keyboard.
constexpr int FirstFunctionKeycode = 59;

// The table numbers of the plain, Shift and Ctrl tables: the shift state
// that selects each.
constexpr std::array<unsigned char, ConsoleTableCount> TableNumbers = {0, 1 << KG_SHIFT, 1 << KG_CTRL};

int Index(ConsoleTable table) { return static_cast<int>(table); }

// What a keymap entry sends: the string of a function keysym, else nothing
// that could be told from the plain key (letters, console switches, holes).
std::string StringOfEntry(unsigned short entry, const ConsoleKeymap& keymap) {
  if (KTYP(entry) != KT_FN) return {};
  auto found = keymap.functionStrings.find(KVAL(entry));
  return found == keymap.functionStrings.end() ? std::string() : found->second;
}

}  // namespace

const ConsoleKey* ConsoleKeyTable::Find(std::string_view sequence) const {
  for (const ConsoleKey& key : keys)
    if (key.sequence == sequence) return &key;
  return nullptr;
}

ConsoleKeyTable BuildConsoleKeyTable(const ConsoleKeymap& keymap) {
  ConsoleKeyTable table;
  auto sent = [&](int n, ConsoleTable which) {
    return StringOfEntry(keymap.entries[n - 1][Index(which)], keymap);
  };
  // Adds a string not yet taken; the entry, or null.
  auto add = [&](const std::string& sequence, const KeyCode& key, int n) -> ConsoleKey* {
    if (sequence.empty() || table.Find(sequence) != nullptr) return nullptr;
    table.keys.push_back(ConsoleKey{sequence, key, n});
    return &table.keys.back();
  };
  for (int n = 1; n <= 10; ++n) {
    const std::string plain = sent(n, ConsoleTable::Plain);
    if (ConsoleKey* entry = add(plain, FKey(n), n)) {
      const std::string shifted = sent(n, ConsoleTable::Shift);
      const std::string withCtrl = sent(n, ConsoleTable::Ctrl);
      entry->shiftFromState = shifted.empty() || shifted == plain;
      entry->ctrlFromState = withCtrl.empty() || withCtrl == plain;
    }
  }
  for (int n = 1; n <= 10; ++n) add(sent(n, ConsoleTable::Shift), ShiftFKey(n), n);
  for (int n = 1; n <= 10; ++n) add(sent(n, ConsoleTable::Ctrl), CtrlFKey(n), n);
  return table;
}

HeldModifiers ModifiersOfShiftState(unsigned state) {
  constexpr unsigned shiftBits = (1u << KG_SHIFT) | (1u << KG_SHIFTL) | (1u << KG_SHIFTR);
  constexpr unsigned ctrlBits = (1u << KG_CTRL) | (1u << KG_CTRLL) | (1u << KG_CTRLR);
  return HeldModifiers{(state & shiftBits) != 0, (state & ctrlBits) != 0};
}

KeyCode KeyOfConsoleEntry(const ConsoleKey& entry, const std::function<unsigned()>& shiftState) {
  if ((entry.shiftFromState || entry.ctrlFromState) && shiftState) {
    const HeldModifiers held = ModifiersOfShiftState(shiftState());
    if (entry.ctrlFromState && held.ctrl) return CtrlFKey(entry.functionKey);
    if (entry.shiftFromState && held.shift) return ShiftFKey(entry.functionKey);
  }
  return entry.key;
}

bool IsVirtualConsole(int fd) {
  char type = 0;
  return ioctl(fd, KDGKBTYPE, &type) == 0;
}

std::optional<ConsoleKeymap> ReadConsoleKeymap(int fd) {
  if (!IsVirtualConsole(fd)) return std::nullopt;
  ConsoleKeymap keymap;
  for (int n = 1; n <= 10; ++n) {
    for (int t = 0; t < ConsoleTableCount; ++t) {
      kbentry entry{};
      entry.kb_table = TableNumbers[t];
      entry.kb_index = static_cast<unsigned char>(FirstFunctionKeycode + n - 1);
      const unsigned short value = ioctl(fd, KDGKBENT, &entry) == 0 ? entry.kb_value : K_HOLE;
      keymap.entries[n - 1][t] = value;
      if (KTYP(value) != KT_FN || keymap.functionStrings.contains(KVAL(value))) continue;
      kbsentry text{};
      text.kb_func = static_cast<unsigned char>(KVAL(value));
      if (ioctl(fd, KDGKBSENT, &text) != 0) continue;
      const char* bytes = reinterpret_cast<const char*>(text.kb_string);
      keymap.functionStrings[KVAL(value)] = std::string(bytes, strnlen(bytes, sizeof text.kb_string));
    }
  }
  return keymap;
}

unsigned ReadConsoleShiftState(int fd) {
  char request = TIOCL_GETSHIFTSTATE;
  if (ioctl(fd, TIOCLINUX, &request) != 0) return 0;
  return static_cast<unsigned char>(request);
}

}  // namespace quillpad
