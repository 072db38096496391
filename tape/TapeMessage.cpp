// The tape message line.
#include "tape/TapeMessage.h"

#include <string>

#include "tape/TapeLines.h"
#include "tape/TapeWindow.h"
#include "widgets/FieldEditor.h"
#include "widgets/Colours.h"

namespace quillpad {

void TapeMessage(CalcState& state) {
  Console& console = state.console;
  console.TimerOff();

  std::string text;
  const FieldExit exit = EditDisplayLineField(console, text);

  SetColours(console, ColourRole::DisplayLine);
  // The view line stays where it was; the window shows the end of the tape.
  if (exit == FieldExit::Move) AddTapeLine(state, FullLayoutLine(text, " **"));
  RedrawTapeAtEnd(state);
  console.TimerOn();
}

}  // namespace quillpad
