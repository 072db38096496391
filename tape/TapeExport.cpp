// The tape export: the name dialogue on the display line, the file name
// rule and the writing of the file through the error handler.
#include "tape/TapeExport.h"

#include "tape/TapeLines.h"
#include "tape/TapeWindow.h"
#include "widgets/FieldEditor.h"
#include "widgets/Colours.h"
#include "widgets/Layout.h"

namespace quillpad {

namespace {

// The last 20 characters of (20 blanks + line).
std::string ExportLine(const std::string& line) {
  return RightAligned(line, 20);
}

// Opens, writes and closes the file in one step, so that a retry after the
// install-directory search builds the name again with the new InstallDir.
void WriteExportFile(CalcState& state, const std::string& typedName) {
  TextFiles& files = state.platform.files;
  files.OpenForWriting(ExportFileName(state.InstallDir, typedName));
  for (int index = 1; index <= state.Tape.LineCount && index <= TapeFullLines; ++index) {
    files.WriteLine(ExportLine(TapeLine(state, index)));
  }
  files.CloseFile();
}

}  // namespace

bool HasOwnLocation(std::string_view typedName) {
  if (!typedName.empty() && typedName.front() == '\\') return true;
  if (typedName.size() >= 2 && typedName[1] == ':') {
    const char letter = typedName[0];
    return (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
  }
  return false;
}

bool ComesToNoName(std::string_view typedName) {
  const std::string_view base = typedName.substr(0, typedName.find('.'));
  return base.empty() || base.back() == '\\' || (base.size() == 2 && base[1] == ':' && HasOwnLocation(base));
}

std::string ExportFileName(std::string_view installDir, std::string_view typedName) {
  std::string_view base = typedName.substr(0, typedName.find('.'));
  std::string name = HasOwnLocation(typedName) ? std::string() : std::string(installDir);
  name += base;
  name += ".TXT";
  return name;
}

void ExportTape(CalcState& state) {
  Console& console = state.console;
  console.TimerOff();
  AddTapeLine(state, "   Tape File Name **");
  RedrawTapeAtEnd(state);

  Blank(console, ColourRole::DisplayLine, Layout::DisplayEntry);
  state.LastKey = KeyCode();

  std::string name;
  const FieldExit exit = EditDisplayLineField(console, name);

  if (exit == FieldExit::Move) {
    SetColours(console, ColourRole::DisplayLine);
    AddTapeLine(state, FullLayoutLine(name, " **"));
    RedrawTapeAtEnd(state);
  }

  bool saved = false;
  if (!name.empty() && ComesToNoName(name)) {
    AddTapeLine(state, TapeNotSavedLine);
  } else if (!name.empty()) {
    // An export that cannot be written, for whatever reason, is dropped
    // with a line on the tape, and the calculator goes on. Its failures are
    // not the install-directory search's: that would move InstallDir, and
    // with it CALC.DAT, for the rest of the run, or end the program without
    // saving the session, all for a mistyped name.
    const FailureHandlerFn dropped = [](const Failure&) { return StepAnswer::Skip; };
    saved = RunStep(dropped, [&] { WriteExportFile(state, name); });
    if (!saved) {
      // Nothing is left half written, and the tape says so.
      state.platform.files.AbandonFile();
      AddTapeLine(state, TapeNotSavedLine);
    }
  }

  console.TimerOn();
  SetColours(console, ColourRole::DisplayLine);
  AddBlankLine(state);
}

}  // namespace quillpad
