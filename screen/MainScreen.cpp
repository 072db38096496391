// The fixed layout of the calculator's main screen, drawn cell by cell:
// command bar, constant and M boxes, function-key legends, keypad picture,
// decimal panel and status bar.
#include "screen/MainScreen.h"

#include <string>
#include <string_view>

#include "numbers/NumberText.h"
#include "screen/ScreenKeys.h"
#include "tape/TapeWindow.h"
#include "widgets/Colours.h"
#include "widgets/Glyphs.h"
#include "widgets/Layout.h"

namespace quillpad {

namespace {

// Code page 437 frame characters and symbols.
using namespace Glyph;

// count copies of c.
std::string Run(int count, char c) { return std::string(count, c); }

std::string Blanks(int count) { return Run(count, ' '); }

// text padded with blanks to width characters.
std::string Padded(std::string_view text, std::size_t width) {
  std::string padded(text);
  if (padded.size() < width) padded.append(width - padded.size(), ' ');
  return padded;
}

// A single-lined box edge of width cells: the corners around width - 2 of
// the double horizontal.
std::string TopEdge(int width) { return DownRight1 + Run(width - 2, DHorizontal) + DownLeft1; }
std::string BottomEdge(int width) { return UpRight1 + Run(width - 2, DHorizontal) + UpLeft1; }

// One inner row of a single-lined box: the walls around text, padded.
std::string BoxRow(std::string_view text, std::size_t innerWidth) {
  return Vertical + Padded(text, innerWidth) + Vertical;
}

// One of the keypad's inner frame rows between the outer walls: left
// corner, the runs of double lines joined by the separators, right corner.
std::string KeypadRule(char left, const std::string& middle, char right) {
  return std::string{' ', DVertical, ' ', left} + middle + std::string{right, ' ', DVertical, ' '};
}

// Three double horizontals followed by c.
std::string Cell3(char c) { return Run(3, DHorizontal) + c; }

// One key of the keypad: its text in its role's colours.
void DrawKey(Console& console, ColourRole role, int keyRow, int key, std::string_view text) {
  Put(console, role, PadKeyAt(keyRow, key), text);
}

// The walls and separators of key row keyRow; the wide zero takes the
// place of the separator after the second key.
void KeyRowFrame(Console& console, int keyRow, bool wideZero) {
  const int row = PadKeyAt(keyRow, 0).row;
  SetColours(console, ColourRole::Keypad);
  Put(console, row, Layout::Keypad.column, std::string{' ', DVertical, ' ', DVertical});
  for (int key = 0; key < 4; ++key) {
    if (wideZero && key == 1) continue;
    Put(console, row, PadKeyAt(keyRow, key).column + 3, std::string(1, DVertical));
  }
  Put(console, row, Layout::Keys.LastColumn() + 1, std::string{DVertical, ' ', DVertical, ' '});
}

// The keys: digits in black, C M R in grey, operators and = in red, row
// by row with their frames. The division sign stands one cell to the
// right, after a blank in the frame's colours.
void DrawPadKeys(Console& console) {
  int framed = -1;
  for (const PadKey& k : PadKeys()) {
    if (k.row != framed) KeyRowFrame(console, framed = k.row, k.row == 3);
    if (k.shift == 0) {
      DrawKey(console, k.role, k.row, k.key, k.text);
    } else {
      Put(console, k.role, PadKeyAt(k.row, k.key).row, PadKeyAt(k.row, k.key).column + k.shift, k.text);
    }
  }
}

}  // namespace

void DrawMainScreen(CalcState& state) {
  Console& console = state.console;
  state.Notices.MemoryChanged = WriteMemoryBox;
  state.Notices.DialogueEnded = DrawCommandBar;
  Blank(console, ColourRole::StatusBar, Layout::StatusBar);
  Put(console, Layout::Title, state.TitleText);
  Blank(console, ColourRole::DisplayLine, Layout::DisplayLine);
  RedrawTapeAtEnd(state);
  DrawRegisterBoxes(state);
  DrawKeypad(state);
  DrawDecimalPanel(state);
  SetColours(console, ColourRole::DisplayLine);
}

void DrawCommandBar(CalcState& state) {
  Console& console = state.console;
  Blank(console, ColourRole::CommandBar, Layout::CommandBar);
  Put(console, Layout::CommandBarText, ConstantEditorHint);
  Put(console, Layout::CommandBarQuit, QuitHint);
  console.MoveCursor(Layout::Home.row, Layout::Home.column, false);
}

void DrawRegisterBoxes(CalcState& state) {
  Console& console = state.console;

  // Constant box: frame and labels, then the six values.
  const Layout::Region& box = Layout::ConstantBox;
  const Layout::Region& fields = Layout::ConstantFields;
  SetColours(console, ColourRole::RegisterBox);
  Put(console, box.row, box.column,
      DownRight1 + Run(2, DHorizontal) + " Constant Registers" + Run(2, DHorizontal) + DownLeft1);
  for (int n = 1; n <= 6; ++n) {
    Put(console, box.row + n, box.column, BoxRow(ConstantLabel(n), box.width - 2));
  }
  Put(console, box.LastRow(), box.column, BottomEdge(box.width));
  SetColours(console, ColourRole::RegisterValue);
  for (int n = 1; n <= 6; ++n) {
    Put(console, fields.row + n - 1, fields.column,
        TrimmedNumberText(state.ConstantRegisters[n]).substr(0, fields.width));
  }

  // M box: the value in the plain printing form, kept on its row and cut
  // after the value's last column.
  const Layout::Region& mBox = Layout::MemoryBox;
  const Layout::Region& value = Layout::MemoryValue;
  Put(console, ColourRole::RegisterBox, mBox, TopEdge(mBox.width));
  Put(console, value.row, mBox.column, std::string(1, Vertical) + " M = ");
  Blank(console, ColourRole::MemoryValue, value);
  Put(console, value.row, value.column, (NumberToText(state.MemoryRegister) + " ").substr(0, value.width));
  Put(console, ColourRole::RegisterBox, Layout::MemoryBoxEnd, std::string("  ") + Vertical);
  Put(console, mBox.LastRow(), mBox.column, BottomEdge(mBox.width));

  DrawLegendBoxes(state);
}

void DrawLegendBoxes(CalcState& state) {
  Console& console = state.console;
  const auto& leftTexts = LeftLegendTexts();
  const auto& rightTexts = RightLegendTexts();

  SetColours(console, ColourRole::LegendBox);
  const Layout::Region& left = Layout::LeftLegend;
  Put(console, left.row, left.column, TopEdge(left.width));
  for (int i = 0; i < 10; ++i) Put(console, left.row + 1 + i, left.column, BoxRow(leftTexts[i], left.width - 2));
  Put(console, left.LastRow(), left.column, BottomEdge(left.width));

  const Layout::Region& right = Layout::RightLegend;
  Put(console, right.row, right.column, TopEdge(right.width));
  for (int i = 0; i < 10; ++i) {
    Put(console, right.row + 1 + i, right.column, BoxRow(rightTexts[i], right.width - 2));
  }
  Put(console, right.LastRow(), right.column, BottomEdge(right.width));

  SetColours(console, ColourRole::RegisterValue);
}

void DrawKeypad(CalcState& state) {
  DrawCommandBar(state);
  Console& console = state.console;
  const Layout::Region& pad = Layout::Keypad;
  const Layout::Region& tape = Layout::TapeWindow;

  // Outer frame, the arrows at the tape window's corners and the walls
  // beside the display line.
  SetColours(console, ColourRole::Keypad);
  Put(console, pad.row, pad.column, std::string{' ', DDownRight} + Run(pad.width - 4, DHorizontal) + std::string{DDownLeft, ' '});
  for (int row : {tape.row, tape.LastRow()}) {
    const char arrow = row == tape.row ? UpArrow : DownArrow;
    Put(console, ColourRole::Keypad, row, pad.column, std::string{' ', DVertical});
    Put(console, ColourRole::TapeArrow, row, Layout::TapeGauge.column, std::string(1, arrow));
    Put(console, ColourRole::TapeArrow, row, Layout::TapeGaugeRightColumn, std::string(1, arrow));
    Put(console, ColourRole::Keypad, row, Layout::TapeGaugeRightColumn + 1, std::string{DVertical, ' '});
  }
  Put(console, Layout::TapeWindowRule, pad.column,
      std::string{' ', DTeeRight} + Run(pad.width - 4, DHorizontal) + std::string{DTeeLeft, ' '});
  Put(console, Layout::DisplayLine.row, pad.column, std::string{' ', DVertical, ' '});
  Put(console, Layout::DisplayLine.row, Layout::DisplayLine.LastColumn() + 1, std::string{' ', DVertical, ' '});

  // The key grid.
  const auto ruleRow = [](int n) { return Layout::KeyGrid.row + Layout::KeyRowStep * n; };
  const std::string fourCross = Cell3(DCross) + Cell3(DCross) + Cell3(DCross) + Cell3(DCross);
  Put(console, ruleRow(0), pad.column,
      KeypadRule(DDownRight, Cell3(DTeeDown) + Cell3(DTeeDown) + Cell3(DTeeDown) + Cell3(DTeeDown) +
                                 Run(3, DHorizontal),
                 DDownLeft));
  Put(console, ruleRow(1), pad.column, KeypadRule(DTeeRight, fourCross + Run(3, DHorizontal), DTeeLeft));
  Put(console, ruleRow(2), pad.column, KeypadRule(DTeeRight, fourCross + Run(3, DHorizontal), DTeeLeft));
  Put(console, ruleRow(3), pad.column,
      KeypadRule(DTeeRight, Cell3(DCross) + Cell3(DTeeUp) + Cell3(DCross) + Cell3(DCross) +
                                Run(3, DHorizontal),
                 DTeeLeft));
  Put(console, ruleRow(4), pad.column,
      KeypadRule(DUpRight, Cell3(DTeeUp) + Run(7, DHorizontal) + DTeeUp + Cell3(DTeeUp) +
                               Run(3, DHorizontal),
                 DUpLeft));
  Put(console, pad.LastRow(), pad.column, std::string{' ', DUpRight} + Run(pad.width - 4, DHorizontal) + std::string{DUpLeft, ' '});

  DrawPadKeys(console);
  SetColours(console, ColourRole::DisplayLine);
}

void CloseLowerBox(CalcState& state, const Layout::Region& box) {
  Blank(state.console, ColourRole::ClosedBox, box);
  DrawLegendBoxes(state);
  DrawKeypad(state);
}

void DrawDecimalPanel(CalcState& state) {
  Console& console = state.console;
  const Layout::Region& panel = Layout::DecimalPanel;
  const int sampleRow = Layout::DecimalSample.row;
  SetColours(console, ColourRole::DecimalPanel);
  Put(console, panel.row, panel.column,
      DownRight1 + Run(4, DHorizontal) + " Decimal Display" + Run(4, DHorizontal) + DownLeft1);
  Put(console, sampleRow, panel.column, Vertical + Blanks(5) + LeftArrow + Run(2, DHorizontal) + ' ');
  Put(console, ColourRole::DecimalSample, Layout::DecimalSample, state.DecimalSample);
  Put(console, ColourRole::DecimalPanel, Layout::DecimalArrow,
      ' ' + Run(2, DHorizontal) + RightArrow + Blanks(4) + Vertical);
  Put(console, sampleRow + 1, panel.column, BoxRow("use arrow keys to change", panel.width - 2));
  Put(console, panel.LastRow(), panel.column, BottomEdge(panel.width));
  SetColours(console, ColourRole::DisplayLine);
}

void WriteMemoryBox(CalcState& state) {
  Console& console = state.console;
  const Layout::Region& value = Layout::MemoryValue;
  Blank(console, ColourRole::MemoryValue, value);
  Put(console, value.row, value.column, TrimmedNumberText(state.MemoryRegister).substr(0, value.width));
  SetColours(console, ColourRole::DisplayLine);
}

}  // namespace quillpad
