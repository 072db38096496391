// The screen saver and its notice, the delay box, and the idle timer's
// interval and handler for ScreenSaverDelay.
#include "screen/ScreenSaver.h"

#include <cfloat>
#include <cmath>
#include <string>

#include "numbers/NumberText.h"
#include "screen/MainScreen.h"
#include "widgets/Colours.h"
#include "widgets/DateTime.h"
#include "widgets/DialogBox.h"
#include "widgets/FieldEditor.h"
#include "widgets/Layout.h"

namespace quillpad {

namespace {

void BlankScreen(Console& console) { Blank(console, ColourRole::EmptyScreen, Layout::Screen); }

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
  const Layout::Region& start = Layout::SaverNoticeStart;
  int row = RandomPlace(console, start.LastRow() + 1);
  int column = RandomPlace(console, start.LastColumn() + 1);
  Put(console, ColourRole::SaverNotice, row, column, "QUILLPAD  screen-saver mode");
  Put(console, ColourRole::SaverPrompt, row + 1, column, "Press space bar continue...");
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

int IdleIntervalSeconds(float delay) {
  if (!(delay > 0)) return 0;
  // The timer takes 1 to 86400 seconds: a delay outside is brought into
  // that range rather than refused.
  if (delay > 86400.0f) return 86400;
  const int seconds = static_cast<int>(std::nearbyint(static_cast<double>(delay)));  // half to even
  return seconds < 1 ? 1 : seconds;
}

void SetUpIdleTimer(CalcState& state) {
  const int seconds = IdleIntervalSeconds(state.ScreenSaverDelay);
  if (seconds == 0) {
    DisarmIdleTimer(state);
    return;
  }
  state.console.SetInterval(seconds, [&state] { RunScreenSaver(state); });
}

void ArmIdleTimer(CalcState& state) {
  SetUpIdleTimer(state);
  if (IdleIntervalSeconds(state.ScreenSaverDelay) != 0) state.console.TimerOn();
}

void DisarmIdleTimer(CalcState& state) { state.console.ClearInterval(); }

namespace {

constexpr float LongestDelay = 85000.0f;

void DrawDelayBox(Console& console) {
  DrawDialogBox(console, Layout::DelayBox,
                {{"       Screen Saver  Delay Time       "},
                 {""},
                 {" Delay time in seconds:               "},
                 {""},
                 {" Enter < 0 > to disable screen saver  "}});
}

// The field's value as a single. A value beyond the double range (only
// typeable in the general mode after F2) counts as the largest single of
// its sign, as does a double beyond the single range: either way the box
// cuts it to 85000 when it closes.
float DelayValue(const std::string& text) {
  const std::string first12 = text.substr(0, 12);
  double value = 0;
  try {
    value = TextToNumber(first12);
  } catch (const Failure& failure) {
    if (failure.kind != ErrorKind::Overflow) throw;
    const std::size_t sign = first12.find_first_not_of(" \t\r\n");
    value = (sign != std::string::npos && first12[sign] == '-') ? -DBL_MAX : DBL_MAX;
  }
  if (value > FLT_MAX) return FLT_MAX;
  if (value < -FLT_MAX) return -FLT_MAX;
  return static_cast<float>(value);
}

}  // namespace

void EditSaverDelay(CalcState& state) {
  Console& console = state.console;
  console.TimerOff();
  DrawDelayBox(console);

  int16_t fieldIndex = 1;
  const Layout::Region& field = Layout::DelayField;
  FieldKind kind = FieldKind::Numeric;
  for (;;) {
    std::string text = TrimmedNumberText(static_cast<double>(state.ScreenSaverDelay), 7);
    const FieldExit exit = EditField(console, field, kind, fieldIndex, text);
    // F2 takes the value and edits it again, then taking any character.
    kind = FieldKind::General;
    Blank(console, ColourRole::LeftField, field);
    state.ScreenSaverDelay = DelayValue(text);
    Put(console, field.row, field.column, text);
    console.MoveCursor(field.row, field.column, true, 9, 10);
    if (exit != FieldExit::F2) break;
  }

  console.MoveCursor(Layout::Home.row, Layout::Home.column, false);
  CloseLowerBox(state, Layout::LowerBoxArea);

  float& delay = state.ScreenSaverDelay;
  if (delay != 0) {
    if (delay < 0) delay = -delay;
    if (delay > LongestDelay) delay = LongestDelay;
    ArmIdleTimer(state);
  } else {
    DisarmIdleTimer(state);
  }
}

}  // namespace quillpad
