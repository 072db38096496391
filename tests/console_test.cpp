// The shared parts of the console contract: the cell model's no-wrap rule,
// record reading, DOS paths, the idle timer, the retry/skip mechanism, and
// the virtual console's file tree that the scenario tests rely on.
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/DosPath.h"
#include "platform/Failure.h"
#include "platform/IdleTimer.h"
#include "platform/TextFile.h"
#include "terminal/ScreenBuffer.h"
#include "tests/support/VirtualConsole.h"

namespace quillpad {
namespace {

// Turns the outcome of a step into a number that tests can compare: the kind of the Failure it
// threw, or 0 when it ran to its end. Exceptions of other types are not caught here and reach the
// test itself.
int KindOf(const std::function<void()>& step) {
  try {
    step();
  } catch (const Failure& failure) {
    return failure.kind;
  }
  return 0;
}

TEST(ScreenBufferTest, WritingNeverWrapsOrScrolls) {
  ScreenBuffer screen;
  screen.SetColours(15, 4);
  screen.MoveCursor(25, 1);
  // Eighty characters from column 1 fill the row exactly, including the bottom right cell, where
  // an ordinary terminal could scroll; row 24 staying blank shows that nothing moved up.
  screen.WriteText(std::string(80, 'x'));
  EXPECT_EQ(screen.RowText(25), std::string(80, 'x'));
  EXPECT_EQ(screen.RowText(24), std::string(80, ' '));
  screen.WriteText("yz");  // past column 80: dropped
  EXPECT_EQ(screen.At(25, 80).ch, 'x');
  screen.MoveCursor(1, 79);
  // From column 79 only two cells are left, so "c" is dropped instead of landing on row 2.
  screen.WriteText("abc");
  EXPECT_EQ(screen.RowText(1).substr(78), "ab");
  EXPECT_EQ(screen.RowText(2), std::string(80, ' '));
  EXPECT_EQ(screen.At(1, 79).fg, 15);
  EXPECT_EQ(screen.At(1, 79).bg, 4);
}

TEST(TextReaderTest, RecordsOfALine) {
  TextReader reader("  12.5\r\n\"  quoted, text  \"\r\nplain, rest\r\n\"say \"hi\"\"\r\n\"open\r\n\r\nlast");
  EXPECT_EQ(reader.ReadRecord(), "12.5");
  EXPECT_EQ(reader.ReadRecord(), "  quoted, text  ");
  // An unquoted record ends at the comma, and the rest of its line is skipped: the next read
  // starts on the following line.
  EXPECT_EQ(reader.ReadRecord(), "plain");
  EXPECT_EQ(reader.ReadRecord(), "say \"hi\"");  // to the last quote of the line
  EXPECT_EQ(reader.ReadRecord(), "open");        // no closing quote: to the end of the line
  // An empty line counts as a record, so an empty result does not mean the end; callers have to
  // ask AtEnd.
  EXPECT_EQ(reader.ReadRecord(), "");
  EXPECT_FALSE(reader.AtEnd());
  EXPECT_EQ(reader.ReadRecord(), "last");
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_TRUE(TextReader("").AtEnd());
}

TEST(DosPathTest, DrivesFoldersAndCase) {
  struct Case {
    const char* dos;
    const char* linux;
  } cases[] = {
      {"C:\\CALC\\CALC.DAT", "/r/C/CALC/CALC.DAT"},
      {"d:\\quillpad\\qp-help.pr1", "/r/D/QUILLPAD/QP-HELP.PR1"},
      {"CALC.DAT", "./CALC.DAT"},
      {"tape1.txt", "./TAPE1.TXT"},
      {"\\TAPES\\T.TXT", "/r/C/TAPES/T.TXT"},
      {"C:\\..\\..\\ETC\\X", "/r/C/ETC/X"},  // never above the drive's root
      {"E:TAPE.TXT", "/r/E/TAPE.TXT"},
  };
  for (const Case& c : cases) EXPECT_EQ(MapDosPath(c.dos, "/r"), c.linux) << c.dos;
  // Wildcards, redirection signs, quotes, control characters, a digit as the drive and an empty
  // name are all refused with a Failure, not mapped to some path.
  for (const char* bad : {"C:\\A*B", "C:\\A?", "X<Y", "A|B", "\"Q\"", "TAB\tNAME", "1:\\X", ""}) {
    EXPECT_EQ(KindOf([&] { MapDosPath(bad, "/r"); }), ErrorKind::MalformedFileName) << bad;
  }
}

TEST(DosPathTest, ErrnoToErrorKind) {
  struct Case {
    int error;
    int kind;
  } cases[] = {{ENOENT, 53}, {ENOTDIR, 76}, {EISDIR, 75}, {ENAMETOOLONG, 64}, {EINVAL, 64},
               {EACCES, 70}, {EROFS, 70},   {EIO, 57},    {ENOSPC, 61},       {EBUSY, 100 + EBUSY}};
  // An errno without a kind of its own comes out as 100 plus its value, as EBUSY shows.
  for (const Case& c : cases) EXPECT_EQ(ErrorKindFromErrno(c.error), c.kind) << c.error;
  // ENOENT alone can't tell a missing folder from a missing file, so the path decides: here the
  // parent folder is absent, while /tmp in the next check exists.
  EXPECT_EQ(ErrorKindForPath(ENOENT, "/nonexistent-folder-quillpad/CALC.DAT"), ErrorKind::PathNotFound);
  EXPECT_EQ(ErrorKindForPath(ENOENT, "/tmp/no-such-file-quillpad"), ErrorKind::FileNotFound);
}

TEST(IdleTimerTest, IntervalRange) {
  IdleTimer timer;
  // The interval must lie from 1 to 86400 seconds, which is one day; both ends are tested from
  // just outside.
  for (int seconds : {0, -1, 86401}) {
    EXPECT_EQ(KindOf([&] { timer.SetInterval(seconds, [] {}, 0); }), ErrorKind::IllegalArgument) << seconds;
  }
  EXPECT_EQ(KindOf([&] { timer.SetInterval(86400, [] {}, 0); }), 0);
}

TEST(IdleTimerTest, OnOffDueAndRestart) {
  IdleTimer timer;
  int runs = 0;
  timer.TimerOn(0);  // no interval: stays off
  EXPECT_FALSE(timer.IsOn());
  timer.SetInterval(60, [&] { ++runs; }, 0);
  EXPECT_FALSE(timer.IsOn());  // loaded, not switched on
  // Switched on at 10 with a 60 second interval, the timer is due at 70, so 69.9 is still too
  // early.
  timer.TimerOn(10);
  timer.CheckEvents(69.9);
  EXPECT_EQ(runs, 0);
  timer.CheckEvents(70);
  EXPECT_EQ(runs, 1);
  timer.CheckEvents(129);  // the countdown started again from the full interval
  EXPECT_EQ(runs, 1);
  timer.CheckEvents(130);
  EXPECT_EQ(runs, 2);
  // Left alone, the timer would be due at 190; switching it on again at 180 moves that to 240, so
  // the check at 239 runs nothing.
  timer.TimerOff();  // a restart, as the main loop does after each key
  timer.TimerOn(180);
  timer.CheckEvents(239);
  EXPECT_EQ(runs, 2);
  timer.ClearInterval();
  timer.TimerOn(300);
  timer.CheckEvents(1000);
  EXPECT_EQ(runs, 2);
  EXPECT_FALSE(timer.IsOn());
}

TEST(IdleTimerTest, ARunningHandlerIsNotStartedAgain) {
  IdleTimer timer;
  int depth = 0;
  int runs = 0;
  timer.SetInterval(1, [&] {
    ++runs;
    ++depth;
    // Time 100 is far beyond the one second interval, so only the guard against re-entry stops
    // this call from recursing.
    timer.CheckEvents(100);  // an event check inside the handler
    --depth;
  }, 0);
  timer.TimerOn(0);
  timer.CheckEvents(5);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(depth, 0);
}

TEST(RunStepTest, RetrySkipAndAFailingHandler) {
  int attempts = 0;
  int answers = 0;
  // The count of answers outlives each attempt: the first failure is answered with Retry, the
  // second with Skip, which gives two attempts and a false result.
  ErrorHandlerFn retryOnce = [&](int kind) {
    EXPECT_EQ(kind, 53);
    return ++answers == 1 ? StepAnswer::Retry : StepAnswer::Skip;
  };
  EXPECT_FALSE(RunStep(retryOnce, [&] {
    ++attempts;
    throw Failure{53};
  }));
  EXPECT_EQ(attempts, 2);
  EXPECT_TRUE(RunStep(retryOnce, [] {}));

  // A Failure thrown by the handler itself is not offered for another retry; it ends the program
  // through ProgramExit.
  ErrorHandlerFn failing = [](int) -> StepAnswer { throw Failure{57}; };
  EXPECT_THROW(RunStep(failing, [] { throw Failure{53}; }), ProgramExit);
}

TEST(VirtualConsoleTest, FilesFoldersAndPrograms) {
  VirtualConsole vc;
  vc.AddFile("C:\\CALC\\CALC.DAT", "1\r\n");
  EXPECT_EQ(KindOf([&] { vc.OpenForReading("C:\\CALC\\NONE.DAT"); }), ErrorKind::FileNotFound);
  // AddFile made the CALC folder on drive C only, so on D the folder is what is missing.
  EXPECT_EQ(KindOf([&] { vc.OpenForReading("D:\\CALC\\CALC.DAT"); }), ErrorKind::PathNotFound);
  vc.OpenForWriting("C:\\CALC\\CALC.DAT");
  vc.WriteLine("2");
  EXPECT_EQ(vc.FileContents("C:\\CALC\\CALC.DAT"), "1\r\n");  // replaced only when closed
  vc.CloseFile();
  EXPECT_EQ(vc.FileContents("C:\\CALC\\CALC.DAT"), "2\r\n");
  EXPECT_EQ(KindOf([&] { vc.StartProgram("C:\\CALC\\QP-HELP.PR1"); }), ErrorKind::FileNotFound);
  vc.AddFile("C:\\CALC\\QP-HELP.PR1", "");
  // A successful start leaves by throwing ProgramExit, so it never returns to the caller; the
  // failed start above is not recorded.
  EXPECT_THROW(vc.StartProgram("C:\\CALC\\QP-HELP.PR1"), ProgramExit);
  EXPECT_EQ(vc.StartedPrograms().size(), 1u);
}

}  // namespace
}  // namespace quillpad
