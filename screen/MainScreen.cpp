// The fixed layout of the calculator's main screen, drawn cell by cell:
// command bar, constant and M boxes, function-key legends, keypad picture,
// decimal panel and status bar.
#include "screen/MainScreen.h"

#include <string>
#include <string_view>

#include "numbers/NumberText.h"
#include "tape/TapeWindow.h"

namespace quillpad {

namespace {

// Code page 437 frame characters and symbols.
constexpr char RightArrow = '\x10';   // 16
constexpr char LeftArrow = '\x11';    // 17
constexpr char UpArrow = '\x18';      // 24
constexpr char DownArrow = '\x19';    // 25
constexpr char Vertical = '\xB3';     // 179
constexpr char DownLeft1 = '\xB8';    // 184
constexpr char DTeeLeft = '\xB9';     // 185
constexpr char DVertical = '\xBA';    // 186
constexpr char DDownLeft = '\xBB';    // 187
constexpr char DUpLeft = '\xBC';      // 188
constexpr char UpLeft1 = '\xBE';      // 190
constexpr char Horizontal = '\xC4';   // 196
constexpr char DUpRight = '\xC8';     // 200
constexpr char DDownRight = '\xC9';   // 201
constexpr char DTeeUp = '\xCA';       // 202
constexpr char DTeeDown = '\xCB';     // 203
constexpr char DTeeRight = '\xCC';    // 204
constexpr char DHorizontal = '\xCD';  // 205
constexpr char DCross = '\xCE';       // 206
constexpr char UpRight1 = '\xD4';     // 212
constexpr char DownRight1 = '\xD5';   // 213

// count copies of c.
std::string Run(int count, char c) { return std::string(count, c); }

std::string Blanks(int count) { return Run(count, ' '); }

// text padded with blanks to width characters.
std::string Padded(std::string_view text, std::size_t width) {
  std::string padded(text);
  if (padded.size() < width) padded.append(width - padded.size(), ' ');
  return padded;
}

// The number-to-text form without its leading blanks.
std::string TrimmedNumberText(double value) {
  const std::string text = NumberToText(value);
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

void Put(Console& console, int row, int column, std::string_view text) {
  console.MoveCursor(row, column);
  console.WriteText(text);
}

void Put(Console& console, int fg, int bg, int row, int column, std::string_view text) {
  console.SetColours(fg, bg);
  Put(console, row, column, text);
}

// A single-lined box edge of width cells: the corners around width - 2 of
// the double horizontal.
std::string TopEdge(int width) { return DownRight1 + Run(width - 2, DHorizontal) + DownLeft1; }
std::string BottomEdge(int width) { return UpRight1 + Run(width - 2, DHorizontal) + UpLeft1; }

// One inner row of a single-lined box: the walls around text, padded.
std::string BoxRow(std::string_view text, std::size_t innerWidth) {
  return Vertical + Padded(text, innerWidth) + Vertical;
}

// The keypad's inner frame rows 14, 16, 18, 20 and 22 between the outer
// walls: left corner, the runs of 205 joined by the separators, right corner.
std::string KeypadRule(char left, const std::string& middle, char right) {
  return std::string{' ', DVertical, ' ', left} + middle + std::string{right, ' ', DVertical, ' '};
}

// Three double horizontals followed by c.
std::string Cell3(char c) { return Run(3, DHorizontal) + c; }

// One key of the keypad: its text in its colour on cyan.
void DrawKey(Console& console, int fg, int row, int column, std::string_view text) {
  Put(console, fg, 3, row, column, text);
}

// The walls and separators of a key row, in 1 on 3.
void KeyRowFrame(Console& console, int row, bool wideZero) {
  console.SetColours(1, 3);
  Put(console, row, 27, std::string{' ', DVertical, ' ', DVertical});
  Put(console, row, 34, std::string(1, DVertical));
  if (!wideZero) Put(console, row, 38, std::string(1, DVertical));
  Put(console, row, 42, std::string(1, DVertical));
  Put(console, row, 46, std::string(1, DVertical));
  Put(console, row, 50, std::string{DVertical, ' ', DVertical, ' '});
}

}  // namespace

void DrawMainScreen(CalcState& state) {
  Console& console = state.console;
  state.Notices.MemoryChanged = WriteMemoryBox;
  state.Notices.DialogueEnded = DrawCommandBar;
  Put(console, 15, 4, 25, 1, Blanks(80));
  Put(console, 25, 34, state.TitleText);
  Put(console, 1, 7, 13, 30, Blanks(21));
  RedrawTape(state, state.Tape.LineCount);
  DrawRegisterBoxes(state);
  DrawKeypad(state);
  DrawDecimalPanel(state);
  console.SetColours(1, 7);
}

void DrawCommandBar(CalcState& state) {
  Console& console = state.console;
  Put(console, 1, 7, 1, 1, Blanks(80));
  Put(console, 1, 2, "<Ctrl+F10> = to change constant registers");
  Put(console, 1, 68, "<Esc> = Quit");
  console.MoveCursor(1, 1, false);
}

void DrawRegisterBoxes(CalcState& state) {
  Console& console = state.console;

  // Constant box: frame and labels, then the six values.
  console.SetColours(15, 1);
  Put(console, 3, 1,
      DownRight1 + Run(2, DHorizontal) + " Constant Registers" + Run(2, DHorizontal) + DownLeft1);
  for (int n = 1; n <= 6; ++n) {
    Put(console, n + 3, 1, BoxRow("<Ctrl+F" + std::to_string(n) + "> = ", 23));
  }
  Put(console, 10, 1, BottomEdge(25));
  console.SetColours(11, 1);
  for (int n = 1; n <= 6; ++n) {
    Put(console, n + 3, 13, TrimmedNumberText(state.ConstantRegisters[n]).substr(0, 12));
  }

  // M box: the value in the plain printing form, kept on row 9 and cut
  // after column 77.
  Put(console, 15, 1, 8, 55, TopEdge(26));
  Put(console, 9, 55, std::string(1, Vertical) + " M = ");
  Put(console, 0, 7, 9, 61, Blanks(17));
  Put(console, 9, 61, (NumberToText(state.MemoryRegister) + " ").substr(0, 17));
  Put(console, 15, 1, 9, 78, std::string("  ") + Vertical);
  Put(console, 10, 55, BottomEdge(26));

  DrawLegendBoxes(state);
}

void DrawLegendBoxes(CalcState& state) {
  Console& console = state.console;
  static const std::string_view leftTexts[] = {
      "<F1>  = Help",           "<F2>  = Clear Tape",        "<F3>  = Print Tape",
      "<F4>  = +/- Change Sign", "<F5>  = \xFB Square Root", "<F6>  = SINe",
      "<F7>  = COSine",         "<F8>  = TANgent",           "<F9>  = LOG",
      "<F10> = ln"};
  static const std::string rightTexts[] = {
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

  console.SetColours(7, 1);
  Put(console, 12, 1, TopEdge(25));
  for (int i = 0; i < 10; ++i) Put(console, 13 + i, 1, BoxRow(leftTexts[i], 23));
  Put(console, 23, 1, BottomEdge(25));

  Put(console, 12, 55, TopEdge(26));
  for (int i = 0; i < 10; ++i) Put(console, 13 + i, 55, BoxRow(rightTexts[i], 24));
  Put(console, 23, 55, BottomEdge(26));

  console.SetColours(11, 1);
}

void DrawKeypad(CalcState& state) {
  DrawCommandBar(state);
  Console& console = state.console;

  // Outer frame, the arrows at the tape window's corners and the walls
  // beside the display line.
  console.SetColours(1, 3);
  Put(console, 3, 27, std::string{' ', DDownRight} + Run(23, DHorizontal) + std::string{DDownLeft, ' '});
  for (int row : {4, 11}) {
    const char arrow = row == 4 ? UpArrow : DownArrow;
    Put(console, 1, 3, row, 27, std::string{' ', DVertical});
    Put(console, 7, 0, row, 29, std::string(1, arrow));
    Put(console, 7, 0, row, 51, std::string(1, arrow));
    Put(console, 1, 3, row, 52, std::string{DVertical, ' '});
  }
  Put(console, 12, 27, std::string{' ', DTeeRight} + Run(23, DHorizontal) + std::string{DTeeLeft, ' '});
  Put(console, 13, 27, std::string{' ', DVertical, ' '});
  Put(console, 13, 51, std::string{' ', DVertical, ' '});

  // The key grid.
  const std::string fourCross = Cell3(DCross) + Cell3(DCross) + Cell3(DCross) + Cell3(DCross);
  Put(console, 14, 27,
      KeypadRule(DDownRight, Cell3(DTeeDown) + Cell3(DTeeDown) + Cell3(DTeeDown) + Cell3(DTeeDown) +
                                 Run(3, DHorizontal),
                 DDownLeft));
  Put(console, 16, 27, KeypadRule(DTeeRight, fourCross + Run(3, DHorizontal), DTeeLeft));
  Put(console, 18, 27, KeypadRule(DTeeRight, fourCross + Run(3, DHorizontal), DTeeLeft));
  Put(console, 20, 27,
      KeypadRule(DTeeRight, Cell3(DCross) + Cell3(DTeeUp) + Cell3(DCross) + Cell3(DCross) +
                                Run(3, DHorizontal),
                 DTeeLeft));
  Put(console, 22, 27,
      KeypadRule(DUpRight, Cell3(DTeeUp) + Run(7, DHorizontal) + DTeeUp + Cell3(DTeeUp) +
                               Run(3, DHorizontal),
                 DUpLeft));
  Put(console, 23, 27, std::string{' ', DUpRight} + Run(23, DHorizontal) + std::string{DUpLeft, ' '});

  // The keys: digits in black, C M R in grey, operators and = in red.
  KeyRowFrame(console, 15, false);
  DrawKey(console, 8, 15, 31, " C ");
  DrawKey(console, 0, 15, 35, " 7 ");
  DrawKey(console, 0, 15, 39, " 8 ");
  DrawKey(console, 0, 15, 43, " 9 ");
  DrawKey(console, 4, 15, 47, " X ");

  KeyRowFrame(console, 17, false);
  DrawKey(console, 8, 17, 31, " M ");
  DrawKey(console, 0, 17, 35, " 4 ");
  DrawKey(console, 0, 17, 39, " 5 ");
  DrawKey(console, 0, 17, 43, " 6 ");
  DrawKey(console, 1, 17, 47, " ");
  DrawKey(console, 4, 17, 48, "\xF6 ");

  KeyRowFrame(console, 19, false);
  DrawKey(console, 8, 19, 31, " R ");
  DrawKey(console, 0, 19, 35, " 1 ");
  DrawKey(console, 0, 19, 39, " 2 ");
  DrawKey(console, 0, 19, 43, " 3 ");
  DrawKey(console, 4, 19, 47, " - ");

  KeyRowFrame(console, 21, true);
  DrawKey(console, 4, 21, 31, " = ");
  DrawKey(console, 0, 21, 35, "   0   ");
  DrawKey(console, 0, 21, 43, " . ");
  DrawKey(console, 4, 21, 47, " + ");

  // Leave the colours the main loop works in.
  console.SetColours(1, 7);
}

void CloseLowerBox(CalcState& state, int firstRow, int lastRow) {
  Console& console = state.console;
  console.SetColours(0, 0);
  for (int row = firstRow; row <= lastRow; ++row) {
    console.MoveCursor(row, 23);
    console.WriteText(std::string(34, ' '));
  }
  DrawLegendBoxes(state);
  DrawKeypad(state);
}

void DrawDecimalPanel(CalcState& state) {
  Console& console = state.console;
  console.SetColours(7, 1);
  Put(console, 3, 55,
      DownRight1 + Run(4, DHorizontal) + " Decimal Display" + Run(4, DHorizontal) + DownLeft1);
  Put(console, 4, 55, Vertical + Blanks(5) + LeftArrow + Run(2, DHorizontal) + ' ');
  Put(console, 0, 7, 4, 65, state.DecimalSample);
  Put(console, 7, 1, 4, 72, ' ' + Run(2, DHorizontal) + RightArrow + Blanks(4) + Vertical);
  Put(console, 5, 55, BoxRow("use arrow keys to change", 24));
  Put(console, 6, 55, BottomEdge(26));
  console.SetColours(1, 7);
}

void WriteMemoryBox(CalcState& state) {
  Console& console = state.console;
  Put(console, 0, 7, 9, 61, Blanks(17));
  Put(console, 9, 61, TrimmedNumberText(state.MemoryRegister).substr(0, 17));
  console.SetColours(1, 7);
}

}  // namespace quillpad
