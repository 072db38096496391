// How the calculator takes the terminal and gives it back: the kitty
// keyboard protocol where the terminal answers its query, refused terminal
// types, sequences only for terminals that have them, an end signal while
// the terminal does not read, stops and continues, and the end on a
// terminal without an alternate screen.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/Pty.h"
#include "tests/e2e/PtyFixture.h"
#include "tests/e2e/TerminalFixture.h"

namespace quillpad::e2e {
namespace {

using std::chrono::milliseconds;

const std::string KeyboardQuery = "\x1b[?u";
const std::string KeyboardPush = "\x1b[>1u";
const std::string KeyboardPop = "\x1b[<u";
const std::string MouseOn = "\x1b[?1000h";

bool Contains(const std::string& text, const std::string& part, std::size_t from = 0) {
  return text.find(part, from) != std::string::npos;
}

// The calculator on a pseudo-terminal of its own, on an empty tape, without
// XTERM_VERSION.
class LifecycleOnPty : public CalculatorOnPty {
 protected:
  LifecycleOnPty() : CalculatorOnPty("lifecycle", {"XTERM_VERSION"}) {}
  // Starts the calculator on a terminal that answers the keyboard
  // protocol's query, and waits for the push that follows the answer.
  std::unique_ptr<PtyProgram> StartAnswering(std::size_t& pushAt) {
    auto program = Start();
    if (!MainScreen(*program) || !program->WaitForOutput(KeyboardQuery)) return nullptr;
    const std::size_t from = program->Output().size();
    if (!program->Send("\x1b[?0u") || !program->WaitForOutput(KeyboardPush, from)) return nullptr;
    pushAt = program->Output().find(KeyboardPush, from);
    return program;
  }
  static bool ExitedWith(PtyProgram& program, int status) {
    return WIFEXITED(program.Status()) && WEXITSTATUS(program.Status()) == status;
  }
};

TEST_F(LifecycleOnPty, TheKeyboardProtocolIsPushedOnlyWhereTheTerminalAnswers) {
  {
    SCOPED_TRACE("a terminal that does not answer");
    auto program = Start();
    ASSERT_TRUE(MainScreen(*program));
    ASSERT_TRUE(program->WaitForOutput(KeyboardQuery));
    ASSERT_TRUE(program->Send("\x1b"));
    ASSERT_TRUE(program->WaitForEnd());
    EXPECT_TRUE(ExitedWith(*program, 0));
    const std::string& out = program->Output();
    // The query once, and nothing else of the protocol.
    EXPECT_EQ(out.find(KeyboardQuery), out.rfind(KeyboardQuery));
    EXPECT_FALSE(Contains(out, "\x1b[>"));
    EXPECT_FALSE(Contains(out, KeyboardPop));
  }
  {
    SCOPED_TRACE("a terminal that answers");
    std::size_t pushAt = 0;
    auto program = StartAnswering(pushAt);
    ASSERT_TRUE(program);
    // The answer is no key: the screen stays as it was.
    EXPECT_FALSE(Contains(program->Output(), "?0u", pushAt));
    // Esc as the protocol sends it ends the run at once; the pop follows
    // the push.
    ASSERT_TRUE(program->Send("\x1b[27u"));
    ASSERT_TRUE(program->WaitForEnd());
    EXPECT_TRUE(ExitedWith(*program, 0));
    EXPECT_TRUE(Contains(program->Output(), KeyboardPop, pushAt));
  }
}

TEST_F(LifecycleOnPty, EveryWayOutPopsTheKeyboardProtocol) {
  struct WayOut {
    std::string name;
    // Leaves the program's screen; true once the program has.
    std::function<bool(PtyProgram&, std::size_t)> leave;
  };
  const std::vector<WayOut> cases = {
      {"Esc",
       [](PtyProgram& p, std::size_t) { return p.Send("\x1b[27u") && p.WaitForEnd() && ExitedWith(p, 0); }},
      {"SIGTERM",
       [](PtyProgram& p, std::size_t) {
         return kill(p.Pid(), SIGTERM) == 0 && p.WaitForEnd() && ExitedWith(p, 128 + SIGTERM);
       }},
      {"a fault",
       [](PtyProgram& p, std::size_t) {
         return kill(p.Pid(), SIGSEGV) == 0 && p.WaitForEnd() && WIFSIGNALED(p.Status());
       }},
      {"the hand-off to the help viewer",
       [](PtyProgram& p, std::size_t from) {
         return p.Send("\x1bOP") && p.WaitForOutput("QUILLPAD HELP INDEX", from);
       }},
      {"a terminal made too small",
       [](PtyProgram& p, std::size_t from) {
         return p.Resize(60, 20) && p.WaitForOutput("needs a terminal of at least 80 x 25", from);
       }},
      {"SIGTSTP",
       [](PtyProgram& p, std::size_t from) {
         return kill(p.Pid(), SIGTSTP) == 0 && p.WaitForOutput(KeyboardPop, from);
       }},
  };
  for (const WayOut& c : cases) {
    SCOPED_TRACE(c.name);
    std::size_t pushAt = 0;
    auto program = StartAnswering(pushAt);
    ASSERT_TRUE(program);
    ASSERT_TRUE(c.leave(*program, pushAt + 1));
    const std::string& out = program->Output();
    const std::size_t popAt = out.find(KeyboardPop, pushAt);
    ASSERT_NE(popAt, std::string::npos);
    if (c.name == "the hand-off to the help viewer") {
      // Popped before the help viewer drew anything.
      EXPECT_LT(popAt, out.find("QUILLPAD HELP INDEX", pushAt));
    }
  }
}

// The program on a terminal of its own leads its own session, where the
// kernel does not carry SIGTSTP out (no shell could continue it): the
// terminal is given back and taken again at once, repainted.
TEST_F(LifecycleOnPty, TheKeyboardProtocolComesBackWhenTheTerminalFitsAgainAndAfterASuspend) {
  std::size_t pushAt = 0;
  auto program = StartAnswering(pushAt);
  ASSERT_TRUE(program);
  std::size_t from = program->Output().size();
  ASSERT_TRUE(program->Resize(60, 20));
  ASSERT_TRUE(program->WaitForOutput(KeyboardPop, from));
  from = program->Output().size();
  ASSERT_TRUE(program->Resize(80, 25));
  ASSERT_TRUE(program->WaitForOutput(KeyboardPush, from));
  ASSERT_TRUE(MainScreen(*program, from));

  from = program->Output().size();
  ASSERT_EQ(kill(program->Pid(), SIGTSTP), 0);
  ASSERT_TRUE(program->WaitForOutput(KeyboardPop, from));
  from = program->Output().find(KeyboardPop, from);
  ASSERT_TRUE(program->WaitForOutput(KeyboardPush, from));
  ASSERT_TRUE(MainScreen(*program, from));  // repainted whole
  ASSERT_TRUE(program->Send("\x1b[27u"));
  ASSERT_TRUE(program->WaitForEnd());
  EXPECT_TRUE(ExitedWith(*program, 0));
}

TEST_F(LifecycleOnPty, ATerminalTypeThatCannotWorkIsRefusedInOneLine) {
  struct Case {
    std::string term;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"dumb",
       "QUILLPAD can not use the terminal type \"dumb\": it needs a terminal that can move its cursor to any "
       "cell (cup in terminfo).\r\n"},
      {"no-such\x1b[2J\x07",
       "QUILLPAD can not use the terminal type \"no-such\\x1b[2J\\x07\": terminfo does not describe it.\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    auto program = Start(c.term);
    ASSERT_TRUE(program->WaitForEnd());
    EXPECT_TRUE(ExitedWith(*program, 1));
    EXPECT_EQ(program->Output(), c.line);  // nothing drawn before or after it
  }
}

TEST_F(LifecycleOnPty, MouseCursorShapeAndKeyboardSequencesGoOnlyToTerminalsThatHaveThem) {
  struct Case {
    std::string term;
    bool has;
  };
  const std::regex cursorShape("\x1b\\[[0-9]* q");
  for (const Case& c :
       std::vector<Case>{{"vt52", false}, {"vt100", false}, {"ansi", false}, {"xterm-256color", true}}) {
    SCOPED_TRACE(c.term);
    auto program = Start(c.term);
    ASSERT_TRUE(MainScreen(*program));
    ASSERT_TRUE(program->Send("5"));  // the entry's cursor shows
    ASSERT_TRUE(program->Send("\x1b"));
    ASSERT_TRUE(program->WaitForEnd());
    EXPECT_TRUE(ExitedWith(*program, 0));
    const std::string& out = program->Output();
    EXPECT_EQ(Contains(out, MouseOn), c.has);
    EXPECT_EQ(Contains(out, "\x1b[?1006"), c.has);
    EXPECT_EQ(std::regex_search(out, cursorShape), c.has);
    EXPECT_EQ(Contains(out, KeyboardQuery), c.has);
  }
}

TEST_F(LifecycleOnPty, AnEndSignalWinsOverATerminalThatStopsReading) {
  for (int number : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(strsignal(number));
    std::ofstream(calc / "CALC.DAT", std::ios::binary);
    auto program = Start();
    ASSERT_TRUE(MainScreen(*program));
    const std::size_t from = program->Output().size();
    ASSERT_TRUE(program->Send("7M"));
    ASSERT_TRUE(program->WaitForOutput("7.00", from));
    ASSERT_TRUE(program->StopTakingOutput());
    // Keys still reach the program; what they change can not be shown.
    ASSERT_TRUE(program->Send("123456789+"));
    ASSERT_EQ(kill(program->Pid(), number), 0);
    ASSERT_TRUE(program->WaitForEnd(std::chrono::seconds(2)));
    EXPECT_TRUE(ExitedWith(*program, 128 + number));
    EXPECT_EQ(CalcDat().rfind("0\r\n7\r\n", 0), 0u) << CalcDat();
  }
}

// In tmux, run from an interactive shell with job control (bash without
// line editing, whose own terminal modes are a line at a time, echoed),
// which takes the terminal when the program stops and gives it back at fg.
class JobControl : public Terminal {
 protected:
  void StartFromShell() {
    tmux = std::make_unique<Tmux>(::testing::UnitTest::GetInstance()->current_test_info()->name());
    tmux->Start("bash --norc --noprofile --noediting -i", home.string(),
                "-u XDG_DATA_HOME HOME=" + home.string() + " TERM=tmux-256color LANG=C.UTF-8 PS1=shell:");
    ASSERT_TRUE(tmux->WaitForText("shell:")) << tmux->Text();
    tmux->Type((calc / "QUILLPAD.EXE").string());
    tmux->Send({"Enter"});
  }
  // The program, child of the shell, child of the pane's command.
  pid_t ProgramPid() {
    const int shell = std::atoi(Shell("pgrep -x -P " + std::to_string(tmux->PanePid()) + " bash").c_str());
    if (shell <= 0) return 0;
    return std::atoi(Shell("pgrep -x -P " + std::to_string(shell) + " QUILLPAD.EXE").c_str());
  }
  // The state letter of /proc/<pid>/stat ('T' stopped).
  static char State(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    return close == std::string::npos || close + 2 >= text.size() ? '?' : text[close + 2];
  }
  // ICANON and ECHO of the pane's terminal modes.
  tcflag_t LineModes() {
    const std::string tty = tmux->Display("#{pane_tty}");
    const int fd = open(tty.substr(0, tty.find('\n')).c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    termios modes{};
    const bool read = fd >= 0 && tcgetattr(fd, &modes) == 0;
    if (fd >= 0) close(fd);
    return read ? modes.c_lflag & (ICANON | ECHO) : static_cast<tcflag_t>(-1);
  }
  std::string PaneFlags() { return tmux->Display("#{alternate_on} #{cursor_flag} #{mouse_standard_flag}"); }
};

TEST_F(JobControl, AfterAStopAndFgTheScreenIsRepaintedAndKeysWorkUnechoed) {
  for (int stop : {SIGTSTP, SIGSTOP, SIGTTOU}) {
    SCOPED_TRACE(strsignal(stop));
    WriteCalcDat("");
    ASSERT_NO_FATAL_FAILURE(StartFromShell());
    ASSERT_TRUE(MainScreenShown()) << tmux->Text();
    tmux->Type("7M");
    ASSERT_TRUE(tmux->WaitForText("7.00  M")) << tmux->Text();
    const pid_t pid = ProgramPid();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, stop), 0);
    ASSERT_TRUE(WaitUntil([&] { return State(pid) == 'T'; }));
    ASSERT_TRUE(tmux->WaitForText("Stopped")) << tmux->Text();
    if (stop == SIGTSTP) {
      // Given back before the stop: the shell's own screen, the cursor
      // shown, no mouse reporting.
      EXPECT_EQ(PaneFlags(), "0 1 0\n");
      EXPECT_FALSE(Contains(tmux->Text(), "QUILLPAD  1.3")) << tmux->Text();
    }
    EXPECT_EQ(LineModes(), static_cast<tcflag_t>(ICANON | ECHO));

