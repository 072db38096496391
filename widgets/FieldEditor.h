// The one-line field editor of the calculator's dialogs: edits a text in
// place in a coloured field of fixed width, with insert and overwrite mode,
// and leaves the field by a move key, Esc or F2.
#pragma once

#include <cstdint>
#include <string>

#include "terminal/Console.h"
#include "widgets/Layout.h"

namespace quillpad {

// The characters a field takes.
enum class FieldKind {
  Numeric,  // "-", ".", "/" and the digits
  General,  // codes 32 to 126
};

// How the field was left.
enum class FieldExit {
  Move,  // Tab, Enter, Down, Up, Right past the last cell, Left on the first
  Esc,
  F2,
};

// Edits text in its field in the field editor's colours until a key leaves
// it: Tab, Enter and Down add 1 to fieldIndex, Up subtracts 1, Right one
// past the last cell adds 1, Left on the first cell subtracts 1
// (FieldExit::Move); Esc and F2 leave fieldIndex as it was. text holds the
// edited contents in every case. Keeps the date and time current while it
// waits; hides the cursor at Layout::Home when it returns. A key typed
// after the one that leaves the field stays waiting for whoever reads next.
// The field is the first row of place.
FieldExit EditField(Console& console, const Layout::Region& place, FieldKind kind, int16_t& fieldIndex,
                      std::string& text);

// A general field over the display line's value (Layout::DisplayValue),
// starting empty; text comes back with what was typed.
FieldExit EditDisplayLineField(Console& console, std::string& text);

}  // namespace quillpad
