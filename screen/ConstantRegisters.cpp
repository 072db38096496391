// Recalling a constant register, and the editor of all six in the constant
// box.
#include "screen/ConstantRegisters.h"

#include <string>

#include "engine/Entry.h"
#include "engine/Memory.h"
#include "numbers/NumberText.h"
#include "screen/MainScreen.h"
#include "widgets/FieldEditor.h"
#include "widgets/Colours.h"
#include "widgets/Layout.h"

namespace quillpad {

void RecallConstant(CalcState& state, int n) {
  if (n < 1 || n > 6) return;
  RecallValue(state, state.ConstantRegisters[n]);
}

namespace {

constexpr Layout::Region Fields = Layout::ConstantFields;
constexpr int16_t FieldColumn = Fields.column;
constexpr int16_t FieldWidth = Fields.width;

// The row of register n's field.
int FieldRow(int n) { return Fields.row + n - 1; }

}  // namespace

void EditConstantRegisters(CalcState& state) {
  Console& console = state.console;
  Blank(console, ColourRole::CommandBar, Layout::CommandBar);
  console.TimerOff();
  Put(console, Layout::CommandBarText, "<Esc> to SAVE changes and return to the calculator");

  int16_t current = 1;
  FieldExit exit = FieldExit::Move;
  // A register whose own text is wider than the field (possible only for
  // values read from CALC.DAT) spills over the box while it is edited.
  bool spilled = false;
  do {
    const int16_t edited = current;
    std::string text = TrimmedNumberText(state.ConstantRegisters[edited]);
    if (text.size() > FieldWidth) spilled = true;
    exit = EditField(console, Layout::Region{FieldRow(current), FieldColumn, FieldWidth}, FieldKind::Numeric, current,
                       text);

    Blank(console, ColourRole::RegisterValue, Layout::Region{FieldRow(edited), FieldColumn, FieldWidth});
    // The field's first 12 characters are its value. A longer text can only
    // be the register's own wide form (typing never lengthens it past the
    // field): cutting that, as 12345678901234 or 1.5D+20, would change the
    // value by powers of ten, so the whole text is read instead.
    const std::string valueText = text.size() > FieldWidth ? text : text.substr(0, FieldWidth);
    double value = 0;
    if (RunStep(state, [&] { value = TextToNumber(valueText); })) state.ConstantRegisters[edited] = value;
    Put(console, ColourRole::RegisterValue, FieldRow(edited), FieldColumn, text.substr(0, FieldWidth));

    if (current == 7) current = 1;
    if (current == 0) current = 6;
    console.MoveCursor(FieldRow(current), FieldColumn, true, 9, 10);
  } while (exit != FieldExit::Esc);

  if (spilled) {
    // Cells beside the constant box were written over: the gap between the
    // boxes gets its start-up blank back and the whole screen is drawn
    // again, which also ends an entry in progress.
    Blank(console, ColourRole::EmptyScreen, Layout::ConstantSpill);
    DrawMainScreen(state);
  } else {
    DrawRegisterBoxes(state);
    DrawCommandBar(state);
  }
  console.TimerOn();
}

}  // namespace quillpad