    tmux->Type("fg");
    tmux->Send({"Enter"});
    // The whole screen again over what the shell wrote, in the program's
    // modes, with mouse reporting.
    ASSERT_TRUE(tmux->WaitFor([](const std::string& s) {
      return !Contains(s, "Stopped") && !Contains(s, "shell:") && Contains(s, "7.00  M") &&
             Contains(LinesOf(s).back(), "QUILLPAD  1.3");
    })) << tmux->Text();
    EXPECT_TRUE(WaitUntil([&] { return LineModes() == 0; }));
    EXPECT_TRUE(WaitUntil([&] {
      return tmux->Display("#{alternate_on} #{mouse_standard_flag}") == "1 1\n";
    })) << PaneFlags();
    tmux->Type("246");
    EXPECT_TRUE(DisplayShows("246")) << tmux->Text();
    tmux->Send({"Escape"});
    ASSERT_TRUE(tmux->WaitForText("shell:")) << tmux->Text();
    tmux->Type("printf '[exited %d]\\n' $?");
    tmux->Send({"Enter"});
    ASSERT_TRUE(tmux->WaitForText("[exited ")) << tmux->Text();
    EXPECT_EQ(ExitStatus(), 0);
    const std::string saved = CalcDat();
    EXPECT_EQ(saved.substr(saved.find("\r\n") + 2, 3), "7\r\n") << saved;
    tmux.reset();
  }
}

// Without an alternate screen (the Linux console) the end clears the
// calculator's screen in white on black; with one it leaves that screen.
TEST_F(LifecycleOnPty, TheEndWithoutAnAlternateScreenClearsInWhiteOnBlack) {
  struct Case {
    std::string term;
    bool clears;
  };
  for (const Case& c : std::vector<Case>{{"linux", true}, {"xterm-256color", false}}) {
    SCOPED_TRACE(c.term);
    auto program = Start(c.term);
    ASSERT_TRUE(MainScreen(*program));
    const std::size_t from = program->Output().size();
    ASSERT_TRUE(program->Send("\x1b"));
    ASSERT_TRUE(program->WaitForEnd());
    const std::string end = program->Output().substr(from);
    // setaf 7, setab 0 and clear of both terminals' terminfo entries.
    const std::size_t pen = end.find("\x1b[37m\x1b[40m");
    const std::size_t clear =
        end.find("\x1b[H\x1b[2J") != std::string::npos ? end.find("\x1b[H\x1b[2J") : end.find("\x1b[H\x1b[J");
    EXPECT_EQ(pen != std::string::npos && clear == pen + 10, c.clears) << ::testing::PrintToString(end);
  }
}

TEST_F(Terminal, TheEndWithoutAnAlternateScreenLeavesNothingOfTheCalculator) {
  WriteCalcDat("");
  StartCalculator("linux");
  ASSERT_TRUE(MainScreenShown()) << tmux->Text();
  tmux->Send({"Escape"});
  ASSERT_TRUE(tmux->WaitForExit()) << tmux->Text();
  EXPECT_EQ(ExitStatus(), 0);
  for (const std::string& line : tmux->Lines()) EXPECT_TRUE(line.empty() || line == "[exited 0]") << line;
}

}  // namespace
}  // namespace quillpad::e2e
