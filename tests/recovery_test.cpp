// Keeping the run's work: the recovery file beside CALC.DAT (written at
// most once a second after a change, taken at the next start under the
// tape lock, removed by a good save), one calculator per tape, and
// the temporary files a cut-short save leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "calculator/MainLoop.h"
#include "calculator/RecoveryFile.h"
#include "calculator/StartUp.h"
#include "tests/support/VirtualConsole.h"

namespace quillpad {
namespace {

const std::string EmptyFile = "0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n";
const char* const DatPath = "C:\\CALC\\CALC.DAT";
const char* const RcvPath = "C:\\CALC\\CALC.RCV";

class Recovery : public ::testing::Test {
 protected:
  Recovery() { vc.AddFile(DatPath, EmptyFile); }
  // Starts the calculator (or goes on with it) and runs keys, letting
  // idleSeconds of virtual time pass once they are used up.
  void Run(std::string_view keys, double idleSeconds = 0) {
    vc.Type(keys);
    vc.SetIdleAllowance(idleSeconds);
    try {
      if (!started) {
        started = true;
        PrepareCalculator(state);
        MainLoop(state);
      }
      for (;;) {
        if (!MainLoopPass(state)) vc.WaitForInput(RecoveryWaitSeconds(state));
      }
    } catch (const ScriptEnded&) {
    } catch (const ProgramExit& exit) {
      message = exit.message;
      status = exit.status;
    }
  }
  std::string Rcv() const { return vc.FileContents(RcvPath); }

