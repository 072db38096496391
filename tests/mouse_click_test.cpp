// Clicks and the wheel: every place of the main screen that shows a key acts
// as that key through the key table, everything else ignores a click, the
// dialogs and the screen saver take a click as what it is to them, and the
// help viewer opens a clicked topic and leaves a clicked page.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "help/HelpTopics.h"
#include "help/HelpViewer.h"
#include "platform/Failure.h"
#include "screen/ScreenKeys.h"
#include "calculator/KeyTable.h"
#include "tape/TapeLines.h"
#include "tests/Scenario.h"
#include "tests/ScreenGolden.h"
#include "widgets/Glyphs.h"

namespace quillpad {
namespace {

using scenario::RegionText;
using scenario::Scenario;

KeyCode Click(int row, int column) { return KeyCode::Mouse(MouseAction::Press, row, column); }
KeyCode ClickOn(const Layout::Region& region) {
  return Click(region.row + region.height / 2, region.column + region.width / 2);
}

// The key a place of the drawn screen shows, read from its cells: a legend
// names its key between angle brackets, a keypad key is its one character
// in the middle of blanks, the decimal panel's arrows are the arrow with
// its shaft and the tape window's arrows their one glyph.
KeyCode KeyShownBy(std::string_view cells) {
  if (cells.starts_with('<')) return KeyOfLegend(cells);
  if (cells == "\x11\xCD\xCD") return KeyCode::Extended(Key::Left);
  if (cells == "\xCD\xCD\x10") return KeyCode::Extended(Key::Right);
  if (cells == "\x18") return KeyCode::Extended(Key::Up);
  if (cells == "\x19") return KeyCode::Extended(Key::Down);
  const std::size_t middle = cells.size() / 2;
  if (cells.size() < 3 || cells.size() % 2 == 0 || cells[middle] == ' ') return {};
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i != middle && cells[i] != ' ') return {};
  }
  return KeyCode::Char(static_cast<unsigned char>(cells[middle]));
}

bool Overlap(const Layout::Region& a, const Layout::Region& b) {
  return a.row <= b.LastRow() && b.row <= a.LastRow() && a.column <= b.LastColumn() &&
         b.column <= a.LastColumn();
}

TEST(ClickTargets, EveryTargetShowsItsKeyOnTheDrawnScreenAndTheKeyTableHasIt) {
  Scenario sc;
  int legends = 0;
  int others = 0;
  for (const ClickTarget& target : ClickTargets()) {
    const std::string cells = RegionText(sc.vc, target.region);
    SCOPED_TRACE(scenario::Shown(cells));
    EXPECT_FALSE(target.key.Empty());
    EXPECT_EQ(KeyShownBy(cells), target.key);
    EXPECT_TRUE(InKeyTable(target.key));
    (cells.starts_with('<') ? legends : others)++;
    if (cells.starts_with('<') && target.region.row > 1) {
      // A legend line fills its box from wall to wall.
      EXPECT_EQ(sc.vc.At(target.region.row, target.region.column - 1).ch, 0xB3);
      EXPECT_EQ(sc.vc.At(target.region.row, target.region.LastColumn() + 1).ch, 0xB3);
    }
    // A click on any cell of it, first to last, is that key.
    for (int column = target.region.column; column <= target.region.LastColumn(); ++column) {
      EXPECT_EQ(KeyOfMouse(Click(target.region.row, column).Mouse()), target.key) << "column " << column;
    }
  }
  // The constant editor's hint, six constant rows and the twenty legend
  // lines; nineteen keypad keys, two decimal and four tape arrows.
  EXPECT_EQ(legends, 27);
  EXPECT_EQ(others, 25);
  const auto& targets = ClickTargets();
  for (std::size_t i = 0; i < targets.size(); ++i) {
    for (std::size_t j = i + 1; j < targets.size(); ++j)
      EXPECT_FALSE(Overlap(targets[i].region, targets[j].region));
  }
}

// Everything a run on the virtual console leaves: the screen cell by cell,
// the tape, the registers and what went to other programs and the printer.
struct Outcome {
  std::string screen;
  std::vector<std::string> tape;
  double memory;
  double x;
  int places;
  int viewLine;
  std::vector<std::string> started;
  std::string printed;
  bool operator==(const Outcome&) const = default;
};

