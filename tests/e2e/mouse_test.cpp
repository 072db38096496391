// The mouse and Alt in the built programs on a real terminal: mouse
// reports as terminals write them (xterm's SGR form and the X10 form) under
// each terminal type, Alt+1 .. Alt+0 in both forms, the other Alt chords,
// and mouse reporting switched off on every way out.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/e2e/Pty.h"
#include "tests/e2e/PtyFixture.h"
#include "tests/e2e/TerminalFixture.h"

namespace quillpad::e2e {
namespace {

const std::string MouseOn = "\x1b[?1000h\x1b[?1006h";
const std::string MouseOff = "\x1b[?1000l\x1b[?1006l";

enum class Form { Sgr, X10 };

// What a terminal writes for a press (and release) of the first button, or
// one step of the wheel, at a 1-based cell.
std::string Report(Form form, int button, int row, int column, bool release) {
  if (form == Form::Sgr) {
    return "\x1b[<" + std::to_string(button) + ";" + std::to_string(column) + ";" + std::to_string(row) +
           (release ? "m" : "M");
  }
  return std::string("\x1b[M") + static_cast<char>(32 + (release ? 3 : button)) +
         static_cast<char>(32 + column) + static_cast<char>(32 + row);
}
std::string ClickBytes(Form form, int row, int column) {
  return Report(form, 0, row, column, false) + Report(form, 0, row, column, true);
}
std::string WheelBytes(Form form, bool up, int row, int column) {
  return Report(form, up ? 64 : 65, row, column, false);
}

std::string Trim(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

class Mouse : public Terminal {
 protected:
  // Writes bytes to the program as the terminal would.
  void SendBytes(const std::string& bytes) {
    std::vector<std::string> keys = {"-H"};
    for (unsigned char c : bytes) {
      char hex[3];
      std::snprintf(hex, sizeof hex, "%02x", c);
      keys.emplace_back(hex);
    }
    tmux->Send(keys);
  }
  // The glyphs of width cells of row from column (1-based).
  std::string Cells(int row, int column, int width) {
    const auto rows = FullWidthCells(*tmux);
    std::string text;
    for (int c = column; c < column + width; ++c) {
      const std::string& glyph =
          rows[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(c - 1)].glyph;
      text += glyph.empty() ? " " : glyph;
    }
    return text;
  }
  bool CellsShow(int row, int column, int width, const std::string& text) {
    return tmux->WaitFor([&](const std::string&) { return Trim(Cells(row, column, width)) == text; });
  }
  bool DisplayIs(const std::string& value) {
    return tmux->WaitFor([&](const std::string&) { return Trim(DisplayLine()) == value; });
  }
  // The bottom row of the tape window.
  bool TapeBottomIs(const std::string& text) { return CellsShow(11, 30, 21, text); }
  bool TapeWindowEmpty() {
    return tmux->WaitFor([&](const std::string&) {
      for (int row = 4; row <= 11; ++row)
        if (!Trim(Cells(row, 30, 21)).empty()) return false;
      return true;
    });
  }
  // tmux's view of the pane's mouse modes: "normal SGR" reporting, 1 or 0.
  std::string MouseModes() { return tmux->Display("#{mouse_standard_flag} #{mouse_sgr_flag}"); }
};

struct TermCase {
  const char* term;
  Form form;
};

// Under each terminal type (whose terminfo names either form's start as the
// mouse key, or none) reports of both forms act: a keypad key types, a
// legend line runs its key, the decimal arrows change the places, a tape
// arrow and the wheel scroll the tape; what they did is saved on Esc.
TEST_F(Mouse, ClicksActAsTheKeysTheyShowUnderEachTerminalType) {
  for (const TermCase& c : {TermCase{"xterm-256color", Form::Sgr}, TermCase{"xterm-256color", Form::X10},
                            TermCase{"tmux-256color", Form::Sgr}, TermCase{"tmux-256color", Form::X10},
                            TermCase{"screen", Form::Sgr}, TermCase{"linux", Form::X10}}) {
    SCOPED_TRACE(std::string(c.term) + (c.form == Form::Sgr ? " SGR" : " X10"));
    WriteCalcDat("");
    StartCalculator(c.term);
    ASSERT_TRUE(MainScreenShown()) << tmux->Text();
    tmux->Type("5");
    SendBytes(ClickBytes(c.form, 19, 40));  // keypad " 2 "
    ASSERT_TRUE(DisplayIs("52")) << tmux->Text();
    SendBytes(ClickBytes(c.form, 17, 60));  // <Shift+F5>  = x²
    ASSERT_TRUE(DisplayIs("2704.00")) << tmux->Text();
    ASSERT_TRUE(CellsShow(10, 30, 21, "2704.00  =")) << tmux->Text();
    SendBytes(ClickBytes(c.form, 4, 62));  // ◄══: one more place
    ASSERT_TRUE(DisplayIs("2704.000")) << tmux->Text();
    ASSERT_TRUE(CellsShow(4, 65, 7, ".000")) << tmux->Text();
    SendBytes(ClickBytes(c.form, 4, 75) + ClickBytes(c.form, 4, 73));  // ══► twice: two fewer
    ASSERT_TRUE(DisplayIs("2704.0")) << tmux->Text();
    ASSERT_TRUE(TapeBottomIs("")) << tmux->Text();
    SendBytes(ClickBytes(c.form, 4, 29));  // the tape window's ↑: one line up
    ASSERT_TRUE(TapeBottomIs("2704.0  =")) << tmux->Text();
    SendBytes(WheelBytes(c.form, false, 20, 70));
    ASSERT_TRUE(TapeBottomIs("")) << tmux->Text();
    SendBytes(WheelBytes(c.form, true, 8, 40));
    ASSERT_TRUE(TapeBottomIs("2704.0  =")) << tmux->Text();
    // Clicks on nothing: the status bar, the tape, "<Esc> = Quit".
    SendBytes(ClickBytes(c.form, 25, 40) + ClickBytes(c.form, 8, 40) + ClickBytes(c.form, 1, 70));
    tmux->Type("7");
    ASSERT_TRUE(DisplayIs("7")) << tmux->Text();
    tmux->Send({"Escape"});
    ASSERT_TRUE(tmux->WaitForExit()) << tmux->Text();
    EXPECT_EQ(ExitStatus(), 0);
    EXPECT_EQ(CalcDat(), EmptyFile + "\"52 x\xFD\"\r\n\" 2704  =\"\r\n\"                    \"\r\n");
    tmux.reset();
  }
}

// Alt+2 clears the tape and Alt+1 opens the help viewer, as ESC and the
// digit (tmux's and VTE's Alt) and as xterm's eight-bit meta character;
// in the help viewer a click opens a topic and a click on its page goes
// back to the index. Esc alone still leaves a dialog, and a digit typed a
// moment later is a digit.
TEST_F(Mouse, AltDigitsActAsFunctionKeysAndHelpTakesClicks) {
  WriteCalcDat(EmptyFile + "\"               42  =\"\r\n\"                    \"\r\n");
  // As in an xterm, which sets XTERM_VERSION (the eight-bit meta form is
  // taken only there, with no tmux between: TMUX is taken away).
  StartCalculator("tmux-256color", "env -u TMUX XTERM_VERSION='XTerm(388)' ");
  ASSERT_TRUE(MainScreenShown()) << tmux->Text();
  ASSERT_TRUE(CellsShow(10, 30, 21, "42.00  =")) << tmux->Text();
  tmux->Send({"M-2"});
  ASSERT_TRUE(TapeWindowEmpty()) << tmux->Text();
  tmux->Type("7+");
  ASSERT_TRUE(TapeBottomIs("7.00")) << tmux->Text();
  tmux->Type("²");  // U+00B2: xterm's Alt+2
  ASSERT_TRUE(TapeWindowEmpty()) << tmux->Text();

  tmux->Send({"M-1"});
  ASSERT_TRUE(tmux->WaitForText("QUILLPAD HELP INDEX")) << tmux->Text();
  SendBytes(ClickBytes(Form::Sgr, 11, 15));  // topic 5, " <F5>  √ Square Root"
  ASSERT_TRUE(tmux->WaitForText("<Enter> return to help index")) << tmux->Text();
  EXPECT_TRUE(CellsShow(5, 29, 27, "<F5>  √ Square Root")) << tmux->Text();
  SendBytes(ClickBytes(Form::X10, 15, 40));  // anywhere on the page
  ASSERT_TRUE(tmux->WaitForText("Use arrow keys to select help topic")) << tmux->Text();
  tmux->Send({"Escape"});
  ASSERT_TRUE(MainScreenShown()) << tmux->Text();
  tmux->Type("±");  // U+00B1: xterm's Alt+1
  ASSERT_TRUE(tmux->WaitForText("QUILLPAD HELP INDEX")) << tmux->Text();
  tmux->Send({"Escape"});
  ASSERT_TRUE(MainScreenShown()) << tmux->Text();

  tmux->Type("S");
  ASSERT_TRUE(tmux->WaitForText("Screen Saver  Delay Time")) << tmux->Text();
  tmux->Send({"Escape"});
  ASSERT_TRUE(tmux->WaitFor([](const std::string& s) { return s.find("Delay Time") == std::string::npos; }));
  tmux->Type("2");
  ASSERT_TRUE(DisplayIs("2")) << tmux->Text();
  EXPECT_EQ(tmux->Text().find("HELP INDEX"), std::string::npos);
  tmux->Send({"Escape"});
  ASSERT_TRUE(tmux->WaitForExit()) << tmux->Text();
  EXPECT_EQ(ExitStatus(), 0);
  EXPECT_EQ(CalcDat(), EmptyFile);
}

// Alt with Enter, Backspace, Tab or a character beyond ASCII (ESC and the
// key in one write, as terminals send Alt) does nothing: the calculator
// neither ends as on Esc nor takes the key itself.
TEST_F(Mouse, AltChordsDoNothing) {
  const std::string tape = EmptyFile + "\"               42  =\"\r\n\"                    \"\r\n";
  WriteCalcDat(tape);
  StartCalculator();
  ASSERT_TRUE(MainScreenShown()) << tmux->Text();
  tmux->Type("7");
  ASSERT_TRUE(DisplayIs("7")) << tmux->Text();
  tmux->Send({"M-Enter"});
  tmux->Send({"M-BSpace"});
  SendBytes("\x1b\t");
  SendBytes("\x1b\xc3\xa9");  // Alt+é
  tmux->Type("8");
  ASSERT_TRUE(DisplayIs("78")) << tmux->Text();
  EXPECT_EQ(ExitStatus(), -1);
  EXPECT_TRUE(CellsShow(10, 30, 21, "42.00  =")) << tmux->Text();
  tmux->Send({"Escape"});
  ASSERT_TRUE(tmux->WaitForExit()) << tmux->Text();
  EXPECT_EQ(ExitStatus(), 0);
  EXPECT_EQ(CalcDat(), tape);
}

// tmux started from an xterm inherits XTERM_VERSION, but passes the ² key
// of a French keyboard on as typed: it is no Alt+2, and the tape stays.
TEST_F(Mouse, SuperscriptTwoInTmuxStartedFromAnXtermKeepsTheTape) {
  WriteCalcDat(EmptyFile + "\"               42  =\"\r\n\"                    \"\r\n");
  StartCalculator("tmux-256color", "XTERM_VERSION='XTerm(388)' ");
  ASSERT_TRUE(MainScreenShown()) << tmux->Text();
  tmux->Type("7+");
  ASSERT_TRUE(TapeBottomIs("7.00")) << tmux->Text();
  tmux->Type("²");
  tmux->Type("5");
  ASSERT_TRUE(DisplayIs("5  +")) << tmux->Text();
  EXPECT_TRUE(TapeBottomIs("7.00")) << tmux->Text();
  EXPECT_NE(tmux->Text().find("42.00  ="), std::string::npos) << tmux->Text();
  tmux->Send({"Escape"});
  ASSERT_TRUE(tmux->WaitForExit()) << tmux->Text();
  EXPECT_NE(CalcDat().find("\"               42  =\""), std::string::npos) << CalcDat();
}

// The terminal reports the mouse only while the program's screen is shown:
// not while the too-small message stands, and not once the program ended.
TEST_F(Mouse, ReportingIsOnOnlyWhileTheScreenIsShown) {
  WriteCalcDat("");
  StartCalculator();
  ASSERT_TRUE(MainScreenShown()) << tmux->Text();
  EXPECT_EQ(MouseModes(), "1 1\n");
  tmux->Resize(60, 20);
  ASSERT_TRUE(tmux->WaitForText("60 x 20.")) << tmux->Text();
  EXPECT_TRUE(tmux->WaitFor([&](const std::string&) { return MouseModes() == "0 0\n"; }));
  tmux->Resize(80, 25);
  ASSERT_TRUE(MainScreenShown()) << tmux->Text();
  EXPECT_TRUE(tmux->WaitFor([&](const std::string&) { return MouseModes() == "1 1\n"; }));
  tmux->Send({"Escape"});
  ASSERT_TRUE(tmux->WaitForExit()) << tmux->Text();
  EXPECT_EQ(MouseModes(), "0 0\n");
}

// On a terminal of its own, every way out writes the mouse-off sequence after
// the last mouse-on: Esc, the hand-off to the help viewer and back, SIGTERM,
// a fault (the emergency restore) and a start that cannot go on.
class MouseOnPty : public CalculatorOnPty {
 protected:
  MouseOnPty() : CalculatorOnPty("mouse") {}
  // Reporting was switched on before from and is off again after it.
  static ::testing::AssertionResult OnThenOff(const std::string& output, std::size_t from) {
    const std::size_t on = output.rfind(MouseOn);
    const std::size_t off = output.rfind(MouseOff);
    if (on == std::string::npos || on > from)
      return ::testing::AssertionFailure() << "no mouse-on before the end";
    if (off == std::string::npos || off < on || off < from)
      return ::testing::AssertionFailure() << "no mouse-off after the last mouse-on";
    return ::testing::AssertionSuccess();
  }
};

TEST_F(MouseOnPty, EscAndTheHandOffsSwitchReportingOff) {
  auto program = Start();
  ASSERT_TRUE(program->Started());
  ASSERT_TRUE(MainScreen(*program));
  std::size_t from = program->Output().size();
  ASSERT_TRUE(program->Send("\x1bOP"));  // F1
  ASSERT_TRUE(program->WaitForOutput("QUILLPAD HELP INDEX", from));
  const std::string& out = program->Output();
  const std::size_t index = out.find("QUILLPAD HELP INDEX", from);
  const std::size_t off = out.find(MouseOff, from);
  EXPECT_LT(off, index);                     // the calculator let it go before the exec
  EXPECT_LT(out.find(MouseOn, off), index);  // the help viewer took it up again

  from = program->Output().size();
  ASSERT_TRUE(program->Send("\x1b"));
  ASSERT_TRUE(MainScreen(*program, from));
  EXPECT_NE(program->Output().find(MouseOff, from), std::string::npos);

  from = program->Output().size();
  ASSERT_TRUE(program->Send("\x1b"));
  ASSERT_TRUE(program->WaitForEnd());
  EXPECT_TRUE(WIFEXITED(program->Status()) && WEXITSTATUS(program->Status()) == 0);
  EXPECT_TRUE(OnThenOff(program->Output(), from));
}

TEST_F(MouseOnPty, SignalsAndFailedStartsSwitchReportingOff) {
  for (int number : {SIGTERM, SIGSEGV}) {
    SCOPED_TRACE(strsignal(number));
    auto program = Start();
    ASSERT_TRUE(MainScreen(*program));
    const std::size_t from = program->Output().size();
    ASSERT_EQ(kill(program->Pid(), number), 0);
    ASSERT_TRUE(program->WaitForEnd());
    if (number == SIGTERM) {
      EXPECT_TRUE(WIFEXITED(program->Status()) && WEXITSTATUS(program->Status()) == 128 + SIGTERM);
    } else {
      EXPECT_TRUE(WIFSIGNALED(program->Status()) && WTERMSIG(program->Status()) == SIGSEGV);
    }
    EXPECT_TRUE(OnThenOff(program->Output(), from));
  }
  // A second calculator on the same tape says so and ends with status 1.
  auto first = Start();
  ASSERT_TRUE(MainScreen(*first));
  auto second = Start();
  ASSERT_TRUE(second->WaitForEnd());
  EXPECT_TRUE(WIFEXITED(second->Status()) && WEXITSTATUS(second->Status()) == 1);
  const std::string& out = second->Output();
  if (out.find(MouseOn) != std::string::npos) {
    EXPECT_TRUE(OnThenOff(out, out.rfind(MouseOn)));
  }
}

}  // namespace
}  // namespace quillpad::e2e
