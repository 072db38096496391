// The help viewer: golden screens of the index and of pages, the topic
// table's limits, the arrow-key rules, Enter and Esc, and the search for the
// calculator's program file when Esc hands back.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "help/HelpTopics.h"
#include "help/HelpViewer.h"
#include "platform/DosPath.h"
#include "platform/Failure.h"
#include "state/DirectorySearch.h"
#include "tests/support/VirtualConsole.h"
#include "tests/Scenario.h"
#include "tests/ScreenGolden.h"
#include "widgets/Layout.h"

namespace quillpad {
namespace {

// ---------------------------------------------------------------------------
// Golden screens, in the project's golden format (tests/ScreenGolden.h):
// glyphs as Unicode, one colour digit per cell, regenerated with GENERATE=1.

void ExpectGoldenScreen(const VirtualConsole& vc, const std::string& name) {
  EXPECT_TRUE(golden::MatchesGolden(vc.Screen(),
                                    std::string(QUILLPAD_SOURCE_DIR) + "/tests/golden/" + name + ".txt"));
}

std::string RenderScreen(const VirtualConsole& vc) { return golden::RenderScreen(vc.Screen()); }

// Cell by cell, glyph and colours: the two screens are the same.
void ExpectSameScreen(const VirtualConsole& actual, const VirtualConsole& expected) {
  // Both screens are turned into golden text, which carries a glyph and a colour digit per cell,
  // so one string comparison covers characters and colours together.
  std::string want = RenderScreen(expected), got = RenderScreen(actual);
  if (want == got) return;
  std::string diff;
  std::vector<std::string> a = golden::SplitLines(want), b = golden::SplitLines(got);
  // The loop stops at the shorter rendering, so a screen with extra lines still fails below, but
  // those extra lines are not in the printed diff.
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    if (a[i] != b[i]) diff += "- " + a[i] + "\n+ " + b[i] + "\n  " + golden::DiffMarker(a[i], b[i]) + "\n";
  ADD_FAILURE() << "screens differ\n" << diff;
}

// ---------------------------------------------------------------------------
// Running the help viewer on a virtual console.

enum class Ending { ScriptEnded, ProgramExit };

// Every test gets its own fixture, so vc and exitMessage start afresh per test but not per pass of
// a loop inside one. A loop that uses vc more than once assigns it Fresh() first, or the screen,
// clock, files and started programs of the previous pass would carry over.
class HelpViewerTest : public ::testing::Test {
 protected:
  // The viewer draws the date and time, so both must be fixed or no golden screen would match on
  // another day.
  HelpViewerTest() { vc.SetDateTime(2024, 12, 25, 9, 30, 0); }

  // A fresh console at the same date and time as vc.
  static VirtualConsole Fresh() {
    VirtualConsole console;
    console.SetDateTime(2024, 12, 25, 9, 30, 0);
    return console;
  }

  // Runs the help viewer until the keys are used up or the program ends.
  Ending Run(VirtualConsole& console, const std::string& keys) {
    // The keys are queued before the viewer starts. An empty string is a valid script: the index
    // is drawn and the run ends at the first wait for a key.
    console.Type(keys);
    try {
      // One virtual console fills both parameters, so what the viewer draws and which programs it
      // starts can be read from the same object afterwards.
      RunHelpViewer(console, console);
    } catch (const ScriptEnded&) {
      // The exception cuts the viewer off while it waits for the next key, so the console still
      // shows the screen a user would be looking at. The tests read it from there.
      return Ending::ScriptEnded;
    } catch (const ProgramExit& exit) {
      // The message is copied because the exception object is gone after the handler. A run that
      // ends by ScriptEnded leaves the value of an earlier run in place.
      exitMessage = exit.message;
      return Ending::ProgramExit;
    }
    // The viewer has no ordinary way back: it leaves by one of the two exceptions. A plain return
    // is recorded as a failure, and the value below merely satisfies the return type.
    ADD_FAILURE() << "RunHelpViewer returned";
    return Ending::ScriptEnded;
  }
  Ending Run(const std::string& keys) { return Run(vc, keys); }

