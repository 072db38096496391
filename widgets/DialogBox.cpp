// The double-lined dialog box.
#include "widgets/DialogBox.h"

#include "widgets/Glyphs.h"

namespace quillpad {

using namespace Glyph;

void DrawDialogBox(Console& console, const Layout::Region& box, std::initializer_list<DialogLine> lines) {
  // The two walls take one column each, so Layout::PrinterBox, 34 wide, leaves 32 for text. The
  // box must be at least 2 wide.
  const std::size_t inner = static_cast<std::size_t>(box.width - 2);
  const std::string edge(inner, DHorizontal);
  SetColours(console, ColourRole::DialogFrame);
  Put(console, box.row, box.column, DDownRight + edge + DDownLeft);
  int row = box.row + 1;
  for (const DialogLine& line : lines) {
    std::string text = line.text;
    // Only short texts are adjusted. A longer one is written whole and pushes the right wall
    // outwards.
    if (text.size() < inner) text.append(inner - text.size(), ' ');
    Put(console, row, box.column, std::string(1, DVertical));
    SetColours(console, line.role);
    console.WriteText(text);
    // The right wall goes wherever the text ended, with no cursor move, so the padding is what
    // lines it up.
    SetColours(console, ColourRole::DialogFrame);
    console.WriteText(std::string(1, DVertical));
    ++row;
  }
  Put(console, box.LastRow(), box.column, DUpRight + edge + DUpLeft);
}

}  // namespace quillpad
