// The calculator as a whole on the virtual console: the directory search,
// start-up from CALC.DAT, the main loop, Esc and F1, the error handler's
// classes and the printer dialog, and the end after an unhandled error.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/DosPath.h"
#include "screen/ScreenSaver.h"
#include "calculator/ErrorHandler.h"
#include "calculator/KeyTable.h"
#include "calculator/MainLoop.h"
#include "calculator/StartUp.h"
#include "calculator/StateFile.h"
#include "state/DirectorySearch.h"
#include "tests/support/VirtualConsole.h"
#include "tests/Scenario.h"
#include "widgets/Layout.h"

namespace quillpad {
namespace {

const std::string EmptyFile = "0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n";

class CalculatorRun : public ::testing::Test {
 protected:
  enum class Ending { KeysUsedUp, Exited };

  // Starts the calculator and runs the main loop until the keys are used
  // up or the program ends.
  Ending Run(std::string_view keys = "") {
    vc.Type(keys);
    try {
      PrepareCalculator(state);
      MainLoop(state);
    } catch (const ScriptEnded&) {
      return Ending::KeysUsedUp;
    } catch (const ProgramExit& exit) {
      message = exit.message;
      status = exit.status;
      return Ending::Exited;
    }
  }
  // Runs more keys in the running calculator.
  Ending More(std::string_view keys) {
    vc.Type(keys);
    try {
      for (;;) {
        if (!MainLoopPass(state)) vc.WaitForInput();
      }
    } catch (const ScriptEnded&) {
      return Ending::KeysUsedUp;
    } catch (const ProgramExit& exit) {
      message = exit.message;
      status = exit.status;
      return Ending::Exited;
    }
  }
  std::string Tape(int index) const { return state.Tape.Lines[index]; }

