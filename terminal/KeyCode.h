// KeyCode: the result of one keyboard poll, as the PC keyboard gives it:
// empty, one character (code page 437), or NUL followed by a scan code; and
// besides those, a mouse key: a click or a turn of the wheel at a cell.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace quillpad {

// What a mouse key asks: a press of the first button, or one step of the
// wheel.
enum class MouseAction : unsigned char { Press = 1, WheelUp, WheelDown };

// A mouse key's action and the screen cell it happened on (1-based; a cell
// beyond the 80 x 25 screen keeps a row or column above it, at most 255).
struct MouseEvent {
  MouseAction action;
  int row;
  int column;
};

class KeyCode {
 public:
  KeyCode() = default;
  // A key that produces a character (1-255).
  static KeyCode Char(unsigned char c) { return KeyCode(std::string(1, static_cast<char>(c))); }
  // A key without a character: NUL and the PC scan code.
  static KeyCode Extended(unsigned char scan) {
    return KeyCode(std::string{'\0', static_cast<char>(scan)});
  }

  // A mouse key at (row, column); coordinates are kept within 1..255.
  static KeyCode Mouse(MouseAction action, int row, int column) {
    return KeyCode(std::string{'\0', MouseMark, static_cast<char>(action), static_cast<char>(Coordinate(row)),
                               static_cast<char>(Coordinate(column))});
  }

  bool Empty() const { return code_.empty(); }
  bool IsChar() const { return code_.size() == 1; }
  bool IsExtended() const { return code_.size() == 2; }
  // A mouse key: no PC key, so no entry of a key table is equal to it.
  bool IsMouse() const { return code_.size() == 5; }
  // The action and cell of a mouse key (a press at (0, 0) otherwise).
  MouseEvent Mouse() const {
    if (!IsMouse()) return {MouseAction::Press, 0, 0};
    auto at = [this](int i) { return static_cast<unsigned char>(code_[static_cast<std::size_t>(i)]); };
    return {static_cast<MouseAction>(at(2)), at(3), at(4)};
  }
  // The character of a one-character key (0 otherwise).
  unsigned char Character() const { return IsChar() ? static_cast<unsigned char>(code_[0]) : 0; }
  // The scan code of an extended key (0 otherwise).
  unsigned char Scan() const { return IsExtended() ? static_cast<unsigned char>(code_[1]) : 0; }
  const std::string& Text() const { return code_; }

  bool operator==(const KeyCode&) const = default;

 private:
  explicit KeyCode(std::string code) : code_(std::move(code)) {}
  static constexpr char MouseMark = '\xFF';
  static unsigned char Coordinate(int n) { return static_cast<unsigned char>(n < 1 ? 1 : n > 255 ? 255 : n); }
  std::string code_;
};

// Codes of the keys the programs test.
namespace Key {
inline constexpr unsigned char Backspace = 8;
inline constexpr unsigned char Tab = 9;
inline constexpr unsigned char Enter = 13;
inline constexpr unsigned char Esc = 27;
inline constexpr unsigned char Space = 32;
inline constexpr unsigned char Divide = 246;  // ÷
// Scan codes of extended keys.
inline constexpr unsigned char F1 = 59;        // F1..F10 are 59..68
inline constexpr unsigned char ShiftF1 = 84;   // Shift+F1..F10 are 84..93
inline constexpr unsigned char CtrlF1 = 94;    // Ctrl+F1..F10 are 94..103
inline constexpr unsigned char Home = 71;
inline constexpr unsigned char Up = 72;
inline constexpr unsigned char PageUp = 73;
inline constexpr unsigned char Left = 75;
inline constexpr unsigned char Right = 77;
inline constexpr unsigned char End = 79;
inline constexpr unsigned char Down = 80;
inline constexpr unsigned char PageDown = 81;
inline constexpr unsigned char Insert = 82;
inline constexpr unsigned char Delete = 83;
}  // namespace Key

// Function key n (1-10), plain, with Shift and with Ctrl.
inline KeyCode FKey(int n) { return KeyCode::Extended(static_cast<unsigned char>(Key::F1 + n - 1)); }
inline KeyCode ShiftFKey(int n) { return KeyCode::Extended(static_cast<unsigned char>(Key::ShiftF1 + n - 1)); }
inline KeyCode CtrlFKey(int n) { return KeyCode::Extended(static_cast<unsigned char>(Key::CtrlF1 + n - 1)); }

// The key of a name in the notation of the key table and the screen's
// legends: "F1" .. "F10", "Shift+F1", "Ctrl+F10", "Enter", "Esc", "Tab",
// "Space", "Backspace", "Up", "Down", "Left", "Right", "Home", "End",
// "PgUp", "PgDn", "Ins", "Del", "÷" (246). Empty for any other name.
KeyCode KeyFromName(std::string_view name);

}  // namespace quillpad