  // The topic whose label is drawn in 10 on 0; 0 unless exactly one is.
  int Highlighted() const {
    // Two highlights count as none. If Down moved from topic 1 to 2 without repainting 1, both
    // would match and the result would be 0, which no test expects, so a highlight left behind is
    // caught as well as a missing one.
    int found = 0;
    for (int topic = 1; topic <= HelpTopicCount; ++topic) {
      // The first cell of a label stands for the whole label; the colours of its other cells are
      // left to the golden screens.
      const Cell& cell = vc.At(IndexRow(topic), IndexColumn(topic));
      if (cell.fg == 10 && cell.bg == 0) {
        if (found != 0) return 0;
        found = topic;
      }
    }
    return found;
  }

  VirtualConsole vc;
  std::string exitMessage;
};

TEST_F(HelpViewerTest, IndexAtStartMatchesGolden) {
  EXPECT_EQ(Run(""), Ending::ScriptEnded);
  ExpectGoldenScreen(vc, "help_index");
}

TEST_F(HelpViewerTest, PagesMatchGolden) {
  struct PageCase {
    const char* keys;
    const char* golden;
  };
  // The index starts on topic 1. Five Downs give 1 + 5 = 6; Right crosses to the topic 13 further
  // on in the same row, 14, and Down then gives 15.
  for (const PageCase& c :
       {PageCase{"Enter", "help_page_01"}, PageCase{"Down Down Down Down Down Enter", "help_page_06"},
        PageCase{"Right Down Enter", "help_page_15"}}) {
    SCOPED_TRACE(c.golden);
    VirtualConsole console = Fresh();
    EXPECT_EQ(Run(console, c.keys), Ending::ScriptEnded);
    ExpectGoldenScreen(console, c.golden);
  }
}

// ---------------------------------------------------------------------------
// The topic table.

struct TopicCase {
  int topic;
  const char* label;
  // For each entry this is 39 less half the title's width, rounded down, where the width counts
  // one blank on either side of the text and not the padding of the label. Topic 9 has 9
  // characters and 2 blanks, so 39 - 5 = 34; topic 1 has 27 cells, so 39 - 13 = 26.
  int titleColumn;
  const char* textLines;  // the non-empty lines; all others are empty
  std::vector<std::string> phrases;
};

// The special characters are single code page 437 bytes written as hex escapes. A hex escape runs
// on over every hex digit that follows, so text beginning with 0 to 9 or A to F right after one
// needs a split string literal. The blank after \xFB and the M after \x1A end theirs.
const std::vector<TopicCase>& TopicCases() {
  // Built on the first call and kept, so the returned reference stays valid and both table tests
  // share one list.
  static const std::vector<TopicCase> cases = {
      {1,
       " <F1>  Help and Operation  ",
       26,
       "1,3-5,7-10,12-13",
       {"On-line help is available at any time by pressing <F1>", "the last 180 lines of operations"}},
      {2, " <F2>  Clear Tape          ", 30, "1-2,4-9,11-13", {}},
      {3,
       " <F3>  Print Tape          ",
       30,
       "1-4,6-10,12-15",
       {"one 8-1/2 x 11 page", "3 columns on the page", "60 lines"}},
      {4, " <F4>  +/- Change Sign     ", 28, "1-2,4-7", {}},
      {5, " <F5>  \xFB Square Root       ", 29, "1-2", {}},
      {6, " <F6>  SINe                ", 33, "1-2,4-5", {"SIN \xE9 = OPPOSITE side / HYPOTHENUSE"}},
      {7, " <F7>  COSine              ", 32, "1-2,4-5", {"COS \xE9 = ADJACENT side / HYPOTHENUSE"}},
      {8, " <F8>  TANgent             ", 32, "1-2,4-5", {"TAN \xE9 = OPPOSITE side / ADJACENT side"}},
      {9, " <F9>  LOG                 ", 34, "1-2,4-5", {"0 (zero)"}},
      {10, " <F10> ln                  ", 34, "1-2,4-5", {}},
      {11, " C (Clear Operation)       ", 29, "1-2,4-5", {"key was pressed:  ------------  C"}},
      {12, " R (Recall Memory)         ", 30, "1-2,4-5", {"M = ########."}},
      {13, " M (Insert X into Memory)  ", 26, "1-2,4-5,7-9,11-13", {}},
      {14, " <Shift + F1>  Save Tape    ", 27, "1-2,4-6,8,10-12", {"Example:  C:\\TAPES\\TAPE_001"}},
      {15, " <Shift + F2>  X\x1B\x1AM         ", 29, "1-2", {"The  X\x1B\x1AM  function"}},
      {16, " <Shift + F3>  Linear Fit   ", 26, "1-6", {"Y = mX + b"}},
      {17, " <Shift + F4>  1/x          ", 30, "1-2", {}},
      {18, " <Shift + F5>  x\xFD           ", 30, "1-2", {}},
      {19,
       " <Shift + F6>  x\xFC           ",
       30,
       "1-2,4-7",
       {"1.  Type in the value for (X).", "2.  Hold the Shift key down and press <F6>.",
        "3.  Type in the value for the power (n).", "4.  Press Enter."}},
      {20, " <Shift + F7>  Loan Payment ", 25, "1-3,5-6,8-13,15", {"(example: 12.75)"}},
      {21,
       " <Shift + F8>  Loan Balance ",
       25,
       "1-2,4-5,7-14",
       {"the period number for the last payment made"}},
      {22, " <Shift + F9>  Message      ", 28, "1-4,6-12", {"17 characters"}},
      {23, " <Shift + F10> PI           ", 30, "1-5", {"3.1415926535898"}},
      {24, " Constant Registers         ", 29, "1-6,8-10,12-13", {"in the upper left block on the screen"}},
      {25, " Scrolling the Tape         ", 29, "1-5,7-10", {}},
      {26,
       " Screen Saver               ",
       32,
       "1-4,6-8,10,13-15",
       {"randomly approximately every 3 secs.", "Press the SPACE BAR to return to QUILLPAD.", "Enter 0"}},
  };
  return cases;
}

// "1,3-5,12" -> the set of line numbers.
std::vector<bool> LineSet(const std::string& ranges) {
  // One element more than there are lines, so that line numbers from 1 can be used as indexes
  // directly; element 0 stays false.
  std::vector<bool> set(HelpPageLines + 1, false);
  std::istringstream in(ranges);
  for (std::string part; std::getline(in, part, ',');) {
    std::size_t dash = part.find('-');
    int first = std::stoi(part.substr(0, dash));
    // A part without a dash is a range of one line. In "1,3-5" the part "1" gives first = last =
    // 1, and "3-5" gives 3 and 5, so elements 1, 3, 4 and 5 become true.
    int last = dash == std::string::npos ? first : std::stoi(part.substr(dash + 1));
    // The index is not range-checked, so the numbers in the table must lie between 1 and
    // HelpPageLines.
    for (int n = first; n <= last; ++n) set[static_cast<std::size_t>(n)] = true;
  }
  return set;
}

TEST(HelpTopicsTest, EveryPageKeepsItsLimitsAndPhrases) {
  for (const TopicCase& c : TopicCases()) {
    SCOPED_TRACE("topic " + std::to_string(c.topic));
    const HelpTopic& topic = HelpTopicAt(c.topic);
    EXPECT_EQ(topic.Label, c.label);
    // Topics 1 to 13 form the left index column and 14 to 26 the right one. Trailing blanks pad
    // the labels of a column to one width, so the highlight bar keeps its length as it moves.
    EXPECT_EQ(topic.Label.size(), c.topic <= 13 ? 27u : 28u);
    EXPECT_EQ(TitleColumn(c.topic), c.titleColumn);

    std::vector<bool> filled = LineSet(c.textLines);
    std::string page;
    for (int n = 1; n <= HelpPageLines; ++n) {
      std::string_view line = topic.Lines[static_cast<std::size_t>(n - 1)];
      EXPECT_LE(line.size(), static_cast<std::size_t>(HelpLineWidth)) << "line " << n;
      // The comparison works both ways: text on a line the table leaves out fails, and so does an
      // empty line the table lists.
      EXPECT_EQ(!line.empty(), filled[static_cast<std::size_t>(n)]) << "line " << n << ": " << line;
      // back() must not be called on an empty view.
      if (!line.empty()) {
        EXPECT_NE(line.back(), ' ') << "line " << n << " ends with a blank";
      }
      // The unsigned type matters: where char is signed, byte 233 would read as -23 and match
      // neither test below.
      for (unsigned char ch : line) {
        bool plain = ch >= 32 && ch <= 126;
        // Each byte outside plain ASCII is allowed just on the pages that need it, so a stray one
        // elsewhere fails. The labels are not scanned here, which is why the \xFB of topic 5 has
        // no entry.
        bool special = (ch == 233 && c.topic >= 6 && c.topic <= 8) ||
                       ((ch == 27 || ch == 26) && c.topic == 15) || (ch == 253 && c.topic == 18) ||
                       (ch == 252 && c.topic == 19);
        EXPECT_TRUE(plain || special) << "line " << n << " holds character " << int(ch);
      }
      // The newline after each line means that a phrase has to stand within a single line; one
      // that is split by a line break is not found.
      page += std::string(line) + "\n";
    }
    for (const std::string& phrase : c.phrases)
      EXPECT_NE(page.find(phrase), std::string::npos) << "missing \"" << phrase << "\"";
  }
}

TEST(HelpTopicsTest, IndexPlacesShareRowsAcrossTheColumns) {
  // The 26 topics fill two columns of 13 rows, so topic 14 is back on the row of topic 1 and 13
  // and 26 share the last row.
  const Layout::Region& topics = Layout::HelpIndexTopics;
  EXPECT_EQ(IndexRow(1), topics.row);
  EXPECT_EQ(IndexRow(14), topics.row);
  EXPECT_EQ(IndexRow(13), topics.LastRow());
  EXPECT_EQ(IndexRow(26), topics.LastRow());
  EXPECT_EQ(IndexColumn(13), topics.column);
  EXPECT_EQ(IndexColumn(14), Layout::HelpIndexSecondColumn);
}

// Every page drawn: the title in 0 on 3 from its column (the cell before
// it is the blank of the box), every line in 1 on 3 from the text's column, and the
// empty lines leave their rows of the box blank.
TEST(HelpPageTest, DrawsTitleAndLinesOfEveryTopic) {
  for (const TopicCase& c : TopicCases()) {
    SCOPED_TRACE("topic " + std::to_string(c.topic));
    VirtualConsole vc;
    // The page is drawn directly, without the key loop, so a failure here points to the drawing
    // and not to navigation.
    DrawHelpPage(vc, c.topic);
    const HelpTopic& topic = HelpTopicAt(c.topic);
    const int titleRow = Layout::HelpPageBox.row + 1;  // inside the box's top frame
    EXPECT_EQ(scenario::TextAt(vc, {titleRow, c.titleColumn}, topic.Label.size()), topic.Label);
    EXPECT_EQ(vc.At(titleRow, c.titleColumn).bg, 3);
    EXPECT_EQ(vc.At(titleRow, c.titleColumn).fg, 0);
    // This pins the left edge of the title. The title's own leading blank has foreground 0, so a
    // title drawn one column too far left would turn this cell from 4 to 0.
    EXPECT_EQ(vc.At(titleRow, c.titleColumn - 1).fg, 4);
    // Each text line and the cell after it.
    const Layout::Region& text = Layout::HelpPageText;
    const std::size_t width = static_cast<std::size_t>(text.width + 1);
    for (int n = 1; n <= HelpPageLines; ++n) {
      std::string line(topic.Lines[static_cast<std::size_t>(n - 1)]);
      const int rowOnScreen = text.row + n - 1;
      std::string row = scenario::TextAt(vc, {rowOnScreen, text.column}, width);
      // The padding requires blanks from the end of the line through the cell after the text area,
      // so leftovers and overlong lines both show up. It relies on no line being longer than the
      // area, since the subtraction is unsigned.
      EXPECT_EQ(row, line + std::string(width - line.size(), ' ')) << "row " << rowOnScreen;
      if (!line.empty()) {
        EXPECT_EQ(vc.At(rowOnScreen, text.column).fg, 1);
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Navigation.

struct MoveCase {
  const char* keys;
  int selected;
};

// Up and Down step by one through 1 to 26 in a ring, passing from one column to the other. Left
// and Right both switch to the other topic of the same row, 13 away. "Up Left Left" therefore goes
// from 1 to 26, 13 and back to 26.
TEST_F(HelpViewerTest, ArrowKeysMoveAndWrapTheHighlight) {
  for (const MoveCase& c : {
           MoveCase{"", 1},
           MoveCase{"Up", 26},      // 1 wraps to 26
           MoveCase{"Up Down", 1},  // 26 wraps to 1
           MoveCase{"Down Down", 3},
           MoveCase{"Right Up Down", 14},             // 13 goes on to 14
           MoveCase{"Right Up", 13},                  // 14 goes back to 13
           MoveCase{"Down Down Down Down Left", 18},  // 5 and 18 share a row
           MoveCase{"Down Down Down Down Right", 18},
           MoveCase{"Down Down Down Down Right Left", 5},
           MoveCase{"Up Right", 13},  // 26 and 13 share a row
           MoveCase{"Up Left Left", 26},
       }) {
    SCOPED_TRACE(std::string("keys: ") + c.keys);
    // Highlighted reads vc, so each script needs it reset to a console that has seen no keys.
    vc = Fresh();
    EXPECT_EQ(Run(c.keys), Ending::ScriptEnded);
    EXPECT_EQ(Highlighted(), c.selected);
    // The old highlight is back in black on green.
    for (int topic = 1; topic <= HelpTopicCount; ++topic) {
      if (topic == c.selected) continue;
      const Cell& cell = vc.At(IndexRow(topic), IndexColumn(topic));
      EXPECT_EQ(cell.fg, 0) << "topic " << topic;
      EXPECT_EQ(cell.bg, 2) << "topic " << topic;
    }
  }
}

TEST_F(HelpViewerTest, OtherKeysChangeNothing) {
  VirtualConsole fresh = Fresh();
  Run(fresh, "");
  // F1 is among the ignored keys: inside the viewer it opens nothing. The whole screen is
  // compared, so a moved highlight or a stray echo would show.
  Run("a 5 Tab F1 Home PgDn Backspace Space Del");
  ExpectSameScreen(vc, fresh);

  VirtualConsole page = Fresh(), pageWithKeys = Fresh();
  Run(page, "Down Enter");
  // On a page the arrow keys are ignored too, although they move the highlight on the index.
  Run(pageWithKeys, "Down Enter Up Down Left Right x F2 Space");
  ExpectSameScreen(pageWithKeys, page);
}

// Enter shows the page of the highlighted topic; Enter on the page brings
// back the same index with the same topic highlighted.
TEST_F(HelpViewerTest, EnterOpensThePageAndEnterReturnsToTheSameTopic) {
  VirtualConsole onPage = Fresh();
  Run(onPage, "Right Down Down Enter");  // topic 16
  EXPECT_EQ(scenario::TextAt(onPage, Layout::HelpCommandLeft, 24), "<Esc> return to QUILLPAD");
  // The title row, over as many cells as the title with its blanks, centred.
  const std::string title = " <Shift + F3>  Linear Fit  ";
  // The label of topic 16 is padded to 28 cells, but centring counts one blank on each side: 27
  // cells, half of which is 13, so the title starts 13 cells left of the centre.
  const int titleWidth = static_cast<int>(title.size());
  EXPECT_EQ(scenario::RegionText(
                onPage, {Layout::HelpPageBox.row + 1, Layout::HelpPageTitleCentre - titleWidth / 2, titleWidth}),
            title);

  VirtualConsole indexOnly = Fresh();
  Run(indexOnly, "Right Down Down");
  Run("Right Down Down Enter Enter");
  EXPECT_EQ(Highlighted(), 16);
  // Comparing with an index that never opened a page shows that nothing of the page is left on the
  // screen, beyond the highlight being right.
  ExpectSameScreen(vc, indexOnly);

  // The highlight goes on moving from there.
  vc = Fresh();
  Run("Right Down Down Enter Enter Down");
  EXPECT_EQ(Highlighted(), 17);
}

// The date and time stay current while the index or a page waits.
TEST_F(HelpViewerTest, ClockKeepsMovingWhileWaiting) {
  for (const char* keys : {"", "Enter"}) {
    SCOPED_TRACE(keys);
    VirtualConsole console = Fresh();
    // The allowance lets the clock run from 9:30:00 to the 9:30:03 expected below before the
    // script ends, with no key pressed in between.
    console.SetIdleAllowance(3);
    EXPECT_EQ(Run(console, keys), Ending::ScriptEnded);
    EXPECT_EQ(scenario::TextAt(console, Layout::BannerTime, 11), " 9:30:03 am");
    EXPECT_EQ(scenario::RegionStart(console, Layout::StatusBar, 24), " December 25, 2024      ");
    EXPECT_EQ(scenario::TextAt(console, Layout::HelpTitle, 8), "QUILLPAD");
    EXPECT_EQ(scenario::CellAt(console, Layout::BannerDate).fg, 15);
    EXPECT_EQ(scenario::CellAt(console, Layout::BannerDate).bg, 4);
  }
}

// ---------------------------------------------------------------------------
// Esc: handing back to the calculator.

TEST_F(HelpViewerTest, EscStartsTheCalculatorFromIndexAndFromAPage) {
  // Esc is tried from the index, from a page, and from the index after a page was closed, as the
  // key has to work in each of these states.
  for (const char* keys : {"Esc", "Down Enter Esc", "Enter Enter Esc"}) {
    SCOPED_TRACE(keys);
    vc = Fresh();
    // The file's content plays no part; it just has to exist for the start to succeed.
    vc.AddFile("C:\\CALC\\QUILLPAD.EXE", "");
    EXPECT_EQ(Run(keys), Ending::ProgramExit);
    EXPECT_EQ(vc.StartedPrograms(), std::vector<std::string>{"C:\\CALC\\QUILLPAD.EXE"});
    // The current colours must be back at 7 on 0 at the hand-over, whatever the help screens used
    // last.
    EXPECT_EQ(vc.Screen().Foreground(), 7);
    EXPECT_EQ(vc.Screen().Background(), 0);
  }
}

TEST_F(HelpViewerTest, SearchFindsTheCalculatorInLaterCandidates) {
  for (const char* where : {"C:\\QUILLPAD\\", "D:\\QUILLPAD\\", "", "B:\\"}) {
    SCOPED_TRACE(std::string("installed in '") + where + "'");
    // Without a new console the file of the previous pass would still be there and could be found
    // before the one under test.
    vc = Fresh();
    // The empty entry gives the bare name QUILLPAD.EXE, a candidate without drive or directory.
    vc.AddFile(std::string(where) + "QUILLPAD.EXE", "");
    vc.AddFile("C:\\CALC\\CALC.DAT", "");  // the calculator's data is not looked at
    EXPECT_EQ(Run("Esc"), Ending::ProgramExit);
    EXPECT_EQ(vc.StartedPrograms(), std::vector<std::string>{std::string(where) + "QUILLPAD.EXE"});
  }
}

TEST_F(HelpViewerTest, CalculatorNowhereEndsWithTheMessage) {
  EXPECT_EQ(Run("Down Esc"), Ending::ProgramExit);
  // The exit message names the places searched and the missing file, while the screen gets just
  // the short NotFoundMessage, blank-padded on its first row with the next row empty.
  EXPECT_EQ(exitMessage,
            NotFoundText(DriveRoot()) + "\nThe calculator QUILLPAD.EXE was not found in any of them.");
  EXPECT_TRUE(vc.StartedPrograms().empty());
  const std::size_t width = static_cast<std::size_t>(Layout::Screen.width);
  EXPECT_EQ(scenario::RegionRow(vc, Layout::Screen, 0),
            std::string(NotFoundMessage) + std::string(width - std::string(NotFoundMessage).size(), ' '));
  EXPECT_EQ(scenario::RegionRow(vc, Layout::Screen, 1), std::string(width, ' '));
}

// A console whose program start fails with kind for the first failures
// attempts, and which can report a terminal that went away.
class FlakyStartConsole : public VirtualConsole {
 public:
  void StartProgram(std::string_view dosPath) override {
    // The path is recorded before anything can fail, so attempts holds failed starts too, while
    // StartedPrograms of the base class lists the successful ones.
    attempts.emplace_back(dosPath);
    // A planned failure is used up just when it is thrown. Starts of other paths go on to the base
    // class, which can still fail by itself when the file does not exist.
    if (failures > 0 && (failOnlyAt.empty() || failOnlyAt == dosPath)) {
      --failures;
      throw Failure{kind};
    }
    VirtualConsole::StartProgram(dosPath);
  }
  bool EndRequested() const override { return hangup; }

  int failures = 0;
  int kind = ErrorKind::PermissionDenied;
  bool hangup = false;
  std::string failOnlyAt;  // when set, only starts of this path fail
  std::vector<std::string> attempts;
};

TEST_F(HelpViewerTest, OtherStartFailureIsTriedOnceMoreFromTheSameDirectory) {
  FlakyStartConsole console;
  console.AddFile("C:\\CALC\\QUILLPAD.EXE", "");
  console.failures = 1;
  EXPECT_EQ(Run(console, "Esc"), Ending::ProgramExit);
  EXPECT_EQ(console.attempts, (std::vector<std::string>{"C:\\CALC\\QUILLPAD.EXE", "C:\\CALC\\QUILLPAD.EXE"}));
  EXPECT_EQ(console.StartedPrograms(), std::vector<std::string>{"C:\\CALC\\QUILLPAD.EXE"});
}

TEST_F(HelpViewerTest, SecondOtherStartFailureEndsWithAPlainMessage) {
  FlakyStartConsole console;
  console.AddFile("C:\\CALC\\QUILLPAD.EXE", "");
  // Two failures use up the first try and the single retry. A third attempt would succeed and be
  // listed in StartedPrograms, so the checks below also prove that the viewer stops after two.
  console.failures = 2;
  console.kind = ErrorKind::DiskFull;
  EXPECT_EQ(Run(console, "Esc"), Ending::ProgramExit);
  EXPECT_EQ(console.attempts.size(), 2u);
  EXPECT_TRUE(console.StartedPrograms().empty());
  const std::string first = "Can not start the calculator C:\\CALC\\QUILLPAD.EXE: error 61.";
  // The second line gives the place of the file on the host: the drive letter C: becomes the
  // directory C under DriveRoot().
  EXPECT_EQ(exitMessage, first + "\nIt is the file " + DriveRoot() + "/C/CALC/QUILLPAD.EXE.");
  EXPECT_EQ(scenario::TextAt(console, Layout::Home, first.size()), first);
}

// After the search moved on, a failure of another kind still gets its one
// more try from the new directory.
TEST_F(HelpViewerTest, OtherFailureAfterTheSearchMovedOnIsRetriedThere) {
  FlakyStartConsole console;
  console.AddFile("C:\\QUILLPAD\\QUILLPAD.EXE", "");
  console.failures = 1;
  // The planned failure is tied to the second directory. The start from C:\CALC fails first
  // because no file is there, and that must neither use up the planned failure nor the viewer's
  // one retry.
  console.failOnlyAt = "C:\\QUILLPAD\\QUILLPAD.EXE";
  EXPECT_EQ(Run(console, "Esc"), Ending::ProgramExit);
  EXPECT_EQ(console.attempts,
            (std::vector<std::string>{"C:\\CALC\\QUILLPAD.EXE", "C:\\QUILLPAD\\QUILLPAD.EXE",
                                      "C:\\QUILLPAD\\QUILLPAD.EXE"}));
  EXPECT_EQ(console.StartedPrograms(), std::vector<std::string>{"C:\\QUILLPAD\\QUILLPAD.EXE"});
}

TEST_F(HelpViewerTest, GoneTerminalEndsWithoutStartingTheCalculator) {
  FlakyStartConsole console;
  // The calculator is present, so the empty list of attempts comes from the lost terminal and not
  // from a failed search.
  console.AddFile("C:\\CALC\\QUILLPAD.EXE", "");
  console.hangup = true;
  EXPECT_EQ(Run(console, "Esc"), Ending::ProgramExit);
  EXPECT_TRUE(console.attempts.empty());
  // The exit carries no text, as there is no terminal left to show it on.
  EXPECT_EQ(exitMessage, "");
}

}  // namespace
}  // namespace quillpad