  VirtualConsole vc;
  CalcState state{vc, vc.Services()};
  bool started = false;
  std::string message;
  int status = -1;
};

TEST_F(Recovery, WrittenAtMostOnceASecondAfterAChangeAndNotWithout) {
  Run("", 3);
  EXPECT_FALSE(vc.HasFile(RcvPath));  // nothing changed
  Run("5 M", 0.1);
  EXPECT_EQ(Rcv(), "QUILLPAD RECOVERY 4242\r\n0\r\n5\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n"
                   "\"5  M\"\r\n\"                    \"\r\n");
  Run("6 M", 0.5);
  EXPECT_NE(Rcv().find("\r\n5\r\n"), std::string::npos) << "not again within the second";
  Run("", 1.0);
  EXPECT_NE(Rcv().find("\r\n6\r\n"), std::string::npos) << Rcv();
  // Keys that change nothing stored (scrolling) do not write it again.
  vc.AddFile(RcvPath, "marker");
  Run("Up Down", 5);
  EXPECT_EQ(Rcv(), "marker");
}

TEST_F(Recovery, KeysThatKeepComingStillReachItEveryTwoSeconds) {
  Run("");
  // "1+" every 0.1 s for 3 s: the keys never leave a pass without one, yet
  // the file follows.
  int typed = 0;
  vc.SetKeySource([&] {
    if (typed >= 60) return KeyCode();
    vc.Advance(0.05);
    return KeyCode::Char(typed++ % 2 == 0 ? '1' : '+');
  });
  Run("", 0);
  ASSERT_TRUE(vc.HasFile(RcvPath));
  const std::string rcv = Rcv();
  EXPECT_GE(std::count(rcv.begin(), rcv.end(), '+'), 15) << rcv;
}

TEST_F(Recovery, AGoodSaveRemovesItAndAFailedOneKeepsIt) {
  Run("7 M", 2);
  ASSERT_TRUE(vc.HasFile(RcvPath));
  Run("Esc");
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(vc.HasFile(RcvPath));
  EXPECT_EQ(vc.FileContents(DatPath).substr(0, 6), "0\r\n7\r\n");
}

TEST_F(Recovery, ItHoldsTheFinalStateBeforeCalcDatIsWritten) {
  // A save that fails after the recovery file took the final state: the
  // next start finds the work of the whole run.
  Run("7 M", 2);
  Run("8 M");
  vc.FailNextCommit(ErrorKind::DeviceIOError, "input/output error", DatPath);
  Run("Esc Esc");
  EXPECT_EQ(status, 1);
  EXPECT_EQ(Rcv().substr(0, 30), "QUILLPAD RECOVERY 4242\r\n0\r\n8\r\n");
}

TEST_F(Recovery, AStartTakesTheStateOfARunThatIsOver) {
  vc.AddFile(DatPath, EmptyFile + "\"                1  =\"\r\n");
  vc.AddFile(RcvPath, "QUILLPAD RECOVERY 77\r\n0\r\n9\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n"
                      "\"               12  =\"\r\n\"                    \"\r\n");
  Run("");
  EXPECT_EQ(state.MemoryRegister, 9);
  EXPECT_EQ(state.Accumulator, 12);
  ASSERT_EQ(state.Tape.LineCount, 3);
  EXPECT_EQ(state.Tape.Lines[3], TapeRecoveredLine);
  EXPECT_NE(vc.ScreenText().find("Tape Recovered **"), std::string::npos);
  EXPECT_EQ(vc.FileContents(DatPath), EmptyFile + "\"                1  =\"\r\n");  // left as it was
  // The next save writes the recovered tape, and the file goes.
  Run("Esc");
  EXPECT_EQ(vc.FileContents(DatPath).substr(0, 6), "0\r\n9\r\n");
  EXPECT_FALSE(vc.HasFile(RcvPath));
}

// The lock decides: a recovery file found under it is from a run that is
// over, whatever process number it names (after a reboot the crashed run's
// number may belong to any living process, this one included).
TEST_F(Recovery, ARecoveryFileIsTakenWhateverProcessItNames) {
  for (const std::string number : {"1", "4242", "77", "0", "junk"}) {
    SCOPED_TRACE(number);
    VirtualConsole other;
    other.AddFile(DatPath, EmptyFile);
    other.AddFile(RcvPath, "QUILLPAD RECOVERY " + number + "\r\n0\r\n9\r\n");
    CalcState s{other, other.Services()};
    PrepareCalculator(s);
    EXPECT_EQ(s.MemoryRegister, 9);
    EXPECT_EQ(s.Tape.Lines[s.Tape.LineCount], TapeRecoveredLine);
  }
}

TEST_F(Recovery, AFileOfAnotherProgramInItsPlaceIsLeftAlone) {
  VirtualConsole other;
  other.AddFile(DatPath, EmptyFile);
  other.AddFile(RcvPath, "0\r\n9\r\n");
  CalcState s{other, other.Services()};
  PrepareCalculator(s);
  EXPECT_EQ(s.MemoryRegister, 0);
  EXPECT_EQ(other.FileContents(RcvPath), "0\r\n9\r\n");
}

TEST_F(Recovery, ASecondCalculatorOnTheTapeSaysWhoHasItAndEnds) {
  vc.AddFile(DatPath, EmptyFile + "\"                1  =\"\r\n");
  vc.HoldTapeLockElsewhere("C:\\CALC\\", 1234);
  Run("5 M Esc");
  EXPECT_EQ(status, 1);
  EXPECT_NE(message.find("C:\\CALC\\CALC.DAT is in use by another QUILLPAD (process 1234)"), std::string::npos)
      << message;
  EXPECT_EQ(vc.FileContents(DatPath), EmptyFile + "\"                1  =\"\r\n");
}

TEST_F(Recovery, TheLockIsTakenWhereCalcDatIsAndLeftOverTemporariesGo) {
  vc.AddFile("C:\\CALC\\.CALC.DAT.999.0.TMP", "half");
  vc.AddFile("C:\\CALC\\NOTES.TXT", "kept");
  Run("");
  EXPECT_EQ(vc.LockedFolders().size(), 1u);
  EXPECT_FALSE(vc.HasFile("C:\\CALC\\.CALC.DAT.999.0.TMP"));
  EXPECT_TRUE(vc.HasFile("C:\\CALC\\NOTES.TXT"));
}

}  // namespace
}  // namespace quillpad
