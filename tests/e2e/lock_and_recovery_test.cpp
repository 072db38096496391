// The tape's lock and its recovery file in the real terminal: a recovery
// file is taken whatever process number it names (also after a power cut
// that left its number to another process), a lock file or a recovery file
// that is a link is never written through, and a second start names the
// process that really holds the tape.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>

#include "tests/e2e/TerminalFixture.h"

namespace quillpad::e2e {
namespace {

class LockAndRecovery : public Terminal {
 protected:
  // The process in the pane that runs the named program: the child of
  // parent (the pane's shell when 0).
  int ChildNamed(const std::string& program, int parent = 0) {
    const int of = parent > 0 ? parent : tmux->PanePid();
    return std::atoi(Shell("pgrep -P " + std::to_string(of) + " -x " + program).c_str());
  }
  // A recovery file as a calculator with process number writer leaves it:
  // M = 21 and the tape 5 + 7 = 12.
  static std::string RecoveryFile(const std::string& writer) {
    return "QUILLPAD RECOVERY " + writer +
           "\r\n0\r\n21\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n\"                5   \"\r\n\"                7  "
           "+\"\r\n"
           "\"               12  =\"\r\n\"                    \"\r\n";
  }
  // Waits until the recovery file holds text.
  bool RecoveryFileHolds(const std::string& text) {
    return WaitUntil([&] { return ReadFile(calc / "CALC.RCV").find(text) != std::string::npos; });
  }
};

// Process 1 always runs, and so does the test itself: neither number keeps
// the calculator from taking the tape the file holds.
TEST_F(LockAndRecovery, ARecoveryFileNamingALivingProcessIsTaken) {
  for (const std::string& writer : {std::string("1"), std::to_string(getpid())}) {
    SCOPED_TRACE("process " + writer);
    WriteCalcDat(EmptyFile);
    std::ofstream(calc / "CALC.RCV", std::ios::binary) << RecoveryFile(writer);
    StartCalculator();
    ASSERT_TRUE(MainScreenShown()) << tmux->Text();
    EXPECT_TRUE(tmux->WaitForText("Tape Recovered **")) << tmux->Text();
    EXPECT_TRUE(tmux->WaitForText("M =  21")) << tmux->Text();
    EXPECT_TRUE(tmux->WaitForText("12.00  =")) << tmux->Text();
    tmux->Send({"Escape"});
    ASSERT_TRUE(Ends()) << tmux->Text();
    EXPECT_EQ(CalcDat().substr(0, 7), "0\r\n21\r\n");
    EXPECT_FALSE(fs::exists(calc / "CALC.RCV"));
    tmux.reset();
  }
}

// A power cut, as process-number namespaces give it: the calculator runs as
// process 1 of its namespace and everything in it dies at once. At the
// next start process numbers begin again, and process 1 is a living shell
// whose child the new calculator is: the tape still comes back.
TEST_F(LockAndRecovery, AfterAPowerCutTheTapeComesBackThoughItsNumberIsTaken) {
  int status = 0;
  Shell("unshare -p -f --mount-proc true 2>/dev/null", &status);
  if (geteuid() != 0 || status != 0) GTEST_SKIP() << "needs root and process-number namespaces (unshare -p)";
  WriteCalcDat(EmptyFile);
  StartCalculator("tmux-256color", "unshare -p -f --mount-proc ");
  ASSERT_TRUE(MainScreenShown()) << tmux->Text();
  tmux->Type("5+7");
  tmux->Send({"Enter"});
  tmux->Type("21M");
  ASSERT_TRUE(tmux->WaitForText("21.00  M"));
  ASSERT_TRUE(RecoveryFileHolds("\r\n21\r\n")) << "no recovery file within 5 s";
  EXPECT_EQ(ReadFile(calc / "CALC.RCV").rfind("QUILLPAD RECOVERY 1\r\n", 0), 0u)
      << "not process 1 of its namespace";
  // The power goes: the namespace's first process killed ends all of it.
  const int calculator = ChildNamed("QUILLPAD.EXE", ChildNamed("unshare"));
  ASSERT_GT(calculator, 0);
  ASSERT_EQ(kill(calculator, SIGKILL), 0);
  ASSERT_TRUE(Ends()) << tmux->Text();
  EXPECT_EQ(CalcDat(), EmptyFile);
  tmux.reset();

  StartCalculator("tmux-256color", "unshare -p -f --mount-proc sh -c '\"$0\"; exit $?' ");
  ASSERT_TRUE(MainScreenShown()) << tmux->Text();
  EXPECT_TRUE(tmux->WaitForText("Tape Recovered **")) << tmux->Text();
  EXPECT_TRUE(tmux->WaitForText("M =  21")) << tmux->Text();
  tmux->Type("1M");  // a change, so that the recovery file is written anew
  ASSERT_TRUE(tmux->WaitForText("1.00  M"));
  ASSERT_TRUE(RecoveryFileHolds("QUILLPAD RECOVERY 2\r\n")) << ReadFile(calc / "CALC.RCV");
  EXPECT_NE(ReadFile(calc / "CALC.RCV").find("12  ="), std::string::npos)
      << "the recovered tape was written over";
  tmux->Send({"Escape"});
  ASSERT_TRUE(Ends()) << tmux->Text();
  EXPECT_EQ(ExitStatus(), 0);
  EXPECT_NE(CalcDat().find("\"   Tape Recovered **\""), std::string::npos) << CalcDat();
  EXPECT_NE(CalcDat().find("12  ="), std::string::npos) << CalcDat();
}

// A lock file that is a link: the start is refused with a message that
// names it, and neither the link nor its target changes.
TEST_F(LockAndRecovery, ALinkedLockFileIsRefusedAndItsTargetUntouched) {
  WriteCalcDat(EmptyFile);
  const fs::path victim = home / "VICTIM.TXT";
  std::ofstream(victim, std::ios::binary) << "precious";
  fs::create_symlink(victim, calc / "CALC.LCK");
  StartCalculator();
  ASSERT_TRUE(Ends()) << tmux->Text();
  EXPECT_EQ(ExitStatus(), 1);
  const std::string text = tmux->JoinedText();
  EXPECT_NE(
      text.find("QUILLPAD can not lock the tape C:\\CALC\\CALC.DAT: its lock file C:\\CALC\\CALC.LCK (" +
                (calc / "CALC.LCK").string() + ") is not the file QUILLPAD makes, it is a symbolic link"),
      std::string::npos)
      << text;
  EXPECT_EQ(ReadFile(victim), "precious");
  EXPECT_TRUE(fs::is_symlink(calc / "CALC.LCK"));
  EXPECT_EQ(CalcDat(), EmptyFile);
}

// A recovery file that is a link is not read, and the run's recovery file
// takes its place (the link replaced, its target untouched); the save at
// Esc removes it.
TEST_F(LockAndRecovery, ALinkedRecoveryFileIsReplacedAndItsTargetUntouched) {
  WriteCalcDat(EmptyFile);
  const fs::path victim = home / "VICTIM.TXT";
  std::ofstream(victim, std::ios::binary) << RecoveryFile("99999");
  fs::create_symlink(victim, calc / "CALC.RCV");
  StartCalculator();
  ASSERT_TRUE(MainScreenShown()) << tmux->Text();
  tmux->Type("5M");
  ASSERT_TRUE(tmux->WaitForText("5.00  M"));
  EXPECT_EQ(tmux->Text().find("Tape Recovered"), std::string::npos) << "a link was read as the recovery file";
  ASSERT_TRUE(RecoveryFileHolds("\r\n0\r\n5\r\n"));
  EXPECT_FALSE(fs::is_symlink(calc / "CALC.RCV"));
  EXPECT_EQ(ReadFile(victim), RecoveryFile("99999"));
  tmux->Send({"Escape"});
  ASSERT_TRUE(Ends()) << tmux->Text();
  EXPECT_FALSE(fs::exists(fs::symlink_status(calc / "CALC.RCV")));
  EXPECT_EQ(ReadFile(victim), RecoveryFile("99999"));
}

// The lock file's text names a process that does not hold the tape: the
// second start names the calculator that does, as the kernel knows it.
TEST_F(LockAndRecovery, ASecondStartNamesTheRealHolderWhateverTheLockFileSays) {
  WriteCalcDat(EmptyFile);
  StartCalculator();
  ASSERT_TRUE(MainScreenShown()) << tmux->Text();
  const int first = ChildNamed("QUILLPAD.EXE");
  ASSERT_GT(first, 0);
  std::ofstream(calc / "CALC.LCK", std::ios::binary)
      << "31337\n";  // written through the lock by someone else

  Tmux second("second");
  second.Start((calc / "QUILLPAD.EXE").string(), home.string(),
               "-u XDG_DATA_HOME HOME=" + home.string() + " TERM=tmux-256color LANG=C.UTF-8");
  ASSERT_TRUE(second.WaitForExit(std::chrono::milliseconds(8000))) << second.Text();
  const std::string joined = second.JoinedText();
  EXPECT_NE(joined.find("is in use by another QUILLPAD (process " + std::to_string(first) + ")"),
            std::string::npos)
      << joined;
  EXPECT_EQ(joined.find("31337"), std::string::npos) << joined;
  EXPECT_NE(joined.find("[exited 1]"), std::string::npos) << joined;
  tmux->Send({"Escape"});
  ASSERT_TRUE(Ends());
  EXPECT_EQ(ExitStatus(), 0);
}

}  // namespace
}  // namespace quillpad::e2e