  VirtualConsole vc;
  CalcState state{vc, vc.Services()};
  std::string message;
  int status = -1;
};

TEST_F(CalculatorRun, FindsCalcDatInEachCandidateDirectory) {
  for (int attempt = 0; attempt <= 22; ++attempt) {
    VirtualConsole console;
    console.AddFile(std::string(InstallDirCandidates[attempt]) + "CALC.DAT", EmptyFile);
    CalcState s{console, console.Services()};
    try {
      PrepareCalculator(s);
    } catch (...) {
      ADD_FAILURE() << "attempt " << attempt;
    }
    EXPECT_EQ(s.DirSearchAttempt, attempt);
    EXPECT_EQ(s.InstallDir, InstallDirCandidates[attempt]);
  }
}

TEST_F(CalculatorRun, NoCalcDatAnywhereEndsWithTheMessageAndWritesNothing) {
  EXPECT_EQ(Run("5 Esc"), Ending::Exited);
  EXPECT_EQ(scenario::TextAt(vc, Layout::Home, std::string_view(NotFoundMessage).size()), NotFoundMessage);
  EXPECT_EQ(message, NotFoundText(DriveRoot()));
  EXPECT_EQ(status, 1);
  EXPECT_EQ(state.DirSearchAttempt, 23);
  EXPECT_FALSE(vc.HasFile("C:\\CALC\\CALC.DAT"));
  EXPECT_FALSE(vc.HasFile("CALC.DAT"));
}

// The lines below the message say where the search began, as a DOS path and
// as the Linux folder below the drive root, in code page 437 like every
// message (a character that code page 437 lacks shows as "?", a byte that
// is no UTF-8 or a control byte as \xNN), and how to set QUILLPAD up.
TEST(NotFoundText, NamesTheFolderItLookedInFirstAndHowToSetItUp) {
  struct Case {
    std::string root;
    std::string folderLine;
  };
  const Case cases[] = {
      {"/home/u/.local/share/quillpad", "  /home/u/.local/share/quillpad/C/CALC/"},
      {"/data/quillpad", "  /data/quillpad/C/CALC/"},
      {"/home/jos\xC3\xA9/q", "  /home/jos\x82/q/C/CALC/"},  // é is 130 in code page 437
      {"/home/\xE4\xB8\xAD/q", "  /home/?/q/C/CALC/"},       // a character it lacks
      {"/home/\xFF\xC3/q", "  /home/\\xff\\xc3/q/C/CALC/"},   // bytes that are no UTF-8
      {"/home/\x1B]2;x\x07\xC2\x9B", "  /home/\\x1b]2;x\\x07\\xc2\\x9b/C/CALC/"},  // ESC, BEL, CSI
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.root);
    EXPECT_EQ(NotFoundText(c.root),
              std::string(NotFoundMessage) + "\nIt looked first in C:\\CALC\\, which is the folder\n" +
                  c.folderLine +
                  "\nand then in 22 more folders (man quillpad lists them under FILES).\n"
                  "Run quillpad to set it up: it makes that folder and starts the calculator.");
  }
}

TEST_F(CalculatorRun, CalcDatInTheCurrentDirectoryIsWrittenBackThere) {
  vc.AddFile("CALC.DAT", "");
  EXPECT_EQ(Run("5 + 3 Enter Esc"), Ending::Exited);
  EXPECT_EQ(state.DirSearchAttempt, 16);
  EXPECT_EQ(vc.FileContents("CALC.DAT"),
            EmptyFile + "\"                5   \"\r\n\"3  +\"\r\n"
                        "\"                8  =\"\r\n\"                    \"\r\n");
}

TEST_F(CalculatorRun, StartsFromTheLineBeforeTheLastOne) {
  struct Case {
    std::string tape;
    double value;
  } cases[] = {
      {"", 0},
      {"\"                5   \"\r\n", 0},  // one line only
      {"\"             12.5  =\"\r\n\"                    \"\r\n", 12.5},
  };
  for (const Case& c : cases) {
    VirtualConsole console;
    console.AddFile("C:\\CALC\\CALC.DAT", EmptyFile + c.tape);
    CalcState s{console, console.Services()};
    PrepareCalculator(s);
    EXPECT_EQ(s.XRegister, c.value);
    EXPECT_EQ(s.Accumulator, c.value);
    EXPECT_EQ(s.DecimalPlaces, 2);
    EXPECT_EQ(s.Tape.TapeViewLine, s.Tape.LineCount);
  }
}

TEST_F(CalculatorRun, IdleIntervalFromTheDelay) {
  struct Case {
    float delay;
    int seconds;
  } cases[] = {{0, 0}, {-5, 0}, {60, 60}, {2.5f, 2}, {3.5f, 4}, {0.3f, 1}, {0.5f, 1},
               {86400, 86400}, {100000, 86400}, {3.0e38f, 86400}};
  for (const Case& c : cases) EXPECT_EQ(IdleIntervalSeconds(c.delay), c.seconds) << c.delay;
}

TEST_F(CalculatorRun, ADelayTheTimerCannotTakeStillStartsTheCalculator) {
  vc.AddFile("C:\\CALC\\CALC.DAT", "1E+30\r\n");
  EXPECT_EQ(Run("7"), Ending::KeysUsedUp);
  EXPECT_EQ(vc.Timer().Interval(), 86400);
  EXPECT_TRUE(vc.Timer().IsOn());
}

TEST_F(CalculatorRun, ZeroDelayLeavesTheTimerWithoutInterval) {
  vc.AddFile("C:\\CALC\\CALC.DAT", EmptyFile);
  EXPECT_EQ(Run("1 2 3"), Ending::KeysUsedUp);
  EXPECT_FALSE(vc.Timer().HasInterval());
  EXPECT_FALSE(vc.Timer().IsOn());
}

TEST_F(CalculatorRun, TheScreenSaverComesAfterTheIdleDelay) {
  vc.AddFile("C:\\CALC\\CALC.DAT", "60\r\n");
  vc.SetIdleAllowance(59);
  EXPECT_EQ(Run(), Ending::KeysUsedUp);
  EXPECT_NE(scenario::RegionText(vc, Layout::StatusBar).find("QUILLPAD  1.3"), std::string::npos);  // still the main screen
  vc.SetIdleAllowance(2);
  EXPECT_EQ(More(""), Ending::KeysUsedUp);
  EXPECT_EQ(scenario::RegionText(vc, Layout::StatusBar).find("QUILLPAD  1.3"), std::string::npos);  // blanked by the saver
  EXPECT_NE(vc.ScreenText().find("QUILLPAD  screen-saver mode"), std::string::npos);
}

TEST_F(CalculatorRun, TheMainLoopTrimsTheTapeBeforeDispatchingTheKey) {
  vc.AddFile("C:\\CALC\\CALC.DAT", EmptyFile);
  Run();
  for (int i = 1; i <= 182; ++i) state.Tape.Lines[i] = "                " + std::to_string(i % 10) + "  +";
  state.Tape.LineCount = 182;
  vc.Type("C");
  MainLoopPass(state);
  EXPECT_EQ(state.Tape.LineCount, 180);  // trimmed to 179, then the key's line
  EXPECT_EQ(Tape(1), "                4  +");
  EXPECT_EQ(Tape(180), "----------------   C");
  MainLoopPass(state);  // at rest again
  EXPECT_EQ(state.Tape.LineCount, 179);
  EXPECT_EQ(state.Tape.TapeViewLine, 179);
  EXPECT_EQ(Tape(179), "----------------   C");
}

TEST_F(CalculatorRun, KeysOfTheTable) {
  vc.AddFile("C:\\CALC\\CALC.DAT", EmptyFile);
  Run("2 x 3 X 4 * 5 Enter");
  EXPECT_EQ(state.Accumulator, 120);
  More("A a Tab Ins Del Ctrl+F7 Ctrl+F8 Ctrl+F9 Esc");  // all ignored but Esc
  EXPECT_EQ(state.Tape.LineCount, 6);
  EXPECT_FALSE(vc.StartedPrograms().size());
}

TEST_F(CalculatorRun, EscWhileScrolledSavesAtOnce) {
  vc.AddFile("C:\\CALC\\CALC.DAT", EmptyFile);
  EXPECT_EQ(Run("1 + 2 Enter Home Up Esc"), Ending::Exited);
  EXPECT_EQ(vc.FileContents("C:\\CALC\\CALC.DAT"),
            EmptyFile + "\"                1   \"\r\n\"2  +\"\r\n"
                        "\"                3  =\"\r\n\"                    \"\r\n");
  EXPECT_TRUE(vc.StartedPrograms().empty());
  EXPECT_EQ(scenario::CellAt(vc, Layout::Home).fg, 7);  // screen cleared in 7 on 0
  EXPECT_EQ(scenario::ScreenRow(vc, Layout::DisplayLine), std::string(Layout::Screen.width, ' '));
}

TEST_F(CalculatorRun, F1SavesAndStartsTheHelpViewer) {
  vc.AddFile("C:\\CALC\\CALC.DAT", EmptyFile);
  vc.AddFile("C:\\CALC\\QP-HELP.PR1", "");
  EXPECT_EQ(Run("4 M F1"), Ending::Exited);
  ASSERT_EQ(vc.StartedPrograms().size(), 1u);
  EXPECT_EQ(vc.StartedPrograms()[0], "C:\\CALC\\QP-HELP.PR1");
  EXPECT_EQ(vc.FileContents("C:\\CALC\\CALC.DAT").substr(0, 6), "0\r\n4\r\n");
  EXPECT_FALSE(vc.Timer().IsOn());
}

TEST_F(CalculatorRun, AMissingHelpViewerMovesTheSearchOn) {
  vc.AddFile("C:\\CALC\\CALC.DAT", EmptyFile);
  vc.AddFile("D:\\QUILLPAD\\QP-HELP.PR1", "");
  EXPECT_EQ(Run("F1"), Ending::Exited);
  ASSERT_EQ(vc.StartedPrograms().size(), 1u);
  EXPECT_EQ(vc.StartedPrograms()[0], "D:\\QUILLPAD\\QP-HELP.PR1");
  EXPECT_EQ(state.DirSearchAttempt, 2);
  EXPECT_TRUE(vc.HasFile("C:\\CALC\\CALC.DAT"));  // written before the hand-off
}

// A console whose program starts fail as a help viewer that is there but
// cannot run: not executable (a kind of the printer class), not a program.
class UnstartableConsole : public VirtualConsole {
 public:
  explicit UnstartableConsole(Failure failure) : failure_(std::move(failure)) {}
  void StartProgram(std::string_view dosPath) override {
    ++starts;
    if (!HasFile(dosPath)) throw Failure{ErrorKind::FileNotFound};
    throw failure_;
  }
  int starts = 0;

