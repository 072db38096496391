// The 80 x 25 cell model that both consoles keep: code page 437 characters
// with their colours, the current colours and the cursor. Writing never
// wraps or scrolls.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillpad {

inline constexpr int ScreenRows = 25;
inline constexpr int ScreenColumns = 80;

struct Cell {
  unsigned char ch = ' ';
  uint8_t fg = 7;  // 0-15, plus 16 when blinking
  uint8_t bg = 0;  // 0-7
  bool operator==(const Cell&) const = default;
};

struct CursorState {
  int row = 1;
  int column = 1;
  bool visible = false;
  int startLine = 9;
  int stopLine = 10;
  bool operator==(const CursorState&) const = default;
};

class ScreenBuffer {
 public:
  ScreenBuffer();

  void ClearScreen();
  void SetColours(int fg, int bg);
  void MoveCursor(int row, int column);
  void SetCursorVisible(bool visible);
  void SetCursorShape(int startLine, int stopLine);
  // Writes from the cursor to the right in the current colours; the cursor
  // ends after the last character. Characters past column 80 are dropped.
  void WriteText(std::string_view text);

  // Cell at (row, column), 1-based; outside the screen a default cell.
  const Cell& At(int row, int column) const;
  const CursorState& Cursor() const { return cursor_; }
  int Foreground() const { return fg_; }
  int Background() const { return bg_; }

  // The characters of one row (80 bytes, code page 437).
  std::string RowText(int row) const;

  // Rows whose cells changed since the last TakeDirtyRows (bit r-1 for row r).
  uint32_t TakeDirtyRows();
  bool CursorChanged() const { return cursor_ != shownCursor_; }
  void MarkCursorShown() { shownCursor_ = cursor_; }

 private:
  std::array<std::array<Cell, ScreenColumns>, ScreenRows> cells_{};
  int fg_ = 7;
  int bg_ = 0;
  CursorState cursor_{};
  CursorState shownCursor_{};
  uint32_t dirty_ = (1u << ScreenRows) - 1;
};

}  // namespace quillpad
