// The cell model shared by the terminal and the virtual console.
#include "terminal/ScreenBuffer.h"

namespace quillpad {

// Keeps a grid of cells and one bit per changed row, so that a reader can redraw just the rows
// that differ. Clearing and writing stamp the current colours into cells and set those bits;
// TakeDirtyRows hands them over and resets them. Cursor changes set no row bit.
ScreenBuffer::ScreenBuffer() { ClearScreen(); }

void ScreenBuffer::ClearScreen() {
  for (auto& row : cells_) {
    for (auto& cell : row) cell = Cell{' ', static_cast<uint8_t>(fg_), static_cast<uint8_t>(bg_)};
  }
  dirty_ = (1u << ScreenRows) - 1;
  cursor_.row = 1;
  cursor_.column = 1;
}

void ScreenBuffer::SetColours(int fg, int bg) {
  // Masks instead of clamping: 16 is the blink bit, so 39 becomes 7, and a background of 12
  // becomes 4.
  fg_ = fg & 31;
  bg_ = bg & 7;
}

void ScreenBuffer::MoveCursor(int row, int column) {
  // Stored unchecked; WriteText and At do the range checks.
  cursor_.row = row;
  cursor_.column = column;
}

void ScreenBuffer::SetCursorVisible(bool visible) { cursor_.visible = visible; }

void ScreenBuffer::SetCursorShape(int startLine, int stopLine) {
  cursor_.startLine = startLine;
  cursor_.stopLine = stopLine;
}

void ScreenBuffer::WriteText(std::string_view text) {
  const int row = cursor_.row;
  // Starting at -1, "abc" shows just its "c", in column 1; text running off the right leaves the
  // cursor at 81.
  int column = cursor_.column;
  for (char c : text) {
    if (row >= 1 && row <= ScreenRows && column >= 1 && column <= ScreenColumns) {
      Cell cell{static_cast<unsigned char>(c), static_cast<uint8_t>(fg_), static_cast<uint8_t>(bg_)};
      Cell& target = cells_[row - 1][column - 1];
      // Rewriting identical cells leaves the row clean.
      if (!(target == cell)) {
        target = cell;
        dirty_ |= 1u << (row - 1);
      }
    }
    // Past column 80 the text is dropped: the screen never wraps or scrolls.
    if (column <= ScreenColumns) ++column;
  }
  cursor_.column = column;
}

const Cell& ScreenBuffer::At(int row, int column) const {
  // Static, so the returned reference stays valid.
  static const Cell outside{};
  if (row < 1 || row > ScreenRows || column < 1 || column > ScreenColumns) return outside;
  return cells_[row - 1][column - 1];
}

std::string ScreenBuffer::RowText(int row) const {
  std::string text;
  for (int column = 1; column <= ScreenColumns; ++column) text += static_cast<char>(At(row, column).ch);
  return text;
}

uint32_t ScreenBuffer::TakeDirtyRows() {
  uint32_t dirty = dirty_;
  dirty_ = 0;
  return dirty;
}

}  // namespace quillpad