// A calculator at work: a tape to scroll, a typed entry, C1 = 7, M = 3.
struct Working : Scenario {
  Working() {
    s.ConstantRegisters[1] = 7;
    vc.AddDirectory("C:\\CALC\\");
    vc.AddFile("C:\\CALC\\QP-HELP.PR1", "");
    for (int i = 1; i <= 12; ++i) Keys(std::to_string(i) + " +");
    Keys("3 M Enter PgUp 12");
  }

  // Hands key to the dispatcher as the main loop does; dialogs that wait
  // for keys end with the scenario.
  Outcome Press(const KeyCode& key) {
    try {
      DispatchKey(s, key);
    } catch (const ScriptEnded&) {
    } catch (const ProgramExit&) {
    }
    return {golden::RenderScreen(vc.Screen()),
            Tape(),
            s.MemoryRegister,
            s.XRegister,
            s.DecimalPlaces,
            s.Tape.TapeViewLine,
            vc.StartedPrograms(),
            vc.PrinterBytes()};
  }
};

TEST(ClickTargets, AClickDoesWhatItsKeyDoes) {
  for (const ClickTarget& target : ClickTargets()) {
    Working byKey;
    Working byClick;
    const std::string shown = scenario::Shown(RegionText(byKey.vc, target.region));
    SCOPED_TRACE(shown);
    const Outcome before = byKey.Press(KeyCode{});
    const Outcome keyed = byKey.Press(target.key);
    const Outcome clicked = byClick.Press(ClickOn(target.region));
    EXPECT_TRUE(clicked == keyed);
    EXPECT_FALSE(keyed == before);  // the key does something here
  }
}

TEST(ClickTargets, ClicksActAsTheLegendsSay) {
  {
    Working sc;
    sc.Press(Click(1, 5));  // <Ctrl+F10> = to change constant registers: the editor opens
    EXPECT_EQ(RegionText(sc.vc, Layout::CommandBar).find("<Ctrl+F10>"), std::string::npos);
  }
  {
    Working sc;
    sc.Press(Click(14, 5));  // <F2>  = Clear Tape
    EXPECT_TRUE(sc.Tape().empty());
  }
  {
    Working sc;
    sc.Press(Click(17, 60));  // <Shift+F5>  = x²
    EXPECT_EQ(scenario::Tail(sc.Tape(), 3), (scenario::Lines{"12 x²", " 144  =", scenario::BlankLine}));
  }
  {
    Working sc;
    sc.Press(Click(4, 3));  // <Ctrl+F1> = 7
    EXPECT_EQ(sc.s.XRegister, 7);
    EXPECT_EQ(scenario::Shown(RegionText(sc.vc, Layout::DisplayValue)), "                7");
  }
  {
    Working sc;
    sc.Press(Click(15, 36));  // keypad 7 after the typed 12
    EXPECT_EQ(sc.Display(), "              127   |");
  }
  {
    Working sc;
    sc.Press(Click(Layout::DecimalMorePlaces.row, Layout::DecimalMorePlaces.column));
    EXPECT_EQ(RegionText(sc.vc, {4, 65, 7}), "   .000");
    sc.Press(Click(Layout::DecimalFewerPlaces.row, Layout::DecimalFewerPlaces.LastColumn()));
    sc.Press(Click(Layout::DecimalFewerPlaces.row, Layout::DecimalFewerPlaces.column));
    EXPECT_EQ(RegionText(sc.vc, {4, 65, 7}), "     .0");
  }
  {
    Working sc;
    const int view = sc.s.Tape.TapeViewLine;
    sc.Press(Click(Layout::TapeWindow.row, Layout::TapeGauge.column));
    EXPECT_EQ(sc.s.Tape.TapeViewLine, view - 1);
    sc.Press(Click(Layout::TapeWindow.LastRow(), Layout::TapeGaugeRightColumn));
    sc.Press(Click(Layout::TapeWindow.LastRow(), Layout::TapeGauge.column));
    EXPECT_EQ(sc.s.Tape.TapeViewLine, view + 1);
  }
}

