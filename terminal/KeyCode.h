// KeyCode: the result of one keyboard poll, as the PC keyboard gives it:
// empty, one character (code page 437), or NUL followed by a scan code.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quillpad {

class KeyCode {
 public:
  KeyCode() = default;
  // A key that produces a character (1-255).
  static KeyCode Char(unsigned char c) { return KeyCode(std::string(1, static_cast<char>(c))); }
  // A key without a character: NUL and the PC scan code.
  static KeyCode Extended(unsigned char scan) {
    return KeyCode(std::string{'\0', static_cast<char>(scan)});
  }

  bool Empty() const { return code_.empty(); }
  bool IsChar() const { return code_.size() == 1; }
  bool IsExtended() const { return code_.size() == 2; }
  // The character of a one-character key (0 otherwise).
  unsigned char Character() const { return IsChar() ? static_cast<unsigned char>(code_[0]) : 0; }
  // The scan code of an extended key (0 otherwise).
  unsigned char Scan() const { return IsExtended() ? static_cast<unsigned char>(code_[1]) : 0; }
  const std::string& Text() const { return code_; }

  bool operator==(const KeyCode&) const = default;

 private:
  explicit KeyCode(std::string code) : code_(std::move(code)) {}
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

}  // namespace quillpad
