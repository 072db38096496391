// The main loop. It never spins: after a pass without a key it sleeps until
// a key, the next second of the clock, the idle timer's deadline or the
// time the recovery file falls due.
#include "calculator/MainLoop.h"

#include "calculator/KeyTable.h"
#include "calculator/RecoveryFile.h"
#include "calculator/StartUp.h"
#include "tape/TapeLines.h"
#include "widgets/DateTime.h"

namespace quillpad {

bool MainLoopPass(CalcState& state) {
  Console& console = state.console;
  console.CheckEvents();
  ShowDateTime(console);
  state.LastKey = console.PollKey();
  const bool gotKey = !state.LastKey.Empty();
  if (gotKey) {
    console.TimerOff();
    console.TimerOn();
    NoteChange(state);
  }
  TrimTape(state);
  if (state.LastKey == KeyCode::Char(Key::Esc)) SaveAndExit(state);
  DispatchKey(state, KeyCode(state.LastKey));
  KeepRecoveryFile(state, !gotKey);
  return gotKey;
}

void MainLoop(CalcState& state) {
  // The (empty) last key is dispatched once before the first pass.
  DispatchKey(state, KeyCode(state.LastKey));
  for (;;) {
    if (!MainLoopPass(state)) state.console.WaitForInput(RecoveryWaitSeconds(state));
  }
}

}  // namespace quillpad