TEST(ClickTargets, TheWheelScrollsTheTapeAsUpAndDown) {
  for (const auto& [action, key] : {std::pair{MouseAction::WheelUp, KeyCode::Extended(Key::Up)},
                                    std::pair{MouseAction::WheelDown, KeyCode::Extended(Key::Down)}}) {
    Working byKey;
    Working byWheel;
    const Outcome keyed = byKey.Press(key);
    // Wherever the pointer stands.
    EXPECT_TRUE(byWheel.Press(KeyCode::Mouse(action, 20, 70)) == keyed);
    EXPECT_NE(byKey.s.Tape.TapeViewLine, Working().s.Tape.TapeViewLine);
  }
}

TEST(ClickTargets, ClicksElsewhereDoNothing) {
  // clang-format off
  const std::vector<std::pair<int, int>> cells = {
      {1, 1},   {1, 50},  {1, 68},  {1, 79},  // the command bar's blanks and "<Esc> = Quit"
      {2, 40},  {24, 40}, {25, 40},           // empty rows and the status bar
      {3, 1},   {10, 12}, {12, 1},  {23, 60}, // box frames
      {6, 40},  {13, 35}, {13, 48},           // the tape window and the display line
      {7, 29},  {7, 51},  {12, 40},           // the gauge and the rule under the tape
      {14, 31}, {15, 34}, {16, 40}, {21, 42}, // the keypad's frame
      {4, 66},  {4, 64},  {4, 72},  {5, 60},  // the sample, the blanks beside it, the hint
      {9, 65},  {11, 10}, {7, 70},            // the M value and the gaps
      {30, 100}, {255, 255},                  // beyond the screen
  };
  // clang-format on
  for (const auto& [row, column] : cells) {
    SCOPED_TRACE(std::to_string(row) + ", " + std::to_string(column));
    Working sc;
    const Outcome before = sc.Press(KeyCode{});
    EXPECT_TRUE(sc.Press(Click(row, column)) == before);
  }
}

// A click reaches only what is shown: the field editor and the questions of
// a dialogue take it as no key at all, so the legends the box covers do not
// act; the screen saver ends on it as on any key and drops it.
TEST(ClickTargets, DialogsIgnoreClicksAndTheSaverWakesOnOne) {
  struct DialogCase {
    const char* name;
    KeyCode opens;
    std::vector<KeyCode> clicks;
    const char* closes;
  };
  const std::vector<DialogCase> dialogs = {
      // <F2>  = Clear Tape and <Shift+F5>  = x² beside the delay box, and
      // keypad 7 in its field.
      {"delay box", KeyCode::Char('S'), {Click(14, 5), Click(17, 60), Click(15, 36)}, "Enter"},
      {"loan question", ShiftFKey(7), {Click(15, 36), Click(14, 5)}, "Esc"},
      {"tape message", ShiftFKey(9), {Click(15, 36), Click(14, 5)}, "Enter"},
      {"constant editor", CtrlFKey(10), {Click(4, 14), Click(14, 5)}, "Esc"},
  };
  for (const DialogCase& dialog : dialogs) {
    SCOPED_TRACE(dialog.name);
    Working withClicks;
    Working without;
    for (const KeyCode& click : dialog.clicks) withClicks.vc.PushKey(click);
    withClicks.vc.Type(dialog.closes);
    without.vc.Type(dialog.closes);
    const Outcome clicked = withClicks.Press(dialog.opens);
    EXPECT_TRUE(clicked == without.Press(dialog.opens));
    EXPECT_EQ(withClicks.vc.PendingKeys(), 0u);
    EXPECT_FALSE(withClicks.Tape().empty());
  }
  {
    Working sc;
    const std::vector<std::string> tape = sc.Tape();
    bool clicked = false;
    sc.vc.SetIdleAllowance(10);
    sc.vc.SetKeySource([&] {
      if (clicked || sc.vc.ScreenText().find("screen-saver mode") == std::string::npos) return KeyCode{};
      clicked = true;
      return Click(14, 5);
    });
    sc.Press(KeyCode::Char(Key::Space));
    EXPECT_TRUE(clicked);
    EXPECT_EQ(sc.Tape(), tape);
    EXPECT_EQ(scenario::RegionRow(sc.vc, Layout::LeftLegend, 2), "\xB3<F2>  = Clear Tape     \xB3");
  }
}

