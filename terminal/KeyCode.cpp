// The key names of the key table's notation, shared by the screen's legends
// (whose texts name their keys) and the scripted keys of the tests.
#include "terminal/KeyCode.h"

#include <map>
#include <string>

namespace quillpad {

namespace {

// The map is built once, on the first call, and later calls share it by const reference.
// std::less<> lets find take a string_view without building a std::string first.
const std::map<std::string, KeyCode, std::less<>>& NamedKeys() {
  static const std::map<std::string, KeyCode, std::less<>> keys = [] {
    std::map<std::string, KeyCode, std::less<>> k;
    // The scan codes run in steps of one from each group's first, so n = 10 gives 68 plain, 93
    // with Shift and 103 with Ctrl.
    for (int n = 1; n <= 10; ++n) {
      k["F" + std::to_string(n)] = FKey(n);
      k["Shift+F" + std::to_string(n)] = ShiftFKey(n);
      k["Ctrl+F" + std::to_string(n)] = CtrlFKey(n);
    }
    k["Enter"] = KeyCode::Char(Key::Enter);
    k["Esc"] = KeyCode::Char(Key::Esc);
    k["Tab"] = KeyCode::Char(Key::Tab);
    k["Space"] = KeyCode::Char(Key::Space);
    k["Backspace"] = KeyCode::Char(Key::Backspace);
    k["Up"] = KeyCode::Extended(Key::Up);
    k["Down"] = KeyCode::Extended(Key::Down);
    k["Left"] = KeyCode::Extended(Key::Left);
    k["Right"] = KeyCode::Extended(Key::Right);
    k["Home"] = KeyCode::Extended(Key::Home);
    k["End"] = KeyCode::Extended(Key::End);
    k["PgUp"] = KeyCode::Extended(Key::PageUp);
    k["PgDn"] = KeyCode::Extended(Key::PageDown);
    k["Ins"] = KeyCode::Extended(Key::Insert);
    k["Del"] = KeyCode::Extended(Key::Delete);
    // The name is text in the source's encoding, but the key is the single byte 246.
    k["÷"] = KeyCode::Char(Key::Divide);
    return k;
  }();
  return keys;
}

}  // namespace

// Names must match exactly, case included: "enter" or "F11" gives the empty key.
KeyCode KeyFromName(std::string_view name) {
  const auto& keys = NamedKeys();
  const auto found = keys.find(name);
  return found == keys.end() ? KeyCode{} : found->second;
}

}  // namespace quillpad
