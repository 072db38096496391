// Both programs started as built, with a HOME of their own that holds no
// QUILLPAD files at all: after the screen is given back the terminal says
// that the files are missing, which folder was looked in first (as a DOS
// path and as the Linux folder below that HOME) and how to set QUILLPAD up,
// and the exit status is 1.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/TerminalFixture.h"

namespace quillpad::e2e {
namespace {

class MissingFiles : public Terminal {
 protected:
  void SetUp() override {
    Terminal::SetUp();
    // Nothing of QUILLPAD below HOME, and none in the current directory
    // (HOME itself), the last candidate of the search.
    fs::remove_all(home / ".local");
  }
  // Starts program (a built file, not a copy in drive C:) in HOME.
  void Start(const std::string& program) {
    tmux = std::make_unique<Tmux>(::testing::UnitTest::GetInstance()->current_test_info()->name());
    tmux->Start(program, home.string(),
                "-u XDG_DATA_HOME HOME=" + home.string() + " TERM=tmux-256color LANG=C.UTF-8");
  }
};

TEST_F(MissingFiles, BothProgramsSayWhereTheyLookedAndHowToSetUp) {
  struct Case {
    const char* name;
    std::string program;
    bool escFromTheIndex;  // the help viewer looks for the calculator on Esc
    std::string lookedFor;  // the line after the message
  };
  const Case cases[] = {
      {"calculator", QUILLPAD_CALCULATOR, false, ""},
      // The help viewer also names what it looked for.
      {"help viewer", QUILLPAD_HELPVIEWER, true,
       "The calculator QUILLPAD.EXE was not found in any of them.\n"},
  };
  const std::string folder = (home / ".local/share/quillpad/C/CALC/").string();
  const std::string expected =
      "Can not find QUILLPAD files, they must be in a QUILLPAD directory.\n"
      "It looked first in C:\\CALC\\, which is the folder\n"
      "  " +
      folder +
      "\n"
      "and then in 22 more folders (man quillpad lists them under FILES).\n"
      "Run quillpad to set it up: it makes that folder and starts the calculator.\n";
  const std::string ended = "\n[exited 1]\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.program);
    if (c.escFromTheIndex) {
      ASSERT_TRUE(tmux->WaitForText("QUILLPAD HELP INDEX")) << tmux->Text();
      tmux->Send({"Escape"});
    }
    ASSERT_TRUE(tmux->WaitForExit()) << tmux->Text();
    // The words stand alone at the top of the terminal, nothing else left.
    const std::string text = tmux->JoinedText();
    EXPECT_EQ(text.substr(0, text.find_last_not_of('\n') + 2), expected + c.lookedFor + ended);
    EXPECT_EQ(ExitStatus(), 1);
    EXPECT_FALSE(fs::exists(home / ".local")) << "nothing is made on the way";
    tmux.reset();
  }
}

}  // namespace
}  // namespace quillpad::e2e
