// The help viewer: drawing of the index and the pages, their two waiting
// loops, and the start of the calculator with the directory search.
#include "help/HelpViewer.h"

#include <string_view>

#include "help/HelpTopics.h"
#include "platform/Failure.h"
#include "widgets/DateTime.h"

namespace quillpad {

namespace {

// Code page 437 box and block characters.
constexpr char FullBlock = '\xDB';
constexpr char TopLeft = '\xC9';
constexpr char TopRight = '\xBB';
constexpr char BottomLeft = '\xC8';
constexpr char BottomRight = '\xBC';
constexpr char Horizontal = '\xCD';
constexpr char Vertical = '\xBA';
constexpr char LeftTee = '\xCC';
constexpr char RightTee = '\xB9';
constexpr char TopTee = '\xCB';
constexpr char BottomTee = '\xCA';

void WriteAt(Console& console, int row, int column, std::string_view text, int fg, int bg) {
  console.SetColours(fg, bg);
  console.MoveCursor(row, column);
  console.WriteText(text);
}

std::string Repeat(char c, int count) { return std::string(static_cast<std::size_t>(count), c); }

// Rows 2 to 24 filled with full blocks in fg on 0: the coloured background.
void PaintBackground(Console& console, int fg) {
  for (int row = 2; row <= 24; ++row) WriteAt(console, row, 1, Repeat(FullBlock, 80), fg, 0);
}

void WriteLabel(Console& console, int topic, int fg, int bg) {
  WriteAt(console, IndexRow(topic), IndexColumn(topic), HelpTopicAt(topic).Label, fg, bg);
}

// One poll of a waiting loop: the key (maybe empty) after the date and time
// are shown; with no key the loop sleeps until a key or the next second.
KeyCode PollAndShowDateTime(Console& console) {
  KeyCode key = console.PollKey();
  ShowDateTime(console, BannerStyle::HelpViewer);
  if (key.Empty()) console.WaitForInput();
  return key;
}

bool IsChar(const KeyCode& key, unsigned char c) { return key.IsChar() && key.Character() == c; }

// The failures that say the program file is not where InstallDir points.
bool IsFileLocationFailure(int kind) {
  return kind == ErrorKind::InvalidFileOrHandle || kind == ErrorKind::FileNotFound ||
         kind == ErrorKind::MalformedFileName || kind == ErrorKind::AccessError ||
         kind == ErrorKind::PathNotFound;
}

[[noreturn]] void EndWithMessage(Console& console, const std::string& message) {
  console.ClearScreen();
  console.MoveCursor(1, 1);
  console.WriteText(message);
  console.MoveCursor(2, 1);
  throw ProgramExit{message, 1};
}

}  // namespace

void DrawStatusBar(Console& console) {
  console.MoveCursor(25, 1, false);
  WriteAt(console, 25, 1, Repeat(' ', 80), 15, 4);
  WriteAt(console, 25, 38, "QUILLPAD", 15, 4);
}

void DrawHelpIndex(Console& console, const HelpViewerState& state) {
  WriteAt(console, 1, 1, Repeat(' ', 80), 1, 7);
  WriteAt(console, 1, 2, "<Esc> Return to QUILLPAD", 1, 7);
  WriteAt(console, 1, 45, "Use arrow keys to select help topic", 1, 7);
  PaintBackground(console, 14);

  // The box covers columns 10 to 69: a blank, the frame, a blank.
  auto boxRow = [&](int row, char left, char fill, char middle, char right) {
    std::string text = " ";
    text += left;
    text += Repeat(fill, 27);
    text += middle;
    text += Repeat(fill, 28);
    text += right;
    text += ' ';
    WriteAt(console, row, 10, text, 4, 2);
  };
  WriteAt(console, 4, 10, std::string(" ") + TopLeft + Repeat(Horizontal, 56) + TopRight + " ", 4, 2);
  WriteAt(console, 5, 10, std::string(" ") + Vertical + Repeat(' ', 56) + Vertical + " ", 4, 2);
  boxRow(6, LeftTee, Horizontal, TopTee, RightTee);
  for (int row = 7; row <= 19; ++row) boxRow(row, Vertical, ' ', Vertical, Vertical);
  boxRow(20, BottomLeft, Horizontal, BottomTee, BottomRight);
  WriteAt(console, 5, 30, "QUILLPAD HELP INDEX", 4, 2);

  for (int row = 5; row <= 21; ++row) WriteAt(console, row, 8, Repeat(FullBlock, 2), 0, 2);
  WriteAt(console, 21, 10, Repeat(FullBlock, 58), 0, 2);

  for (int topic = 1; topic <= HelpTopicCount; ++topic) WriteLabel(console, topic, 0, 2);
  WriteLabel(console, state.SelectedTopic, 10, 0);
}

void MoveSelection(Console& console, HelpViewerState& state, const KeyCode& key) {
  if (!key.IsExtended()) return;
  int topic = state.SelectedTopic;
  switch (key.Scan()) {
    case Key::Up:
      topic = topic == 1 ? HelpTopicCount : topic - 1;
      break;
    case Key::Down:
      topic = topic == HelpTopicCount ? 1 : topic + 1;
      break;
    case Key::Left:
    case Key::Right:
      topic = topic <= 13 ? topic + 13 : topic - 13;
      break;
    default:
      return;
  }
  WriteLabel(console, state.SelectedTopic, 0, 2);
  state.SelectedTopic = static_cast<int16_t>(topic);
  WriteLabel(console, state.SelectedTopic, 10, 0);
}

void DrawHelpPage(Console& console, int topic) {
  WriteAt(console, 1, 1, Repeat(' ', 80), 1, 7);
  WriteAt(console, 1, 2, "<Esc> return to QUILLPAD", 1, 7);
  WriteAt(console, 1, 52, "<Enter> return to help index", 1, 7);
  PaintBackground(console, 11);

  // The box covers columns 8 to 71: a blank, the frame, a blank.
  auto boxRow = [&](int row, char left, char fill, char right) {
    WriteAt(console, row, 8, std::string(" ") + left + Repeat(fill, 60) + right + " ", 4, 3);
  };
  boxRow(4, TopLeft, Horizontal, TopRight);
  boxRow(5, Vertical, ' ', Vertical);
  boxRow(6, LeftTee, Horizontal, RightTee);
  for (int row = 7; row <= 21; ++row) boxRow(row, Vertical, ' ', Vertical);
  boxRow(22, BottomLeft, Horizontal, BottomRight);

  for (int row = 5; row <= 23; ++row) WriteAt(console, row, 6, Repeat(FullBlock, 2), 1, 3);
  WriteAt(console, 23, 8, Repeat(FullBlock, 62), 1, 3);

  const HelpTopic& page = HelpTopicAt(topic);
  WriteAt(console, 5, TitleColumn(topic), page.Label, 0, 3);
  for (int line = 1; line <= HelpPageLines; ++line) {
    std::string_view text = page.Lines[static_cast<std::size_t>(line - 1)];
    if (!text.empty()) WriteAt(console, line + 6, 11, text, 1, 3);
  }
}

void ShowHelpPage(Console& console, HelpViewerState& state) {
  DrawHelpPage(console, state.SelectedTopic);
  for (;;) {
    KeyCode key = PollAndShowDateTime(console);
    if (IsChar(key, Key::Esc)) StartCalculator(console, state);
    if (IsChar(key, Key::Enter)) {
      DrawHelpIndex(console, state);
      return;
    }
  }
}

void StartCalculator(Console& console, HelpViewerState& state) {
  // A terminal that went away answers Esc: end quietly instead of starting
  // the calculator on a terminal that nobody sees.
  if (console.HangupRequested()) throw ProgramExit{};
  console.SetColours(7, 0);
  // A failure of another kind gets one more start from the same directory;
  // a second one ends the help viewer with a plain message.
  int otherFailures = 0;
  ErrorHandlerFn handler = [&](int kind) {
    if (IsFileLocationFailure(kind)) {
      DirectorySearchStep(console, state.InstallDir, state.DirSearchAttempt);
      otherFailures = 0;
      return StepAnswer::Retry;
    }
    if (++otherFailures < 2) return StepAnswer::Retry;
    EndWithMessage(console, "Can not start " + state.InstallDir + CalculatorProgramFile + " (error " +
                                std::to_string(kind) + ").");
  };
  RunStep(handler, [&] { console.StartProgram(state.InstallDir + CalculatorProgramFile); });
  // StartProgram only comes back by throwing; should a console return, the
  // help viewer still ends here.
  throw ProgramExit{};
}

void RunHelpViewer(Console& console) {
  HelpViewerState state;
  DrawStatusBar(console);
  DrawHelpIndex(console, state);
  for (;;) {
    MoveSelection(console, state, state.LastKey);
    state.LastKey = PollAndShowDateTime(console);
    if (IsChar(state.LastKey, Key::Esc)) StartCalculator(console, state);
    if (IsChar(state.LastKey, Key::Enter)) ShowHelpPage(console, state);
  }
}

}  // namespace quillpad
