// Printing the tape: the page geometry (columns of 60 lines side by side),
// the boxes' rules and row segments, and the body of each tape line, sent
// piece by piece so that a failed piece can be sent again or left out.
#include "tape/TapePrint.h"

#include <functional>
#include <string>
#include <string_view>

#include "numbers/NumberText.h"
#include "tape/TapeLines.h"

namespace quillpad {

namespace {

constexpr int LinesPerColumn = 60;
constexpr int MaxColumns = 3;
constexpr std::size_t BodyWidth = 20;
constexpr std::size_t MarkWidth = 3;

const std::string Underscores(22, '_');

// The pieces of the boxes; column 1 stands at the left margin, columns 2
// and 3 are each led by the three blanks that separate the boxes.
std::string TopRule(int column) { return (column == 1 ? " " : "     ") + Underscores; }
std::string RowOpening(int column) { return column == 1 ? "| " : "   | "; }
std::string BottomRule(int column) { return (column == 1 ? "|" : "   |") + Underscores + "|"; }

// A number line's mark as printed: the code page 437 symbols become plain
// letters, and a mark shorter than three characters is filled with blanks.
std::string PrintedMark(std::string_view line) {
  std::string mark = LineMark(line);
  if (!mark.empty()) {
    switch (static_cast<unsigned char>(mark.back())) {
      case 246: return "  /";
      case 251: return "sqr";
      case 252: return "x^n";
      case 253: return "x^2";
      default: break;
    }
  }
  mark.resize(MarkWidth, ' ');
  return mark;
}

// Sends the page's pieces, each one output step through the error handler,
// with an event check before each so the screen saver can run in between.
class PageWriter {
 public:
  explicit PageWriter(CalcState& state) : state_(state) {}

  void Write(std::string text) {
    Step([this, &text] { state_.platform.printer.PrinterWrite(text); });
  }
  void EndLine() {
    Step([this] { state_.platform.printer.PrinterEndLine(); });
  }
  void FormFeed() {
    Step([this] { state_.platform.printer.PrinterFormFeed(); });
  }

 private:
  void Step(const std::function<void()>& output) {
    state_.console.CheckEvents();
    RunStep(state_, output);
  }

  CalcState& state_;
};

// One row segment of a column: its opening, then the body of tape line
// `index` in the steps that a failure may repeat or leave out.
void WriteRowSegment(PageWriter& page, const CalcState& state, int column, int index) {
  const std::string& line = TapeLine(state, index);
  page.Write(RowOpening(column));
  if (IsTextLine(line)) {
    std::string body = line;
    if (body.size() < BodyWidth) body.resize(BodyWidth, ' ');
    page.Write(body + " |");
    return;
  }
  // Formatted anew with the mask in force now; a value too wide for the
  // mask comes out in its longer overflow form and pushes the rest along.
  page.Write(FormatWithMask(state.DisplayMask, LineValue(line)));
  page.Write(PrintedMark(line) + " ");
  page.Write("|");
}

}  // namespace

void PrintTape(CalcState& state) {
  Printer& printer = state.platform.printer;
  state.PrintEnabled = true;
  // The probe: one blank, which also begins the top rule of column 1.
  RunStep(state, [&printer] { printer.PrinterWrite(" "); });
  if (!state.PrintEnabled) return;

  const int lineCount = state.Tape.LineCount;
  const int columns = lineCount <= LinesPerColumn ? 1 : lineCount <= 2 * LinesPerColumn ? 2 : MaxColumns;
  const int rows = columns == 1 ? lineCount : LinesPerColumn;
  PageWriter page(state);

  page.Write(Underscores);
  for (int column = 2; column <= columns; ++column) page.Write(TopRule(column));
  page.EndLine();

  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      const int index = row + LinesPerColumn * (column - 1);
      if (index <= lineCount) {
        WriteRowSegment(page, state, column, index);
      } else if (index == lineCount + 1) {
        page.Write(BottomRule(column));
      }
    }
    page.EndLine();
  }

  page.Write(BottomRule(1));
  for (int column = 2; column <= MaxColumns; ++column) {
    if (lineCount >= LinesPerColumn * column) page.Write(BottomRule(column));
  }
  page.FormFeed();
}

}  // namespace quillpad
