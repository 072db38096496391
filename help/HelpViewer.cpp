// The help viewer: drawing of the index and the pages, their two waiting
// loops (keys and clicks), and the start of the calculator with the
// directory search.
#include "help/HelpViewer.h"

#include <algorithm>
#include <string_view>

#include "help/HelpTopics.h"
#include "platform/DosPath.h"
#include "platform/Failure.h"
#include "widgets/DateTime.h"
#include "widgets/Colours.h"
#include "widgets/Glyphs.h"
#include "widgets/Layout.h"

namespace quillpad {

namespace {

using namespace Glyph;

std::string Repeat(char c, int count) { return std::string(static_cast<std::size_t>(count), c); }

// The region filled with full blocks in role's colours.
void Fill(Console& console, ColourRole role, const Layout::Region& region) {
  for (int row = region.row; row <= region.LastRow(); ++row) {
    Put(console, role, row, region.column, Repeat(FullBlock, region.width));
  }
}

void WriteLabel(Console& console, int topic, ColourRole role) {
  Put(console, role, IndexRow(topic), IndexColumn(topic), HelpTopicAt(topic).Label);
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

bool IsPress(const KeyCode& key) { return key.IsMouse() && key.Mouse().action == MouseAction::Press; }

// The key a mouse key on the help index stands for: a press on a topic's
// label highlights that topic and is Enter, which opens its page; anything
// else is no key.
KeyCode KeyOfIndexClick(Console& console, HelpViewerState& state, const KeyCode& key) {
  if (!IsPress(key)) return {};
  const int topic = TopicAt(key.Mouse().row, key.Mouse().column);
  if (topic == 0) return {};
  WriteLabel(console, state.SelectedTopic, ColourRole::HelpIndexShadow);
  state.SelectedTopic = static_cast<int16_t>(topic);
  WriteLabel(console, state.SelectedTopic, ColourRole::HelpSelectedTopic);
  return KeyCode::Char(Key::Enter);
}

// The message on the cleared screen, a line a row, then on the terminal.
[[noreturn]] void EndWithMessage(Console& console, const std::string& message) {
  console.ClearScreen();
  int row = Layout::Home.row;
  for (std::size_t start = 0; start <= message.size(); ++row) {
    const std::size_t end = std::min(message.find('\n', start), message.size());
    Put(console, row, Layout::Home.column, std::string_view(message).substr(start, end - start));
    start = end + 1;
  }
  console.MoveCursor(row, Layout::Home.column);
  throw ProgramExit{message, 1};
}

}  // namespace

void DrawStatusBar(Console& console) {
  console.MoveCursor(Layout::StatusBar.row, Layout::StatusBar.column, false);
  Blank(console, ColourRole::StatusBar, Layout::StatusBar);
  Put(console, ColourRole::StatusBar, Layout::HelpTitle, "QUILLPAD");
}

void DrawHelpIndex(Console& console, const HelpViewerState& state) {
  Blank(console, ColourRole::HelpCommandBar, Layout::HelpCommandBar);
  Put(console, ColourRole::HelpCommandBar, Layout::HelpCommandLeft, "<Esc> Return to QUILLPAD");
  Put(console, ColourRole::HelpCommandBar, Layout::HelpIndexCommandRight, "Use arrow keys to select help topic");
  Fill(console, ColourRole::HelpIndexBackground, Layout::HelpBackground);

  // The box: a blank, the frame with a wall between the two columns of
  // topics under the title row, a blank.
  const Layout::Region& box = Layout::HelpIndexBox;
  auto boxRow = [&](int row, char left, char fill, char middle, char right) {
    std::string text = " ";
    text += left;
    text += Repeat(fill, 27);
    text += middle;
    text += Repeat(fill, 28);
    text += right;
    text += ' ';
    Put(console, ColourRole::HelpIndexBox, row, box.column, text);
  };
  const int inner = box.width - 4;
  Put(console, ColourRole::HelpIndexBox, box.row, box.column,
      std::string(" ") + DDownRight + Repeat(DHorizontal, inner) + DDownLeft + " ");
  Put(console, ColourRole::HelpIndexBox, box.row + 1, box.column,
      std::string(" ") + DVertical + Repeat(' ', inner) + DVertical + " ");
  boxRow(box.row + 2, DTeeRight, DHorizontal, DTeeDown, DTeeLeft);
  for (int row = box.row + 3; row < box.LastRow(); ++row) boxRow(row, DVertical, ' ', DVertical, DVertical);
  boxRow(box.LastRow(), DUpRight, DHorizontal, DTeeUp, DUpLeft);
  Put(console, ColourRole::HelpIndexBox, Layout::HelpIndexTitle, "QUILLPAD HELP INDEX");

  Fill(console, ColourRole::HelpIndexShadow, Layout::HelpIndexShadowSide);
  Fill(console, ColourRole::HelpIndexShadow, Layout::HelpIndexShadowBottom);

  for (int topic = 1; topic <= HelpTopicCount; ++topic) WriteLabel(console, topic, ColourRole::HelpIndexShadow);
  WriteLabel(console, state.SelectedTopic, ColourRole::HelpSelectedTopic);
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
      topic = topic <= Layout::HelpIndexTopics.height ? topic + Layout::HelpIndexTopics.height
                                                     : topic - Layout::HelpIndexTopics.height;
      break;
    default:
      return;
  }
  WriteLabel(console, state.SelectedTopic, ColourRole::HelpIndexShadow);
  state.SelectedTopic = static_cast<int16_t>(topic);
  WriteLabel(console, state.SelectedTopic, ColourRole::HelpSelectedTopic);
}

void DrawHelpPage(Console& console, int topic) {
  Blank(console, ColourRole::HelpCommandBar, Layout::HelpCommandBar);
  Put(console, ColourRole::HelpCommandBar, Layout::HelpCommandLeft, "<Esc> return to QUILLPAD");
  Put(console, ColourRole::HelpCommandBar, Layout::HelpPageCommandRight, "<Enter> return to help index");
  Fill(console, ColourRole::HelpPageBackground, Layout::HelpBackground);

  // The box: a blank, the frame with a rule under the title row, a blank.
  const Layout::Region& box = Layout::HelpPageBox;
  auto boxRow = [&](int row, char left, char fill, char right) {
    Put(console, ColourRole::HelpPageBox, row, box.column,
        std::string(" ") + left + Repeat(fill, box.width - 4) + right + " ");
  };
  boxRow(box.row, DDownRight, DHorizontal, DDownLeft);
  boxRow(box.row + 1, DVertical, ' ', DVertical);
  boxRow(box.row + 2, DTeeRight, DHorizontal, DTeeLeft);
  for (int row = box.row + 3; row < box.LastRow(); ++row) boxRow(row, DVertical, ' ', DVertical);
  boxRow(box.LastRow(), DUpRight, DHorizontal, DUpLeft);

  Fill(console, ColourRole::HelpPageShadow, Layout::HelpPageShadowSide);
  Fill(console, ColourRole::HelpPageShadow, Layout::HelpPageShadowBottom);

  const HelpTopic& page = HelpTopicAt(topic);
  Put(console, ColourRole::HelpPageTitle, box.row + 1, TitleColumn(topic), page.Label);
  const Layout::Region& lines = Layout::HelpPageText;
  for (int line = 1; line <= HelpPageLines; ++line) {
    std::string_view text = page.Lines[static_cast<std::size_t>(line - 1)];
    if (!text.empty()) Put(console, ColourRole::HelpPageText, lines.row + line - 1, lines.column, text);
  }
}

void ShowHelpPage(Console& console, ProgramStarter& programs, HelpViewerState& state) {
  DrawHelpPage(console, state.SelectedTopic);
  for (;;) {
    KeyCode key = PollAndShowDateTime(console);
    if (IsChar(key, Key::Esc)) StartCalculator(console, programs, state);
    // A click anywhere on the page goes back to the index, as Enter does.
    if (IsChar(key, Key::Enter) || IsPress(key)) {
      DrawHelpIndex(console, state);
      return;
    }
  }
}

void StartCalculator(Console& console, ProgramStarter& programs, HelpViewerState& state) {
  // A terminal that went away answers Esc: end quietly instead of starting
  // the calculator on a terminal that nobody sees.
  if (console.EndRequested()) throw ProgramExit{};
  SetColours(console, ColourRole::PlainText);
  // A failure of another kind gets one more start from the same directory;
  // a second one ends the help viewer with a message that names the
  // calculator and the cause.
  int otherFailures = 0;
  FailureHandlerFn handler = [&](const Failure& failure) {
    if (ClassOf(failure.kind) == ErrorClass::FileLocation) {
      try {
        DirectorySearchStep(console, state.InstallDir, state.DirSearchAttempt);
      } catch (ProgramExit& exit) {
        // The search found no calculator anywhere.
        exit.message +=
            "\nThe calculator " + std::string(CalculatorProgramFile) + " was not found in any of them.";
        throw;
      }
      otherFailures = 0;
      return StepAnswer::Retry;
    }
    if (++otherFailures < 2) return StepAnswer::Retry;
    const std::string program = state.InstallDir + CalculatorProgramFile;
    EndWithMessage(console, StartFailedText("the calculator", program, failure, DriveRoot()));
  };
  RunStep(handler, [&] { programs.StartProgram(state.InstallDir + CalculatorProgramFile); });
  // StartProgram only comes back by throwing; should a console return, the
  // help viewer still ends here.
  throw ProgramExit{};
}

void RunHelpViewer(Console& console, ProgramStarter& programs) {
  HelpViewerState state;
  DrawStatusBar(console);
  DrawHelpIndex(console, state);
  for (;;) {
    MoveSelection(console, state, state.LastKey);
    state.LastKey = PollAndShowDateTime(console);
    if (state.LastKey.IsMouse()) state.LastKey = KeyOfIndexClick(console, state, state.LastKey);
    if (IsChar(state.LastKey, Key::Esc)) StartCalculator(console, programs, state);
    if (IsChar(state.LastKey, Key::Enter)) ShowHelpPage(console, programs, state);
  }
}

}  // namespace quillpad
