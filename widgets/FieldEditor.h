// The one-line field editor of the calculator's dialogs: edits a text in
// place in a coloured field of fixed width, with insert and overwrite mode,
// and leaves the field by a move key, Esc or F2.
#pragma once

#include <cstdint>
#include <string>

#include "terminal/Console.h"

namespace quillpad {

// Values of the mode parameter on entry and of EditResult on return.
inline constexpr int16_t NumericMode = 2;  // only "-", ".", "/" and digits
inline constexpr int16_t GeneralMode = -1;  // any other value: codes 32-126
inline constexpr int16_t LeftByMove = -1;
inline constexpr int16_t LeftByEsc = 0;
inline constexpr int16_t LeftByF2 = 1;

// Edits text in the field of width cells at (row, column) in the field
// editor's colours until a key leaves it: Tab, Enter and Down add 1 to
// fieldIndex, Up subtracts 1, Right one past the last cell adds 1, Left on
// the first cell subtracts 1 (mode becomes -1); Esc sets mode to 0 and F2 to 1, fieldIndex unchanged.
// text holds the edited contents in every case. Keeps the date and time
// current while it waits; hides the cursor at Layout::Home when it returns.
void FieldEditor(Console& console, int16_t& fieldIndex, int16_t& row, int16_t& column, int16_t& width,
                 int16_t& mode, std::string& text);

// A general-mode field over the display line's value
// (Layout::DisplayValue), starting empty; text comes back with what was
// typed, and the result is the EditResult.
int16_t EditDisplayLineField(Console& console, std::string& text);

}  // namespace quillpad
