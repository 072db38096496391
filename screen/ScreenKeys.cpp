// The main screen's keys as data: the texts the legends, the constant box
// and the keypad are drawn from, and the click targets made from the same
// texts and the layout.
#include "screen/ScreenKeys.h"

#include <cstring>

#include "widgets/Glyphs.h"

namespace quillpad {

namespace {

using namespace Glyph;

// The key a keypad key's text shows: its one character that is no blank.
KeyCode KeyOfPadText(std::string_view text) {
  // Leading blanks are skipped, so "   0   " gives the key 0. A text of blanks alone gives the
  // empty KeyCode, which MakeClickTargets takes as a sign to make no target.
  for (char c : text) {
    // The cast keeps a byte above 127, such as the division sign's 0xF6, from turning negative
    // where char is signed.
    if (c != ' ') return KeyCode::Char(static_cast<unsigned char>(c));
  }
  return {};
}

// One inner row of a legend box, as wide as the box between its walls.
Layout::Region LegendRow(const Layout::Region& box, int line) {
  // line counts from 0: the 1 added to the row steps over the top wall, and the 2 taken from the
  // width leaves out both side walls.
  return {box.row + 1 + line, box.column + 1, box.width - 2};
}

// Regions come from the layout and most keys from the drawn texts, so a changed legend moves its
// click along with it. KeyOfMouse takes the first region that holds the press, so the order of the
// add calls would decide between two that overlap.
std::vector<ClickTarget> MakeClickTargets() {
  std::vector<ClickTarget> targets;
  auto add = [&](Layout::Region region, KeyCode key) { targets.push_back({region, key}); };

  // The target is as long as the whole hint, so a click on its words counts as well as one on the
  // bracketed key name. It relies on the hint standing at the very start of the bar's text.
  add({Layout::CommandBarText.row, Layout::CommandBarText.column,
       static_cast<int>(ConstantEditorHint.size())},
      KeyOfLegend(ConstantEditorHint));
  // Registers count from 1 and box lines from 0, hence n - 1: register 1 is the first row under
  // the top wall.
  for (int n = 1; n <= 6; ++n) add(LegendRow(Layout::ConstantBox, n - 1), KeyOfLegend(ConstantLabel(n)));
  // The index is both the text's place in its array and its row in the box, so the order of the
  // texts decides which row gives which key.
  for (int line = 0; line < 10; ++line) {
    add(LegendRow(Layout::LeftLegend, line), KeyOfLegend(LeftLegendTexts()[line]));
    add(LegendRow(Layout::RightLegend, line), KeyOfLegend(RightLegendTexts()[line]));
  }
  for (const PadKey& key : PadKeys()) {
    const KeyCode shown = KeyOfPadText(key.text);
    if (shown.Empty()) continue;  // the blank before the division sign is part of that key
    const Layout::Point at = PadKeyAt(key.row, key.key);
    // The region starts at the key's first cell, before the shift, and the shift is added to its
    // width. The division sign thus gets 1 + 2 = 3 cells, as wide as " X ", and its leading blank
    // can be clicked too.
    add({at.row, at.column, key.shift + static_cast<int>(std::strlen(key.text))}, shown);
  }
  add(Layout::DecimalMorePlaces, KeyCode::Extended(Key::Left));
  add(Layout::DecimalFewerPlaces, KeyCode::Extended(Key::Right));
  const Layout::Region& tape = Layout::TapeWindow;
  // Each of the two gauge columns gets a one-cell target at the window's top row and another at
  // its bottom row.
  for (int column : {Layout::TapeGauge.column, Layout::TapeGaugeRightColumn}) {
    add({tape.row, column, 1}, KeyCode::Extended(Key::Up));
    add({tape.LastRow(), column, 1}, KeyCode::Extended(Key::Down));
  }
  return targets;
}

// Both ends belong to the region: a press on its last row or last column still counts.
bool Inside(const Layout::Region& region, int row, int column) {
  return row >= region.row && row <= region.LastRow() && column >= region.column &&
         column <= region.LastColumn();
}

}  // namespace

// clang-format off
const std::array<std::string, 10>& LeftLegendTexts() {
  // The array is built on the first call and lives until the program ends, so callers may keep the
  // reference.
  static const std::array<std::string, 10> texts = {
      "<F1>  = Help",           "<F2>  = Clear Tape",        "<F3>  = Print Tape",
      "<F4>  = +/- Change Sign", "<F5>  = \xFB Square Root", "<F6>  = SINe",
      "<F7>  = COSine",         "<F8>  = TANgent",           "<F9>  = LOG",
      "<F10> = ln"};
  return texts;
}

const std::array<std::string, 10>& RightLegendTexts() {
  // The second text starts from a std::string so that each + appends to it. The part between the
  // brackets must stay a name that KeyFromName knows, or the row's click loses its key.
  static const std::array<std::string, 10> texts = {
      "<Shift+F1>  = Save Tape",
      std::string("<Shift+F2>  = X ") + LeftArrow + Horizontal + RightArrow + " M",
      "<Shift+F3>  = Linear Fit",
      "<Shift+F4>  = 1/x",
      "<Shift+F5>  = x\xFD",
      "<Shift+F6>  = x\xFC",
      "<Shift+F7>  = Loan Pmt.",
      "<Shift+F8>  = Loan Bal.",
      "<Shift+F9>  = Message",
      "<Shift+F10> = PI"};
  return texts;
}

// clang-format on

std::string ConstantLabel(int n) { return "<Ctrl+F" + std::to_string(n) + "> = "; }

// The span only points at the keys, so the array has to be static to outlive the call.
std::span<const PadKey> PadKeys() {
  // Digits in black, C M R in grey, operators and = in red.
  // clang-format off
  static constexpr PadKey keys[] = {
      {0, 0, ColourRole::CommandKey, " C "},  {0, 1, ColourRole::DigitKey, " 7 "},
      {0, 2, ColourRole::DigitKey, " 8 "},    {0, 3, ColourRole::DigitKey, " 9 "},
      {0, 4, ColourRole::OperatorKey, " X "}, {1, 0, ColourRole::CommandKey, " M "},
      {1, 1, ColourRole::DigitKey, " 4 "},    {1, 2, ColourRole::DigitKey, " 5 "},
      {1, 3, ColourRole::DigitKey, " 6 "},    {1, 4, ColourRole::Keypad, " "},
      {1, 4, ColourRole::OperatorKey, "\xF6 ", 1}, {2, 0, ColourRole::CommandKey, " R "},
      {2, 1, ColourRole::DigitKey, " 1 "},    {2, 2, ColourRole::DigitKey, " 2 "},
      {2, 3, ColourRole::DigitKey, " 3 "},    {2, 4, ColourRole::OperatorKey, " - "},
      {3, 0, ColourRole::OperatorKey, " = "}, {3, 1, ColourRole::DigitKey, "   0   "},
      {3, 3, ColourRole::DigitKey, " . "},    {3, 4, ColourRole::OperatorKey, " + "},
  };
  // clang-format on
  return keys;
}

// A key's own shift is not included; code that places the text must add it.
Layout::Point PadKeyAt(int keyRow, int key) {
  return {Layout::Keys.row + Layout::KeyRowStep * keyRow, Layout::Keys.column + Layout::KeyColumnStep * key};
}

// The name lies between the opening bracket and the first closing one: in "<F1>  = Help" the '>'
// is at 3, so substr(1, 2) gives "F1".
KeyCode KeyOfLegend(std::string_view text) {
  // The bracket must be the very first character; a text padded on the left would name no key.
  if (!text.starts_with('<')) return {};
  const std::size_t end = text.find('>');
  if (end == std::string_view::npos) return {};
  return KeyFromName(text.substr(1, end - 1));
}

const std::vector<ClickTarget>& ClickTargets() {
  static const std::vector<ClickTarget> targets = MakeClickTargets();
  return targets;
}

// The wheel works wherever the pointer is; only a press is looked up by its cell.
KeyCode KeyOfMouse(const MouseEvent& event) {
  switch (event.action) {
    case MouseAction::WheelUp:
      return KeyCode::Extended(Key::Up);
    case MouseAction::WheelDown:
      return KeyCode::Extended(Key::Down);
    case MouseAction::Press:
      break;
  }
  for (const ClickTarget& target : ClickTargets()) {
    if (Inside(target.region, event.row, event.column)) return target.key;
  }
  return {};
}

}  // namespace quillpad
