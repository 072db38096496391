// Tests of printing the tape (F3): the page byte for byte for one, two and
// three columns, the body of each kind of tape line, the mask in force, the
// overflow form, and the printer dialog on a failing probe or output step.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "numbers/NumberText.h"
#include "platform/Failure.h"
#include "screen/DecimalSelector.h"
#include "screen/MainScreen.h"
#include "calculator/ErrorHandler.h"
#include "state/CalcState.h"
#include "tape/TapePrint.h"
#include "tape/TapeLines.h"
#include "tests/support/VirtualConsole.h"

namespace quillpad {
namespace {

const std::string Rule(22, '_');
const std::string CrLf = "\r\n";

// A virtual console whose printer fails a run of outputs (counted from 1,
// failed attempts included), as a printer that is switched off for a while.
class FlakyPrinterConsole : public VirtualConsole {
 public:
  // Outputs first .. first + count - 1 fail with kind.
  void FailOutputs(int first, int count, int kind) {
    failFirst_ = first;
    failCount_ = count;
    failKind_ = kind;
  }
  int Outputs() const { return outputs_; }

  void PrinterWrite(std::string_view text) override {
    Count();
    VirtualConsole::PrinterWrite(text);
  }
  void PrinterEndLine() override {
    Count();
    VirtualConsole::PrinterEndLine();
  }
  void PrinterFormFeed() override {
    Count();
    VirtualConsole::PrinterFormFeed();
  }

 private:
  void Count() {
    ++outputs_;
    if (outputs_ >= failFirst_ && outputs_ < failFirst_ + failCount_) throw Failure{failKind_};
  }

  int outputs_ = 0;
  int failFirst_ = 0;
  int failCount_ = 0;
  int failKind_ = 0;
};

class TapePrintTest : public ::testing::Test {
 protected:
  TapePrintTest() {
    InstallErrorHandler(state);
    DrawMainScreen(state);
  }

  // Tape lines 1..n, line i the number i with the mark "  +".
  void NumberedTape(int n) {
    for (int i = 1; i <= n; ++i) AddTapeLine(state, FullLayoutLine(std::to_string(i), "  +"));
    state.Tape.TapeViewLine = state.Tape.LineCount;
  }

  // F3 with the dialog keys waiting; the printed page split at its line ends.
  std::vector<std::string> Print(std::string_view dialogKeys = "") {
    vc.Type(dialogKeys);
    PrintTape(state);
    return PrintedLines();
  }
  std::vector<std::string> PrintedLines() const {
    std::vector<std::string> lines;
    const std::string& bytes = vc.PrinterBytes();
    std::size_t start = 0;
    for (std::size_t end; (end = bytes.find(CrLf, start)) != std::string::npos; start = end + 2) {
      lines.push_back(bytes.substr(start, end - start));
    }
    lines.push_back(bytes.substr(start));
    return lines;
  }

  // Rows 1 to 24: the dialog keeps the date and time banner of row 25 current.
  std::string ScreenAboveTheBanner() const {
    std::string rows;
    for (int row = 1; row <= 24; ++row) rows += vc.RowText(row) + "\n";
    return rows;
  }

