// The field editor: its key table, the field redraw and the two cursor
// shapes (overwrite 9-10, insert 10-1).
#include "widgets/FieldEditor.h"

#include "terminal/KeyCode.h"
#include "widgets/DateTime.h"
#include "widgets/Colours.h"
#include "widgets/Layout.h"

namespace quillpad {

namespace {

struct Field {
  Console& console;
  int row;
  int column;
  int width;
  std::string& text;
  int pos = 0;
  bool insert = false;
  unsigned char lowest = 32;
  unsigned char highest = 126;

  int Length() const { return static_cast<int>(text.size()); }

  // Visible at (row, column + pos) with the shape of the current mode.
  void PlaceCursor() {
    if (insert) {
      console.MoveCursor(row, column + pos, true, 10, 1);
    } else {
      console.MoveCursor(row, column + pos, true, 9, 10);
    }
  }

  // width blanks, then the text, in the field's colours.
  void Redraw() {
    Blank(console, ColourRole::FieldEditorField, Layout::Region{row, column, width});
    Put(console, row, column, text);
  }

  void WriteWholeText() {
    console.MoveCursor(row, column);
    console.WriteText(text);
  }

  bool InRange(const KeyCode& key) const {
    if (!key.IsChar()) return false;
    const unsigned char c = key.Character();
    return c >= lowest && c <= highest;
  }

  // A character of the accepted range at the cursor.
  void Type(char c) {
    if (pos < Length()) {
      if (!insert) {
        text[static_cast<std::size_t>(pos)] = c;
      } else if (Length() < width) {
        text.insert(static_cast<std::size_t>(pos), 1, c);
      } else {
        return;  // a full field takes no insertion
      }
      WriteWholeText();
      ++pos;
      PlaceCursor();
      return;
    }
    // At or beyond the end of the text: typing appends at its end.
    pos = Length();
    if (Length() >= width) return;
    text.push_back(c);
    console.MoveCursor(row, column + pos);
    console.WriteText(std::string(1, c));
    ++pos;
    PlaceCursor();
  }
};

}  // namespace

void FieldEditor(Console& console, int16_t& fieldIndex, int16_t& row, int16_t& column, int16_t& width,
                 int16_t& mode, std::string& text) {
  Field field{console, row, column, width, text};
  if (mode == NumericMode) {
    field.lowest = 45;
    field.highest = 57;
  }
  mode = LeftByMove;
  const int16_t entryIndex = fieldIndex;
  KeyCode key;

  field.Redraw();
  console.MoveCursor(row, column, true, 9, 10);

  for (;;) {
    if (key == KeyCode::Char(Key::Tab) || key == KeyCode::Char(Key::Enter) ||
        key == KeyCode::Extended(Key::Down)) {
      ++fieldIndex;
    } else if (key == KeyCode::Extended(Key::Up)) {
      --fieldIndex;
    } else if (key == KeyCode::Extended(Key::Right)) {
      if (field.pos == field.width) ++fieldIndex;
      ++field.pos;
      field.PlaceCursor();
    } else if (key == KeyCode::Extended(Key::Left)) {
      if (field.pos == 0) --fieldIndex;
      --field.pos;
      field.PlaceCursor();
    } else if (key == KeyCode::Char(Key::Backspace)) {
      if (field.pos > 0) {
        if (field.pos > field.Length()) field.pos = field.Length();
        // The cursor may have stood past the end of an empty text: then
        // there is nothing before it to remove.
        if (field.pos > 0) {
          text.erase(static_cast<std::size_t>(field.pos - 1), 1);
          field.Redraw();
          --field.pos;
        }
        field.PlaceCursor();
      }
    } else if (key == KeyCode::Extended(Key::Delete)) {
      if (field.pos < field.Length()) {
        text.erase(static_cast<std::size_t>(field.pos), 1);
        field.Redraw();
        field.PlaceCursor();
      }
    } else if (key == KeyCode::Extended(Key::Insert)) {
      field.insert = !field.insert;
      field.PlaceCursor();
    } else if (key == KeyCode::Extended(Key::Home)) {
      field.pos = 0;
      console.MoveCursor(row, column);
    } else if (key == KeyCode::Extended(Key::End)) {
      field.pos = field.Length();
      console.MoveCursor(row, column + field.pos);
    } else if (!field.InRange(key)) {
      if (key == KeyCode::Char(Key::Esc)) {
        mode = LeftByEsc;
        break;
      }
      if (key == FKey(2)) {
        mode = LeftByF2;
        break;
      }
    } else {
      field.Type(static_cast<char>(key.Character()));
    }

    // The key that left the field ends the edit before the next poll, so a
    // key typed ahead stays in the buffer for whoever reads next.
    if (fieldIndex != entryIndex) break;

    console.CheckEvents();
    key = console.PollKey();
    SetColours(console, ColourRole::Banner);
    ShowDateTime(console);
    console.MoveCursor(row, column + field.pos, true);
    SetColours(console, ColourRole::FieldEditorField);
    if (key.Empty()) console.WaitForInput();
  }

  console.MoveCursor(Layout::Home.row, Layout::Home.column, false);
}

int16_t EditDisplayLineField(Console& console, std::string& text) {
  int16_t fieldIndex = 1;
  int16_t row = Layout::DisplayValue.row;
  int16_t column = Layout::DisplayValue.column;
  int16_t width = Layout::DisplayValue.width;
  int16_t mode = GeneralMode;
  text.clear();
  FieldEditor(console, fieldIndex, row, column, width, mode, text);
  return mode;
}

}  // namespace quillpad
