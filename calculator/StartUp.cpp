// Start-up, saving and ending, and the hand-off to the help viewer.
#include "calculator/StartUp.h"

#include <string>

#include "numbers/NumberText.h"
#include "calculator/ErrorHandler.h"
#include "calculator/FileTrouble.h"
#include "calculator/MainLoop.h"
#include "calculator/RecoveryFile.h"
#include "calculator/StateFile.h"
#include "platform/Cp437.h"
#include "platform/DosPath.h"
#include "platform/EscapedText.h"
#include "platform/Version.h"
#include "screen/DecimalSelector.h"
#include "screen/MainScreen.h"
#include "screen/ScreenSaver.h"
#include "state/DirectorySearch.h"
#include "tape/TapeLines.h"
#include "widgets/Colours.h"
#include "widgets/Layout.h"

namespace quillpad {

namespace {

// Finds InstallDir: the open of CALC.DAT goes through the directory search
// until it succeeds or the search ends the program. A file that is there
// but cannot be read ends the search where it is; its failure is returned.
Failure FindStateFile(CalcState& state) {
  TextFiles& files = state.platform.files;
  Failure unreadable{0};
  const FailureHandlerFn finding = [&](const Failure& failure) {
    if (ClassOf(failure.kind) == ErrorClass::FileLocation) return state.ErrorHandler(failure.kind);
    unreadable = failure;
    return StepAnswer::Skip;
  };
  RunStep(finding, [&] { files.OpenForReading(state.InstallDir + StateFileName); });
  files.AbandonFile();
  return unreadable;
}

// One calculator a tape: a second one says who has it and ends. The
// process is the one the kernel names as the lock's holder; the number the
// lock file holds is only a hint, said as such, where the kernel names none.
// A lock file that is a link (or no file) is not written through: the
// start ends and says what to remove.
void TakeTapeLock(CalcState& state) {
  const TapeLock lock = state.platform.processes.LockTape(state.InstallDir);
  const std::string tape = state.InstallDir + StateFileName;
  if (lock.state == TapeLock::State::Refused) {
    const std::string lockFile = state.InstallDir + LockFileName;
    throw ProgramExit{"QUILLPAD can not lock the tape " + tape + ": its lock file " + lockFile + " (" +
                          Utf8ToCp437(EscapedText(lock.lockFile)) + ") is not the file QUILLPAD makes, " +
                          lock.reason + ", and QUILLPAD never writes through one." +
                          " Remove it and start again. The tape was left as it is.",
                      1};
  }
  if (lock.state != TapeLock::State::InUse) return;
  std::string holder;
  if (lock.holder > 0) {
    holder = " (process " + std::to_string(lock.holder) + ")";
  } else if (lock.namedInFile > 0) {
    holder = " (its lock file names process " + std::to_string(lock.namedInFile) + ")";
  }
  throw ProgramExit{"The tape " + tape + " is in use by another QUILLPAD" + holder +
                        "; close that one first. The tape was left as it is.",
                    1};
}

// Reads CALC.DAT under the lock. A file that is there but cannot be read is
// said so on the screen; the user may try again, or go on without it, and
// then it is never written over in this run.
void ReadStateFileOrSaySo(CalcState& state, Failure failure) {
  const std::string path = state.InstallDir + StateFileName;
  for (;;) {
    if (failure.kind == 0) {
      if (LoadStateFile(state, path, failure)) return;
      // Gone since it was found: nothing there to keep.
      if (failure.kind == ErrorKind::FileNotFound) return;
    }
    if (!UnreadableNotice(state, path, failure)) {
      state.Keeping.UnreadableReason = ReasonText(failure);
      return;
    }
    failure = Failure{0};
  }
}

// The line printed on the terminal after an end that saved nothing.
std::string KeptNote(const CalcState& state) {
  if (!state.Keeping.RecoveryFileWritten) return "";
  return " This run's tape is kept in " + state.InstallDir + RecoveryFileName + " and comes back at the next start.";
}

// F1's hand-off after the save to savedPath. A help viewer that is not
// there moves the directory search on; one that is there but cannot be
// started ends the calculator with a message that names it and the cause.
void StartHelpViewer(CalcState& state, const std::string& savedPath) {
  const std::string kept = KeptNote(state);
  std::string savedNote;
  if (state.Keeping.UnreadableReason.empty()) {
    savedNote = "\nThe tape is saved in " + savedPath + ".";
  } else if (!kept.empty()) {
    savedNote = "\n" + kept.substr(1);
  }
  const FailureHandlerFn starting = [&](const Failure& failure) {
    if (ClassOf(failure.kind) != ErrorClass::FileLocation) {
      throw ProgramExit{StartFailedText("the help viewer", state.InstallDir + HelpProgramName, failure,
                                        DriveRoot()) +
                            savedNote,
                        1};
    }
    try {
      return state.ErrorHandler(failure.kind);
    } catch (ProgramExit& exit) {
      // The search found no help viewer anywhere.
      exit.message +=
          "\nThe help viewer " + std::string(HelpProgramName) + " was not found in any of them." + savedNote;
      throw;
    }
  };
  RunStep(starting, [&] { state.platform.programs.StartProgram(state.InstallDir + HelpProgramName); });
}

}  // namespace

void PrepareCalculator(CalcState& state) {
  Console& console = state.console;
  InstallErrorHandler(state);
  state.PiValue = 3.1415926536;
  state.DirSearchAttempt = 0;
  state.InstallDir = "C:\\CALC\\";

  const Failure unreadable = FindStateFile(state);
  TakeTapeLock(state);
  state.platform.files.RemoveStaleTemporaries(state.InstallDir);
  ReadStateFileOrSaySo(state, unreadable);
  const bool recovered = RecoverState(state);

  const TapeStore& tape = state.Tape;
  if (tape.LineCount >= 2) {
    const std::string& line = tape.Lines[tape.LineCount - 1];
    std::string number = line.substr(0, 17);
    number.erase(0, number.find_first_not_of(' ') == std::string::npos ? number.size()
                                                                         : number.find_first_not_of(' '));
    RunStep(state, [&] {
      state.XRegister = TextToNumber(number);
      state.Accumulator = state.XRegister;
    });
  }
  // What is on disk now: CALC.DAT's state, or the recovery file's, which
  // stays until this run brings it up to date.
  state.Keeping.Written = StateFileLines(state);
  state.Keeping.RecoveryFileWritten = recovered;
  state.Keeping.NextWrite = console.MonotonicSeconds();
  if (recovered) {
    AddTapeLine(state, TapeRecoveredLine);
    NoteChange(state);
  }

  SetUpIdleTimer(state);
  SetColours(console, ColourRole::EmptyScreen);
  console.ClearScreen();
  SetDecimalPlaces(state, 2);
  state.Tape.TapeViewLine = state.Tape.LineCount;
  Blank(console, ColourRole::StartUpStatusBar, Layout::StatusBar);
  state.TitleText = std::string("QUILLPAD  ") + Version;
  DrawMainScreen(state);

  state.LastKey = KeyCode();
  state.Operand = 0;
  state.EntryBuffer.clear();
  state.EntryLength = 0;
  state.ChainLength = 0;
  state.PendingOp = Operator::None;
  state.HelpRequested = false;
  console.TimerOn();
}

void StartUp(Console& console, const Platform& platform) {
  CalcState state{console, platform};
  PrepareCalculator(state);
  MainLoop(state);
}

void SaveAndExit(CalcState& state) {
  Console& console = state.console;
  const std::string path = state.InstallDir + StateFileName;
  const std::vector<std::string> lines = StateFileLines(state);
  // The recovery file first takes the final state, so that an end during
  // the save finds this run's work whole in one file or the other.
  WriteRecoveryFile(state, lines);
  if (!state.Keeping.UnreadableReason.empty()) {
    if (!state.HelpRequested) {
      SetColours(console, ColourRole::PlainText);
      console.ClearScreen();
      throw ProgramExit{"QUILLPAD did not write " + path + ", which it could not read (" +
                            state.Keeping.UnreadableReason + "), so the tape in it stays as it is." + KeptNote(state),
                        1};
    }
  } else {
    Failure failure{0};
    const FailureHandlerFn saving = [&](const Failure& failed) {
      failure = failed;
      return SaveFailedDialog(state, path, failed);
    };
    if (!WriteStateFile(state, path, saving, lines)) {
      SetColours(console, ColourRole::PlainText);
      console.ClearScreen();
      throw ProgramExit{"QUILLPAD did not save the tape: can not save " + path + ": " + ReasonText(failure) + "." +
                            KeptNote(state),
                        1};
    }
    RemoveRecoveryFile(state);
  }
  SetColours(console, ColourRole::PlainText);
  console.ClearScreen();
  if (state.HelpRequested) StartHelpViewer(state, path);
  throw ProgramExit{};
}

void EndAfterError(CalcState& state, int kind) {
  Console& console = state.console;
  state.platform.files.AbandonFile();
  // CALC.DAT is not written after an error; the recovery file keeps the
  // run's work for the next start, as after a crash.
  WriteRecoveryFile(state, StateFileLines(state));
  SetColours(console, ColourRole::PlainText);
  console.ClearScreen();
  if (state.HelpRequested) {
    // A help viewer that cannot be started changes nothing of this end.
    try {
      state.platform.programs.StartProgram(state.InstallDir + HelpProgramName);
    } catch (const Failure&) {
    }
  }
  throw ProgramExit{"QUILLPAD ended after error " + std::to_string(kind) + "; " + state.InstallDir + StateFileName +
                        " was left as it was when this session started." + KeptNote(state),
                    1};
}

void HelpKey(CalcState& state) {
  state.console.TimerOff();
  state.HelpRequested = true;
  SaveAndExit(state);
}

}  // namespace quillpad
