// What comes from outside the programs, in the real terminal: program files
// that are there but cannot be started, HOME and TERM with control bytes in
// them, and tape export names that come to no name. Each is said in plain
// words (outside bytes escaped), and nothing is lost or written unasked.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "tests/e2e/Command.h"
#include "tests/e2e/TerminalFixture.h"

namespace quillpad::e2e {
namespace {

class OutsideInput : public Terminal {
 protected:
  // Makes the installed program file name unusable as what: "not
  // executable" (mode 644) or "not a program" (text without an
  // interpreter line, mode 755).
  void Spoil(const std::string& name, const std::string& what) {
    const fs::path file = calc / name;
    if (what == "not a program") {
      fs::remove(file);
      std::ofstream(file, std::ios::binary) << "this is no program\n\x01\x02\x03";
      fs::permissions(file, fs::perms(0755));
    } else {
      fs::permissions(file, fs::perms(0644));
    }
  }
};

// F1 with a help viewer that cannot be started: the tape is saved first,
// the terminal given back, a message names the help viewer and the cause
// (never the printer, never an error number), status 1.
TEST_F(OutsideInput, AHelpViewerThatCannotStartIsNamedWithItsCause) {
  for (const std::string what : {"not executable", "not a program"}) {
    SCOPED_TRACE(what);
    fs::remove_all(calc);
    calc = InstallIntoDriveC(home);
    WriteCalcDat(EmptyFile);
    Spoil("QP-HELP.PR1", what);
    StartCalculator();
    ASSERT_TRUE(MainScreenShown()) << tmux->Text();
    tmux->Type("9M");
    ASSERT_TRUE(tmux->WaitForText("9.00  M"));
    tmux->Send({"F1"});
    ASSERT_TRUE(Ends()) << tmux->Text();
    const std::string text = tmux->JoinedText();
    EXPECT_EQ(ExitStatus(), 1);
    EXPECT_NE(
        text.find("Can not start the help viewer C:\\CALC\\QP-HELP.PR1: " + what + ".\nIt is the file " +
                  (calc / "QP-HELP.PR1").string() + ".\nThe tape is saved in C:\\CALC\\CALC.DAT."),
        std::string::npos)
        << text;
    EXPECT_EQ(text.find("Printer"), std::string::npos) << text;
    EXPECT_EQ(text.find("error 1"), std::string::npos) << text;
    EXPECT_EQ(tmux->Display("#{alternate_on}").substr(0, 1), "0") << "the terminal was not given back";
    EXPECT_EQ(CalcDat().substr(0, 6), "0\r\n9\r\n");
    tmux.reset();
  }
}

// On the way back: the help viewer can not start the calculator.
TEST_F(OutsideInput, ACalculatorThatCannotStartAgainIsNamedWithItsCause) {
  WriteCalcDat(EmptyFile);
  StartCalculator();
  ASSERT_TRUE(MainScreenShown()) << tmux->Text();
  tmux->Type("4M");
  ASSERT_TRUE(tmux->WaitForText("4.00  M"));
  tmux->Send({"F1"});
  ASSERT_TRUE(tmux->WaitForText("QUILLPAD HELP INDEX")) << tmux->Text();
  Spoil("QUILLPAD.EXE", "not executable");
  tmux->Send({"Escape"});
  ASSERT_TRUE(Ends()) << tmux->Text();
  const std::string text = tmux->JoinedText();
  EXPECT_EQ(ExitStatus(), 1);
  EXPECT_NE(
      text.find("Can not start the calculator C:\\CALC\\QUILLPAD.EXE: not executable.\nIt is the file " +
                (calc / "QUILLPAD.EXE").string() + "."),
      std::string::npos)
      << text;
  EXPECT_EQ(CalcDat().substr(0, 6), "0\r\n4\r\n");
}

// Control bytes in HOME and TERM reach the terminal only escaped: the
// message shows them as \xNN, and the terminal never acts on them (an OSC
// that would set the window title leaves it as it was).
TEST_F(OutsideInput, ControlBytesInHomeAndTermAreShownEscaped) {
  struct Case {
    const char* what;
    std::string env;       // shell words that set the variable
    std::string expected;  // what the message shows
  } cases[] = {
      {"HOME", "HOME=\"$(printf '/tmp/\\033]2;OWNED\\007x')\"",
       "/tmp/\\x1b]2;OWNED\\x07x/.local/share/quillpad/C/CALC/"},
      {"TERM", "TERM=\"$(printf 'xterm\\033]2;OWNED\\007')\"",
       "QUILLPAD can not use the terminal type \"xterm\\x1b]2;OWNED\\x07\": terminfo does not describe it."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(home / ".local");  // no CALC.DAT anywhere: the message names HOME's folder
    tmux = std::make_unique<Tmux>(::testing::UnitTest::GetInstance()->current_test_info()->name());
    tmux->Start(QUILLPAD_CALCULATOR, home.string(),
                "-u XDG_DATA_HOME HOME=" + home.string() + " TERM=tmux-256color LANG=C.UTF-8 " + c.env);
    ASSERT_TRUE(Ends()) << tmux->Text();
    const std::string text = tmux->JoinedText();
    EXPECT_NE(text.find(c.expected), std::string::npos) << text;
    EXPECT_EQ(ExitStatus(), 1);
    EXPECT_EQ(tmux->Display("#{pane_title}").find("OWNED"), std::string::npos)
        << "the terminal took the bytes";
    tmux.reset();
  }
}

// Export names that come to no name before ".TXT" give "File Not Saved";
// no hidden ".TXT" appears anywhere, and the calculator goes on.
TEST_F(OutsideInput, ExportNamesThatComeToNoNameAreNotSaved) {
  WriteCalcDat(EmptyFile);
  fs::create_directories(calc / "A" / "B");
  StartCalculator();
  ASSERT_TRUE(MainScreenShown()) << tmux->Text();
  tmux->Type("12M");
  ASSERT_TRUE(tmux->WaitForText("12.00  M"));
  const char* names[] = {".", "..\\..\\..\\ESC", "\\..\\..\\ROOTX"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    tmux->Send({"S-F1"});
    ASSERT_TRUE(tmux->WaitForText("Tape File Name **"));
    tmux->Type(name);
    tmux->Send({"Enter"});
    // The name line, and right below it the line that says so.
    EXPECT_TRUE(tmux->WaitFor([&](const std::string& screen) {
      const std::vector<std::string> rows = LinesOf(screen);
      for (std::size_t row = 0; row + 1 < rows.size(); ++row) {
        if (rows[row].find(std::string(name) + " **") != std::string::npos &&
            rows[row + 1].find("File Not Saved **") != std::string::npos) {
          return true;
        }
      }
      return false;
    })) << tmux->Text();
  }
  tmux->Send({"Escape"});
  ASSERT_TRUE(Ends()) << tmux->Text();
  EXPECT_EQ(ExitStatus(), 0);
  for (const std::string& entry : EntriesOf(home)) {
    EXPECT_FALSE(entry.ends_with(".TXT")) << entry;
  }
  const std::string saved = CalcDat();
  EXPECT_EQ(saved.substr(0, 7), "0\r\n12\r\n");
  int notSaved = 0;
  for (std::size_t at = saved.find("File Not Saved"); at != std::string::npos;
       at = saved.find("File Not Saved", at + 1)) {
    ++notSaved;
  }
  EXPECT_EQ(notSaved, 3) << saved;
}

}  // namespace
}  // namespace quillpad::e2e