  FlakyPrinterConsole vc;
  CalcState state{vc, vc.Services()};
};

// The row segment of the numbered tape's line i in column 1, 2 or 3.
std::string Segment(int column, int i) {
  return (column == 1 ? "| " : "   | ") + RightAligned17(std::to_string(i) + ".00") + "  + |";
}
std::string Bottom(int column) { return (column == 1 ? "|" : "   |") + Rule + "|"; }
std::string Top(int columns) {
  std::string top = " " + Rule;
  for (int column = 2; column <= columns; ++column) top += "     " + Rule;
  return top;
}

TEST_F(TapePrintTest, EmptyTapePrintsAnEmptyBoxAndTheFormFeed) {
  Print();
  EXPECT_EQ(vc.PrinterBytes(), " " + Rule + CrLf + "|" + Rule + "|\f");
}

TEST_F(TapePrintTest, TwoLinesPrintAsFourLinesEndedByTheFormFeed) {
  AddTapeLine(state, FullLayoutLine("12", "  +"));
  AddTapeLine(state, "----------------   C");
  Print();
  EXPECT_EQ(vc.PrinterBytes(), " " + Rule + CrLf +                      //
                                   "|             12.00  + |" + CrLf +    //
                                   "| ----------------   C |" + CrLf +    //
                                   "|" + Rule + "|\f");
}

// The rows that show where each column ends and is closed.
struct PageCase {
  int lines;
  int columns;
  std::vector<std::pair<int, std::string>> rows;  // printed row number, text
  std::string last;
};

void PrintTo(const PageCase& c, std::ostream* os) { *os << c.lines << " lines"; }

class PageGeometry : public TapePrintTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(PageGeometry, ColumnsOfSixtyLinesSideBySide) {
  const PageCase& c = GetParam();
  NumberedTape(c.lines);
  const std::vector<std::string> page = Print();
  const int rows = c.columns == 1 ? c.lines : 60;
  ASSERT_EQ(page.size(), static_cast<std::size_t>(rows + 2));
  EXPECT_EQ(page.front(), Top(c.columns));
  for (const auto& [row, text] : c.rows) EXPECT_EQ(page[row], text) << "row " << row;
  EXPECT_EQ(page.back(), c.last + "\f");
  for (const std::string& line : page) EXPECT_LE(line.size(), 79u) << line;  // 78 and the form feed
}

INSTANTIATE_TEST_SUITE_P(
    ByLineCount, PageGeometry,
    ::testing::Values(
        PageCase{60, 1, {{1, Segment(1, 1)}, {60, Segment(1, 60)}}, Bottom(1)},
        PageCase{61, 2,
                 {{1, Segment(1, 1) + Segment(2, 61)}, {2, Segment(1, 2) + Bottom(2)}, {3, Segment(1, 3)},
                  {60, Segment(1, 60)}},
                 Bottom(1)},
        PageCase{119, 2, {{59, Segment(1, 59) + Segment(2, 119)}, {60, Segment(1, 60) + Bottom(2)}}, Bottom(1)},
        PageCase{120, 2, {{60, Segment(1, 60) + Segment(2, 120)}}, Bottom(1) + Bottom(2)},
        PageCase{121, 3,
                 {{1, Segment(1, 1) + Segment(2, 61) + Segment(3, 121)},
                  {2, Segment(1, 2) + Segment(2, 62) + Bottom(3)},
                  {3, Segment(1, 3) + Segment(2, 63)}},
                 Bottom(1) + Bottom(2)},
        PageCase{180, 3, {{60, Segment(1, 60) + Segment(2, 120) + Segment(3, 180)}},
                 Bottom(1) + Bottom(2) + Bottom(3)}),
    [](const ::testing::TestParamInfo<PageCase>& info) { return "Lines" + std::to_string(info.param.lines); });

TEST_F(TapePrintTest, EachKindOfLinePrintsItsTwentyCharacterBody) {
  struct Row {
    std::string line;
    std::string printed;
  };
  const Row rows[] = {
      {FullLayoutLine("-3", "  ="), "|             -3.00  = |"},
      {"12.5sin", "|             12.50sin |"},                // short layout
      {FullLayoutLine("7", "  \xF6"), "|              7.00  / |"},
      {"9  \xFB", "|              9.00sqr |"},
      {"2 x\xFC", "|              2.00x^n |"},
      {"3 x\xFD", "|              3.00x^2 |"},
      {FullLayoutLine("5", "  M"), "|              5.00  M |"},
      {"", "|              0.00    |"},                 // the empty line Enter reserves
      {std::string(20, ' '), "| " + std::string(20, ' ') + " |"},
      {"  * Error \xF6 0 *    =", "|   * Error \xF6 0 *    = |"},  // text lines print as stored
      {RightAligned17("Total May") + " **", "|         Total May ** |"},
      {"** Linear Fit **", "| ** Linear Fit **     |"},   // shorter: filled with blanks
      {"12345678901234   ", "| 12345678901234       |"},  // 17th character blank: a text line
  };
  for (const Row& row : rows) AddTapeLine(state, row.line);
  const std::vector<std::string> page = Print();
  for (std::size_t i = 0; i < std::size(rows); ++i) EXPECT_EQ(page[i + 1], rows[i].printed) << "line " << i + 1;
}

TEST_F(TapePrintTest, NumbersPrintWithTheDecimalPlacesInForceAtF3) {
  AddTapeLine(state, FullLayoutLine("1.23", "  +"));
  SetDecimalPlaces(state, 4);
  EXPECT_EQ(Print()[1], "|            1.2300  + |");
  SetDecimalPlaces(state, 0);
  Print();  // a second page on the same printer
  EXPECT_EQ(PrintedLines()[3], "|                 1  + |");
  EXPECT_EQ(state.Tape.Lines[1], FullLayoutLine("1.23", "  +"));
}

TEST_F(TapePrintTest, AValueTooWideForTheMaskShiftsTheRestOfItsLine) {
  AddTapeLine(state, FullLayoutLine(" 1.5D+20", "  ="));
  NumberedTape(60);  // lines 2..61: line 61 stands in column 2 of row 1
  SetDecimalPlaces(state, 6);
  const std::string wide = FormatWithMask(state.DisplayMask, 1.5e20);
  ASSERT_GT(wide.size(), 17u);
  EXPECT_EQ(wide.front(), '%');
  EXPECT_EQ(Print()[1], "| " + wide + "  = |   |         60.000000  + |");
}

TEST_F(TapePrintTest, PrintingChangesNeitherTheStateNorTheScreen) {
  NumberedTape(70);
  state.Tape.TapeViewLine = 12;
  state.Accumulator = 4.5;
  const std::string screen = vc.ScreenText();
  Print();
  EXPECT_EQ(vc.ScreenText(), screen);
  EXPECT_EQ(state.Tape.LineCount, 70);
  EXPECT_EQ(state.Tape.TapeViewLine, 12);
  EXPECT_EQ(state.Accumulator, 4.5);
  EXPECT_TRUE(state.PrintEnabled);
}

TEST_F(TapePrintTest, TheScreenSaverMayRunBetweenTwoOutputSteps) {
  NumberedTape(1);
  int runs = 0;
  std::string printedBeforeIt;
  vc.SetInterval(5, [&] {
    ++runs;
    printedBeforeIt = vc.PrinterBytes();
  });
  vc.TimerOn();
  vc.Advance(6);  // due since before F3: it runs at the first check
  Print();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(printedBeforeIt, " ");  // after the probe, before the top rule
  EXPECT_EQ(PrintedLines().size(), 3u);
}

// --- The printer dialog ---

TEST_F(TapePrintTest, PrinterOffAndEscPrintsNothingAndLeavesTheScreen) {
  NumberedTape(3);
  const std::string screen = ScreenAboveTheBanner();
  vc.FailOutputs(1, 1000, ErrorKind::DeviceUnavailable);
  Print("x Esc");  // another key is read and ignored
  EXPECT_EQ(vc.PrinterBytes(), "");
  EXPECT_EQ(vc.Outputs(), 1);  // only the probe was tried
  EXPECT_EQ(vc.PendingKeys(), 0u);
  EXPECT_FALSE(state.PrintEnabled);
  EXPECT_EQ(ScreenAboveTheBanner(), screen);  // the dialog's box is gone again
}

TEST_F(TapePrintTest, EnterAfterThePrinterIsOnRepeatsTheProbeAndPrints) {
  AddTapeLine(state, FullLayoutLine("12", "  +"));
  vc.FailOutputs(1, 2, ErrorKind::OutOfPaper);  // still off at the first Enter
  Print("Enter Enter");
  EXPECT_EQ(vc.PrinterBytes(), " " + Rule + CrLf + "|             12.00  + |" + CrLf + "|" + Rule + "|\f");
  EXPECT_TRUE(state.PrintEnabled);
}

// The outputs of the two-line page: 1 probe, 2 top rule, 3 line end,
// 4 "| ", 5 the number, 6 its mark and blank, 7 "|", 8 line end, 9 "| ",
// 10 the text line and " |", 11 line end, 12 bottom rule, 13 form feed.
struct MidPageCase {
  const char* name;
  int failedOutput;
  int failures;
  const char* keys;
  std::string printed;
};

void PrintTo(const MidPageCase& c, std::ostream* os) { *os << c.name; }

class MidPageFailure : public TapePrintTest, public ::testing::WithParamInterface<MidPageCase> {};

TEST_P(MidPageFailure, EnterSendsTheStepAgainEscLeavesOnlyItOut) {
  const MidPageCase& c = GetParam();
  AddTapeLine(state, FullLayoutLine("12", "  +"));
  AddTapeLine(state, "----------------   C");
  vc.FailOutputs(c.failedOutput, c.failures, ErrorKind::DeviceTimeout);
  Print(c.keys);
  EXPECT_EQ(vc.PrinterBytes(), c.printed);
  EXPECT_EQ(vc.PendingKeys(), 0u);
}

const std::string TwoLinePage = " " + Rule + CrLf + "|             12.00  + |" + CrLf +
                                "| ----------------   C |" + CrLf + "|" + Rule + "|\f";

INSTANTIATE_TEST_SUITE_P(
    Steps, MidPageFailure,
    ::testing::Values(
        MidPageCase{"NumberRetried", 5, 1, "Enter", TwoLinePage},
        MidPageCase{"NumberLeftOut", 5, 1, "Esc",
                    " " + Rule + CrLf + "|   + |" + CrLf + "| ----------------   C |" + CrLf + "|" + Rule + "|\f"},
        // Esc leaves out the number; the mark then fails too and the dialog
        // comes back for it; Enter sends the mark.
        MidPageCase{"DialogComesBackForTheNextStep", 5, 2, "Esc Enter",
                    " " + Rule + CrLf + "|   + |" + CrLf + "| ----------------   C |" + CrLf + "|" + Rule + "|\f"},
        MidPageCase{"LineEndLeftOut", 8, 1, "Esc",
                    " " + Rule + CrLf + "|             12.00  + || ----------------   C |" + CrLf + "|" + Rule +
                        "|\f"},
        MidPageCase{"TextLineLeftOut", 10, 1, "Esc",
                    " " + Rule + CrLf + "|             12.00  + |" + CrLf + "| " + CrLf + "|" + Rule + "|\f"},
        MidPageCase{"FormFeedLeftOut", 13, 1, "Esc",
                    " " + Rule + CrLf + "|             12.00  + |" + CrLf + "| ----------------   C |" + CrLf +
                        "|" + Rule + "|"},
        MidPageCase{"FormFeedRetried", 13, 3, "Enter Enter Enter", TwoLinePage}),
    [](const ::testing::TestParamInfo<MidPageCase>& info) { return info.param.name; });

TEST_F(TapePrintTest, EscMidPageClearsPrintEnabledYetThePageGoesOn) {
  NumberedTape(2);
  vc.FailOutputs(2, 1, ErrorKind::DeviceFault);  // the top rule
  Print("Esc");
  EXPECT_FALSE(state.PrintEnabled);
  EXPECT_EQ(vc.PrinterBytes(), " " + CrLf + Segment(1, 1) + CrLf + Segment(1, 2) + CrLf + Bottom(1) + "\f");
}

}  // namespace
}  // namespace quillpad