// ---------------------------------------------------------------------------
// The help viewer.

struct HelpRun {
  HelpRun() { vc.SetDateTime(2024, 12, 25, 9, 30, 0); }
  void Run(const std::vector<KeyCode>& keys) {
    for (const KeyCode& key : keys) vc.PushKey(key);
    try {
      RunHelpViewer(vc, vc);
    } catch (const ScriptEnded&) {
    }
  }
  // The page of topic t is shown: its title and first line.
  bool ShowsPage(int topic) const {
    const HelpTopic& page = HelpTopicAt(topic);
    return RegionText(vc, {5, TitleColumn(topic), static_cast<int>(page.Label.size())}) == page.Label &&
           RegionText(vc, {Layout::HelpPageText.row, Layout::HelpPageText.column,
                           static_cast<int>(page.Lines[0].size())}) == page.Lines[0];
  }
  bool ShowsIndexWith(int topic) const {
    return RegionText(vc, {Layout::HelpIndexTitle.row, Layout::HelpIndexTitle.column, 19}) ==
               "QUILLPAD HELP INDEX" &&
           vc.At(IndexRow(topic), IndexColumn(topic)).fg == 10;
  }
  VirtualConsole vc;
};

TEST(HelpClicks, EveryCellOfATopicsLabelAndNoOtherIsThatTopic) {
  for (int topic = 1; topic <= HelpTopicCount; ++topic) {
    const int row = IndexRow(topic);
    const int first = IndexColumn(topic);
    const int last = first + static_cast<int>(HelpTopicAt(topic).Label.size()) - 1;
    for (int column = first; column <= last; ++column) EXPECT_EQ(TopicAt(row, column), topic);
    EXPECT_NE(TopicAt(row, first - 1), topic);
    EXPECT_NE(TopicAt(row, last + 1), topic);
    EXPECT_EQ(TopicAt(row - 1, first), topic == 1 || topic == 14 ? 0 : topic - 1);
  }
  EXPECT_EQ(TopicAt(Layout::HelpIndexTitle.row, Layout::HelpIndexTitle.column), 0);
  EXPECT_EQ(TopicAt(IndexRow(1), Layout::HelpIndexSecondColumn - 1), 0);  // the middle wall
}

TEST(HelpClicks, AClickOnATopicOpensItAndAClickOnThePageReturnsToTheIndex) {
  for (int topic : {1, 13, 14, 18, 26}) {
    SCOPED_TRACE(topic);
    const KeyCode onTopic = Click(IndexRow(topic), IndexColumn(topic) + 3);
    HelpRun opened;
    opened.Run({onTopic});
    EXPECT_TRUE(opened.ShowsPage(topic));
    HelpRun back;
    back.Run({onTopic, Click(12, 40)});
    EXPECT_TRUE(back.ShowsIndexWith(topic));
  }
  // The page is the one Enter opens for the same topic.
  HelpRun byClick;
  HelpRun byKeys;
  byClick.Run({Click(IndexRow(18), IndexColumn(18))});
  byKeys.vc.Type("Right Down Down Down Down Enter");
  byKeys.Run({});
  EXPECT_EQ(golden::RenderScreen(byClick.vc.Screen()), golden::RenderScreen(byKeys.vc.Screen()));
}

TEST(HelpClicks, OtherClicksAndTheWheelChangeNothing) {
  HelpRun help;
  help.Run({});
  const std::string index = golden::RenderScreen(help.vc.Screen());
  help.Run({Click(5, 35), Click(6, 20), Click(1, 5), Click(20, 30), Click(IndexRow(3), 39), Click(22, 9),
            KeyCode::Mouse(MouseAction::WheelDown, IndexRow(3), 15)});
  EXPECT_EQ(golden::RenderScreen(help.vc.Screen()), index);
  help.Run({KeyCode::Char(Key::Enter), KeyCode::Mouse(MouseAction::WheelDown, 10, 20)});
  EXPECT_TRUE(help.ShowsPage(1));
}

}  // namespace
}  // namespace quillpad
