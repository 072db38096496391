// Start-up, saving and ending, and the hand-off to the help viewer.
#include "shell/StartUp.h"

#include <string>

#include "console/NumberText.h"
#include "screen/DecimalSelector.h"
#include "screen/MainScreen.h"
#include "screen/ScreenSaver.h"
#include "shell/ErrorRecovery.h"
#include "shell/MainLoop.h"
#include "shell/StateFile.h"

namespace quillpad {

// Carries a session from a fresh state to its end. StartUp owns the CalcState, has it filled from
// the state file and passes it to the main loop; the ending functions leave by throwing
// ProgramExit, so they do not return to their caller. A normal end writes the state first, an end
// after an error does not.
void SetUpIdleTimer(CalcState& state) {
  const int seconds = IdleIntervalSeconds(state.ScreenSaverDelay);
  if (seconds == 0) {
    state.console.ClearInterval();
    return;
  }
  state.console.SetInterval(seconds, [&state] { RunScreenSaver(state); });
}

void PrepareCalculator(CalcState& state) {
  Console& console = state.console;
  // Must come before the first RunStep, which hands a failed step to this handler.
  InstallErrorHandler(state);
  state.PiValue = 3.1415926536;
  state.DirSearchAttempt = 0;
  state.InstallDir = "C:\\CALC\\";

  // The open is retried through the directory search until it succeeds or
  // the search gives up and ends the program.
  bool opened = RunStep(state, [&] { console.OpenForReading(state.InstallDir + StateFileName); });
  // False when the handler skipped the failed open; then nothing is read, and the close further
  // down is left out too.
  if (opened) {
    state.Tape.LineCount = ReadStateFile(state);
  }
  const TapeStore& tape = state.Tape;
  if (tape.LineCount >= 2) {
    const std::string& line = tape.Lines[tape.LineCount - 1];
    std::string number = line.substr(0, 17);
    number.erase(0, number.find_first_not_of(' ') == std::string::npos ? number.size()
                                                                         : number.find_first_not_of(' '));
    RunStep(state, [&] {
      // If the conversion throws, neither register has been assigned yet, so both keep their
      // values.
      state.XRegister = TextToNumber(number);
      state.Accumulator = state.XRegister;
    });
  }
  if (opened) RunStep(state, [&] { console.CloseFile(); });

  SetUpIdleTimer(state);
  console.SetColours(1, 0);
  console.ClearScreen();
  SetDecimalPlaces(state, 2);
  state.Tape.TapeViewLine = state.Tape.LineCount;
  console.SetColours(15, 6);
  console.MoveCursor(25, 1);
  console.WriteText(std::string(80, ' '));
  state.TitleText = "QUILLPAD  1.3";
  DrawMainScreen(state);

  state.LastKey = KeyCode();
  state.Operand = 0;
  state.EntryBuffer.clear();
  state.EntryLength = 0;
  state.ChainLength = 0;
  state.PendingOp = NoOp;
  state.HelpRequested = false;
  console.TimerOn();
}

void StartUp(Console& console) {
  CalcState state{console};
  PrepareCalculator(state);
  MainLoop(state);
}

void SaveAndExit(CalcState& state) {
  Console& console = state.console;
  WriteStateFile(state);
  console.SetColours(7, 0);
  console.ClearScreen();
  if (state.HelpRequested) {
    RunStep(state, [&] { console.StartProgram(state.InstallDir + HelpProgramName); });
  }
  throw ProgramExit{};
}

void EndAfterError(CalcState& state, int kind) {
  Console& console = state.console;
  console.AbandonFile();
  console.SetColours(7, 0);
  console.ClearScreen();
  if (state.HelpRequested) console.StartProgram(state.InstallDir + HelpProgramName);
  throw ProgramExit{"QUILLPAD ended after error " + std::to_string(kind) +
                    "; CALC.DAT was left as it was when this session started."};
}

void HelpKey(CalcState& state) {
  state.console.TimerOff();
  // Set before the call, because SaveAndExit reads it to decide on starting the help program and
  // never returns.
  state.HelpRequested = true;
  SaveAndExit(state);
}

}  // namespace quillpad
