// The field editor: its key table, the field redraw and the two cursor
// shapes (overwrite 9-10, insert 10-1).
#include "widgets/FieldEditor.h"

#include <optional>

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

  void Backspace() {
    if (pos == 0) return;
    if (pos > Length()) pos = Length();
    // The cursor may have stood past the end of an empty text: then there
    // is nothing before it to remove.
    if (pos > 0) {
      text.erase(static_cast<std::size_t>(pos - 1), 1);
      Redraw();
      --pos;
    }
    PlaceCursor();
  }

  void Delete() {
    if (pos >= Length()) return;
    text.erase(static_cast<std::size_t>(pos), 1);
    Redraw();
    PlaceCursor();
  }

  // Right and Left move the cursor, and one step beyond the field's edge
  // moves to the next or the previous field.
  void Step(int by, int16_t& fieldIndex) {
    if (by > 0 && pos == width) ++fieldIndex;
    if (by < 0 && pos == 0) --fieldIndex;
    pos += by;
    PlaceCursor();
  }

  // Does what key asks; the exit when the key leaves the field by Esc or
  // F2 (a move is seen in fieldIndex).
  std::optional<FieldExit> Handle(const KeyCode& key, int16_t& fieldIndex) {
    if (key == KeyCode::Char(Key::Tab) || key == KeyCode::Char(Key::Enter) ||
        key == KeyCode::Extended(Key::Down)) {
      ++fieldIndex;
    } else if (key == KeyCode::Extended(Key::Up)) {
      --fieldIndex;
    } else if (key == KeyCode::Extended(Key::Right)) {
      Step(1, fieldIndex);
    } else if (key == KeyCode::Extended(Key::Left)) {
      Step(-1, fieldIndex);
    } else if (key == KeyCode::Char(Key::Backspace)) {
      Backspace();
    } else if (key == KeyCode::Extended(Key::Delete)) {
      Delete();
    } else if (key == KeyCode::Extended(Key::Insert)) {
      insert = !insert;
      PlaceCursor();
    } else if (key == KeyCode::Extended(Key::Home)) {
      pos = 0;
      console.MoveCursor(row, column);
    } else if (key == KeyCode::Extended(Key::End)) {
      pos = Length();
      console.MoveCursor(row, column + pos);
    } else if (InRange(key)) {
      Type(static_cast<char>(key.Character()));
    } else if (key == KeyCode::Char(Key::Esc)) {
      return FieldExit::Esc;
    } else if (key == FKey(2)) {
      return FieldExit::F2;
    }
    return std::nullopt;
  }
};

}  // namespace

FieldExit EditField(Console& console, const Layout::Region& place, FieldKind kind, int16_t& fieldIndex,
                      std::string& text) {
  Field field{console, place.row, place.column, place.width, text};
  if (kind == FieldKind::Numeric) {
    field.lowest = '-';
    field.highest = '9';
  }
  const int16_t entryIndex = fieldIndex;
  field.Redraw();
  console.MoveCursor(place.row, place.column, true, 9, 10);

  FieldExit exit = FieldExit::Move;
  KeyCode key;
  for (;;) {
    if (const auto left = field.Handle(key, fieldIndex)) {
      exit = *left;
      break;
    }
    // The key that left the field ends the edit before the next poll, so a
    // key typed ahead stays in the buffer for whoever reads next.
    if (fieldIndex != entryIndex) break;

    console.CheckEvents();
    key = console.PollKey();
    SetColours(console, ColourRole::Banner);
    ShowDateTime(console);
    console.MoveCursor(place.row, place.column + field.pos, true);
    SetColours(console, ColourRole::FieldEditorField);
    if (key.Empty()) console.WaitForInput();
  }
  console.MoveCursor(Layout::Home.row, Layout::Home.column, false);
  return exit;
}

FieldExit EditDisplayLineField(Console& console, std::string& text) {
  int16_t fieldIndex = 1;
  text.clear();
  return EditField(console, Layout::DisplayValue, FieldKind::General, fieldIndex, text);
}

}  // namespace quillpad
