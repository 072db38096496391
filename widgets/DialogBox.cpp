// The double-lined dialog box.
#include "widgets/DialogBox.h"

namespace quillpad {

namespace {

constexpr char TopLeft = '\xC9';
constexpr char TopRight = '\xBB';
constexpr char BottomLeft = '\xC8';
constexpr char BottomRight = '\xBC';
constexpr char Horizontal = '\xCD';
constexpr char Wall = '\xBA';

}  // namespace

void DrawDialogBox(Console& console, const Layout::Region& box, std::initializer_list<DialogLine> lines) {
  const std::size_t inner = static_cast<std::size_t>(box.width - 2);
  const std::string edge(inner, Horizontal);
  SetColours(console, ColourRole::DialogFrame);
  Put(console, box.row, box.column, TopLeft + edge + TopRight);
  int row = box.row + 1;
  for (const DialogLine& line : lines) {
    std::string text = line.text;
    if (text.size() < inner) text.append(inner - text.size(), ' ');
    Put(console, row, box.column, std::string(1, Wall));
    SetColours(console, line.role);
    console.WriteText(text);
    SetColours(console, ColourRole::DialogFrame);
    console.WriteText(std::string(1, Wall));
    ++row;
  }
  Put(console, box.LastRow(), box.column, BottomLeft + edge + BottomRight);
}

}  // namespace quillpad
