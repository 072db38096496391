// The screen saver and its notice.
#include "screen/ScreenSaver.h"

#include <string>

#include "screen/DateTime.h"
#include "screen/MainScreen.h"

namespace quillpad {

namespace {

void BlankScreen(Console& console) {
  console.SetColours(1, 0);
  for (int row = 1; row <= 25; ++row) {
    console.MoveCursor(row, 1);
    console.WriteText(std::string(80, ' '));
  }
}

// A whole number from 1 to limit - 1, drawn from the random source.
int RandomPlace(Console& console, int limit) {
  for (;;) {
    int place = static_cast<int>(console.NextRandom() * static_cast<float>(limit));
    if (place >= 1 && place <= limit - 1) return place;
  }
}

void DrawNotice(Console& console) {
  BlankScreen(console);
  console.SeedRandom(console.TimeOfDaySeconds());
  int row = RandomPlace(console, 24);
  int column = RandomPlace(console, 50);
  console.SetColours(1, 0);
  console.MoveCursor(row, column);
  console.WriteText("QUILLPAD  screen-saver mode");
  console.SetColours(20, 0);
  console.MoveCursor(row + 1, column);
  console.WriteText("Press space bar continue...");
}

}  // namespace

void RunScreenSaver(CalcState& state) {
  Console& console = state.console;
  console.TimerOff();
  DrawNotice(console);
  float t0 = console.TimeOfDaySeconds();
  for (;;) {
    KeyCode key = console.PollKey();
    float t = console.TimeOfDaySeconds();
    if (t - t0 > 3.0f || t - t0 < 0.0f) {
      DrawNotice(console);  // a key read in this pass is dropped
      t0 = console.TimeOfDaySeconds();
      continue;
    }
    if (!key.Empty()) break;
    // Sleep until a key or the moment the notice moves on.
    console.WaitForInput(3.0 - (t - t0) + 0.01);
  }
  console.PollKey();
  BlankScreen(console);
  state.Tape.TapeViewLine = state.Tape.LineCount;
  if (state.ScreenSaverDelay != 0) console.TimerOn();
  DrawMainScreen(state);
}

void ScreenSaverKey(CalcState& state) {
  Console& console = state.console;
  console.PollKey();
  console.PollKey();
  RunScreenSaver(state);
  console.PollKey();
  console.PollKey();
}

}  // namespace quillpad