 private:
  Failure failure_;
};

// F1 with a help viewer that cannot be started: the tape is saved first,
// then the calculator ends with status 1 and a message that names the help
// viewer and the cause; no printer dialog, no search, no second error.
TEST(HelpViewerStart, AHelpViewerThatCannotStartIsNamedWithItsCause) {
  const Failure failures[] = {{ErrorKind::PermissionDenied, "not executable"}, {108, "not a program"}};
  for (const Failure& failure : failures) {
    SCOPED_TRACE(failure.reason);
    UnstartableConsole console(failure);
    console.AddFile("C:\\CALC\\CALC.DAT", EmptyFile);
    console.AddFile("C:\\CALC\\QP-HELP.PR1", "");
    console.Type("9 M F1");
    CalcState state{console, console.Services()};
    ProgramExit exit;
    try {
      PrepareCalculator(state);
      MainLoop(state);
      FAIL() << "the calculator did not end";
    } catch (const ProgramExit& ended) {
      exit = ended;
    }
    EXPECT_EQ(exit.status, 1);
    EXPECT_EQ(exit.message, "Can not start the help viewer C:\\CALC\\QP-HELP.PR1: " + failure.reason +
                                ".\nIt is the file " + DriveRoot() + "/C/CALC/QP-HELP.PR1." +
                                "\nThe tape is saved in C:\\CALC\\CALC.DAT.");
    EXPECT_EQ(console.starts, 1);
    EXPECT_EQ(state.DirSearchAttempt, 0);
    EXPECT_EQ(console.FileContents("C:\\CALC\\CALC.DAT").substr(0, 6), "0\r\n9\r\n");
    EXPECT_EQ(console.ScreenText().find("Printer"), std::string::npos);
  }
}

TEST_F(CalculatorRun, NoHelpViewerAnywhereEndsWithTheMessageAfterSaving) {
  vc.AddFile("C:\\CALC\\CALC.DAT", EmptyFile);
  EXPECT_EQ(Run("9 M F1"), Ending::Exited);
  EXPECT_EQ(message, NotFoundText(DriveRoot()) +
                         "\nThe help viewer QP-HELP.PR1 was not found in any of them."
                         "\nThe tape is saved in C:\\CALC\\CALC.DAT.");
  EXPECT_EQ(vc.FileContents("C:\\CALC\\CALC.DAT").substr(0, 6), "0\r\n9\r\n");
}

TEST_F(CalculatorRun, AHangupSavesLikeEsc) {
  vc.AddFile("C:\\CALC\\CALC.DAT", EmptyFile);
  Run("7 M");
  vc.HangUp();
  EXPECT_EQ(More(""), Ending::Exited);
  EXPECT_EQ(vc.FileContents("C:\\CALC\\CALC.DAT").substr(0, 6), "0\r\n7\r\n");
}

// A CALC.DAT that cannot be written: a box names the file and the cause,
// Enter tries again, Esc ends without saving; the old file stays whole, the
// run's work stays in the recovery file, and the end says so with a status
// that is not 0.
TEST_F(CalculatorRun, ASaveThatFailsNamesTheFileAndTheCause) {
  const std::string old = "0\r\n5\r\n";
  vc.AddFile("C:\\CALC\\CALC.DAT", old);
  vc.FailNextCommit(ErrorKind::PermissionDenied, "read-only file", "C:\\CALC\\CALC.DAT");
  EXPECT_EQ(Run("8 M Esc"), Ending::KeysUsedUp);
  EXPECT_NE(scenario::ScreenRow(vc, Layout::SaveFailureBox, 1).find("Can not save C:\\CALC\\CALC.DAT: read-only file"), std::string::npos)
      << vc.ScreenText();
  EXPECT_EQ(scenario::ScreenRow(vc, Layout::SaveFailureBox, 3).find("Printer"), std::string::npos);
  EXPECT_EQ(vc.FileContents("C:\\CALC\\CALC.DAT"), old);
  EXPECT_EQ(vc.FileContents("C:\\CALC\\CALC.RCV").substr(0, 30), "QUILLPAD RECOVERY 4242\r\n0\r\n8\r\n");

  // Esc again, and Esc in the box: the end without saving.
  vc.FailNextCommit(ErrorKind::PermissionDenied, "read-only file", "C:\\CALC\\CALC.DAT");
  EXPECT_EQ(More("Esc Esc"), Ending::Exited);
  EXPECT_EQ(status, 1);
  EXPECT_NE(message.find("did not save the tape: can not save C:\\CALC\\CALC.DAT: read-only file."), std::string::npos)
      << message;
  EXPECT_NE(message.find("kept in C:\\CALC\\CALC.RCV"), std::string::npos) << message;
  EXPECT_EQ(vc.FileContents("C:\\CALC\\CALC.DAT"), old);
  EXPECT_FALSE(vc.FileOpen());
}

TEST_F(CalculatorRun, EnterInTheSaveBoxTriesAgainAndSaves) {
  vc.AddFile("C:\\CALC\\CALC.DAT", "0\r\n5\r\n");
  vc.FailNextCommit(ErrorKind::DiskFull, "disk full", "C:\\CALC\\CALC.DAT");
  EXPECT_EQ(Run("8 M Esc Enter"), Ending::Exited);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(vc.FileContents("C:\\CALC\\CALC.DAT").substr(0, 6), "0\r\n8\r\n");
  EXPECT_FALSE(vc.HasFile("C:\\CALC\\CALC.RCV"));  // a good save removes it
}

// A CALC.DAT that is there but cannot be read is said so before the
// calculator starts, and is never written over in that run.
TEST_F(CalculatorRun, AnUnreadableCalcDatIsNeverWrittenOver) {
  const std::string old = "0\r\n5\r\n";
  vc.AddFile("C:\\CALC\\CALC.DAT", old);
  vc.FailNextOpen(ErrorKind::PermissionDenied, "Permission denied");
  vc.Type("Esc");  // go on without it
  EXPECT_EQ(Run(), Ending::KeysUsedUp);
  EXPECT_EQ(state.MemoryRegister, 0);
  EXPECT_EQ(state.Keeping.UnreadableReason, "permission denied");
  EXPECT_EQ(More("9 M Esc"), Ending::Exited);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(vc.FileContents("C:\\CALC\\CALC.DAT"), old);
  EXPECT_NE(message.find("did not write C:\\CALC\\CALC.DAT, which it could not read (permission denied)"),
            std::string::npos)
      << message;
}

TEST_F(CalculatorRun, TheUnreadableNoticeSaysWhyAndEnterTriesAgain) {
  vc.AddFile("C:\\CALC\\CALC.DAT", "0\r\n5\r\n");
  vc.FailNextOpen(ErrorKind::PermissionDenied, "Permission denied");
  vc.Type("Enter");
  EXPECT_EQ(Run(), Ending::KeysUsedUp);
  EXPECT_EQ(state.MemoryRegister, 5);  // the second try read it
  EXPECT_TRUE(state.Keeping.UnreadableReason.empty());
}

TEST_F(CalculatorRun, ErrorClassesByKind) {
  struct Case {
    int kind;
    ErrorClass cls;
  } cases[] = {{6, ErrorClass::Arithmetic},   {11, ErrorClass::Arithmetic}, {24, ErrorClass::Printer},
               {25, ErrorClass::Printer},     {27, ErrorClass::Printer},    {57, ErrorClass::Printer},
               {68, ErrorClass::Printer},     {70, ErrorClass::Printer},    {52, ErrorClass::FileLocation},
               {53, ErrorClass::FileLocation}, {64, ErrorClass::FileLocation}, {75, ErrorClass::FileLocation},
               {76, ErrorClass::FileLocation}, {5, ErrorClass::Unhandled},  {61, ErrorClass::Unhandled},
               {171, ErrorClass::Unhandled}};
  for (const Case& c : cases) EXPECT_EQ(ClassOf(c.kind), c.cls) << c.kind;
}

class PrinterDialogTest : public CalculatorRun {
 protected:
  void SetUp() override {
    vc.AddFile("C:\\CALC\\CALC.DAT", EmptyFile);
    Run();
  }
  // Runs a printer step that fails until the key script has been read.
  int Attempts(std::string_view keys, bool& completed) {
    vc.SetPrinterFailure(ErrorKind::DeviceUnavailable);
    vc.Type(keys);
    int attempts = 0;
    completed = RunStep(state, [&] {
      ++attempts;
      if (attempts == 2) vc.SetPrinterFailure(0);  // the user switched the printer on
      vc.PrinterWrite(" ");
    });
    return attempts;
  }
};

TEST_F(PrinterDialogTest, EnterRetriesAndEscSkips) {
  bool completed = false;
  EXPECT_EQ(Attempts("x 5 Enter", completed), 2);
  EXPECT_TRUE(completed);
  EXPECT_TRUE(state.PrintEnabled);
  EXPECT_EQ(vc.PrinterBytes(), " ");
  EXPECT_EQ(Attempts("Esc", completed), 1);
  EXPECT_FALSE(completed);
  EXPECT_FALSE(state.PrintEnabled);
}

TEST_F(PrinterDialogTest, TheBoxAndWhatIsRedrawnAfterIt) {
  vc.SetPrinterFailure(ErrorKind::DeviceTimeout);
  vc.SetIdleAllowance(5);
  try {
    RunStep(state, [&] { vc.PrinterWrite("x"); });
  } catch (const ScriptEnded&) {
  }
  const Layout::Region& box = Layout::PrinterBox;
  EXPECT_EQ(scenario::RegionRow(vc, box, 0), "\xC9" + std::string(32, '\xCD') + "\xBB");
  EXPECT_EQ(scenario::RegionRow(vc, box, 1), "\xBA    Printer is not responding   \xBA");
  EXPECT_EQ(scenario::RegionRow(vc, box, 3), "\xBA Please correct and press Enter \xBA");
  EXPECT_EQ(scenario::RegionRow(vc, box, 4), "\xBA *** or press Esc to cancel *** \xBA");
  EXPECT_EQ(scenario::RegionRow(vc, box, 5), "\xC8" + std::string(32, '\xCD') + "\xBC");
  EXPECT_EQ(scenario::CellIn(vc, box, 1).fg, 15);
  EXPECT_EQ(scenario::CellIn(vc, box, 1, 7).fg, 31);  // the message blinks
  EXPECT_EQ(scenario::CellIn(vc, box, 1, 7).bg, 4);

  // Esc closes it: the keypad and legends are back, the corners black.
  VirtualConsole fresh;
  fresh.AddFile("C:\\CALC\\CALC.DAT", EmptyFile);
  CalcState s{fresh, fresh.Services()};
  PrepareCalculator(s);
  const std::string before = fresh.ScreenText();
  fresh.SetPrinterFailure(ErrorKind::DeviceTimeout);
  fresh.Type("Esc");
  RunStep(s, [&] { fresh.PrinterWrite("x"); });
  // Every cell the box covered is as it was before, glyph and colour.
  for (int row = Layout::PrinterBox.row; row <= Layout::PrinterBox.LastRow(); ++row) {
    EXPECT_EQ(fresh.ScreenText().substr((row - 1) * 81, 80), before.substr((row - 1) * 81, 80)) << row;
  }
  // the gap beside the keypad is black again
  EXPECT_EQ(fresh.At(Layout::PrinterBox.row + 2, Layout::Keypad.column - 1).ch, ' ');
  EXPECT_EQ(fresh.At(Layout::PrinterBox.row + 2, Layout::Keypad.column - 1).bg, 0);
  EXPECT_EQ(fresh.At(Layout::PrinterBox.row, Layout::Keypad.column).bg, 3);
}

}  // namespace
}  // namespace quillpad
