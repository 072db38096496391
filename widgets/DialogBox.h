// The double-lined dialog box that the printer, save-failure and delay
// dialogs draw over the lower part of the main screen.
#pragma once

#include <initializer_list>
#include <string>

#include "terminal/Console.h"
#include "widgets/Colours.h"
#include "widgets/Layout.h"

namespace quillpad {

// One inner row of a dialog box: its text and the text's colours.
struct DialogLine {
  std::string text;
  ColourRole role = ColourRole::DialogText;
};

// Draws box's top edge, one inner row for each line (its text padded with
// blanks to the inner width, between the walls) and the bottom edge, the
// frame in the dialog frame's colours. lines fills the rows between the
// edges; the colours end at the frame's.
void DrawDialogBox(Console& console, const Layout::Region& box, std::initializer_list<DialogLine> lines);

}  // namespace quillpad
