// Nothing lost on the paths users hit by accident, in the real terminal:
// a mistyped export name, an export onto a folder or a full disk, a
// CALC.DAT that cannot be written or read, a second calculator on the same
// tape, a CALC.DAT that is a link or comes from another tool, a huge one,
// left-over temporary files, and the recovery after a kill -9. Each checks
// the screen and the bytes on disk.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <functional>
#include <string>

#include "tests/e2e/TerminalFixture.h"

namespace quillpad::e2e {
namespace {

class Safekeeping : public Terminal {
 public:
  fs::path Drive(const std::string& letter) { return home / ".local/share/quillpad" / letter; }
  using Terminal::calc;
  // The calculator's own process: the child of the pane's shell.
  int ProgramPid(Tmux& pane) {
    const std::string pid = Shell("pgrep -P " + std::to_string(pane.PanePid()) + " -x QUILLPAD.EXE");
    return std::atoi(pid.c_str());
  }
  // The permission cases need a real unprivileged user.
  std::string Nobody() {
    const std::string prefix = RunAsNobody();
    if (!prefix.empty()) GiveHomeToNobody();
    return prefix;
  }
  // True when the pane shows text, also where the terminal wrapped it.
  bool Says(const std::string& text) {
    return tmux->WaitFor([&](const std::string& screen) {
      std::string joined;
      for (char c : screen) {
        if (c != '\n') joined += c;
      }
      return joined.find(text) != std::string::npos;
    });
  }
};

// An export that cannot be written says so on the tape; the calculator goes
// on, InstallDir stays, and Esc saves CALC.DAT where it was found.
TEST_F(Safekeeping, AnExportThatCannotBeWrittenLeavesCalcDatWhereItIs) {
  const bool root = geteuid() == 0;
  struct Case {
    const char* what;
    const char* name;
    std::function<bool(Safekeeping&)> arrange;  // false: not possible here
  } cases[] = {
      {"no such folder", "SUB\\X", [](Safekeeping&) { return true; }},
      {"name is a folder", "DIRX", [](Safekeeping& t) { return fs::create_directory(t.calc / "DIRX.TXT"); }},
      {"full disk", "C:\\FULL\\X",
       [root](Safekeeping& t) {
         const fs::path full = t.Drive("C") / "FULL";
         fs::create_directories(full);
         if (!root || mount("tmpfs", full.c_str(), "tmpfs", 0, "size=16k") != 0) return false;
         Shell("dd if=/dev/zero of=" + Quote((full / "FILL").string()) + " bs=4k count=64 2>/dev/null");
         return true;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(calc / "CALC.DAT");
    WriteCalcDat("");
    if (!c.arrange(*this)) {
      std::cout << "[ skipped case: " << c.what << " needs root and tmpfs ]\n";
      continue;
    }
    StartCalculator();
    ASSERT_TRUE(MainScreenShown()) << tmux->Text();
    tmux->Type("12M");
    tmux->Send({"S-F1"});
    tmux->Type(c.name);
    tmux->Send({"Enter"});
    EXPECT_TRUE(tmux->WaitForText("File Not Saved **")) << tmux->Text();
    tmux->Type("3M");  // still running, still the same tape
    ASSERT_TRUE(tmux->WaitForText("3.00  M")) << tmux->Text();
    tmux->Send({"Escape"});
    ASSERT_TRUE(Ends()) << tmux->Text();
    EXPECT_EQ(ExitStatus(), 0);
    const std::string saved = CalcDat();
    EXPECT_EQ(saved.substr(0, 6), "0\r\n3\r\n") << saved;
    EXPECT_NE(saved.find("\"   File Not Saved **\""), std::string::npos) << saved;
    EXPECT_FALSE(fs::exists(Drive("C") / "CALC.DAT"));
    EXPECT_FALSE(fs::exists(Drive("C") / "QUILLPAD" / "CALC.DAT"));
    if (std::string(c.what) == "full disk") umount2((Drive("C") / "FULL").c_str(), MNT_DETACH);
    tmux.reset();
  }
}

// A CALC.DAT that cannot be written: a box names it and the cause, Enter
// tries again, Esc ends without saving, a line on the terminal says so and
// the status is not 0. A folder that is read-only while the file is not
// is written in place.
TEST_F(Safekeeping, ACalcDatThatCannotBeWrittenIsNamedWithItsCause) {
  const std::string nobody = Nobody();
  if (nobody.empty()) GTEST_SKIP() << "needs root and the user nobody to run as an ordinary user";
  const std::string old = "0\r\n5\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n";
  WriteCalcDat(old);
  fs::permissions(calc / "CALC.DAT", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  StartCalculator("tmux-256color", nobody);
  ASSERT_TRUE(MainScreenShown()) << tmux->Text();
  tmux->Type("8M");
  ASSERT_TRUE(tmux->WaitForText("8.00  M"));
  tmux->Send({"Escape"});
  ASSERT_TRUE(tmux->WaitForText("Can not save C:\\CALC\\CALC.DAT: read-only file")) << tmux->Text();
  EXPECT_EQ(tmux->Text().find("Printer"), std::string::npos);
  tmux->Send({"Enter"});  // tries again: still read-only
  ASSERT_TRUE(tmux->WaitForText("Can not save C:\\CALC\\CALC.DAT: read-only file")) << tmux->Text();
  tmux->Send({"Escape"});
  ASSERT_TRUE(Ends()) << tmux->Text();
  EXPECT_EQ(ExitStatus(), 1);
  EXPECT_TRUE(Says("did not save the tape: can not save C:\\CALC\\CALC.DAT: read-only file.")) << tmux->Text();
  EXPECT_TRUE(Says("kept in C:\\CALC\\CALC.RCV")) << tmux->Text();
  EXPECT_EQ(CalcDat(), old);
  // The run's work waits in the recovery file for the next start.
  EXPECT_NE(ReadFile(calc / "CALC.RCV").find("\r\n0\r\n8\r\n"), std::string::npos);
  tmux.reset();

  // Read-only folder, writable file: saved in place.
  fs::remove(calc / "CALC.RCV");
  fs::permissions(calc / "CALC.DAT", fs::perms::owner_read | fs::perms::owner_write);
  Shell("chown nobody " + Quote((calc / "CALC.DAT").string()) + " && chmod 555 " + Quote(calc.string()));
  StartCalculator("tmux-256color", nobody);
  ASSERT_TRUE(MainScreenShown()) << tmux->Text();
  tmux->Type("9M");
  ASSERT_TRUE(tmux->WaitForText("9.00  M"));
  tmux->Send({"Escape"});
  ASSERT_TRUE(Ends()) << tmux->Text();
  EXPECT_EQ(ExitStatus(), 0) << tmux->Text();
  EXPECT_EQ(CalcDat().substr(0, 6), "0\r\n9\r\n");
  fs::permissions(calc, fs::perms::owner_all);
}

TEST_F(Safekeeping, AnImmutableCalcDatIsNamedWithItsCause) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make a file immutable";
  WriteCalcDat(EmptyFile);
  int status = 0;
  Shell("chattr +i " + Quote((calc / "CALC.DAT").string()) + " 2>/dev/null", &status);
  if (status != 0) GTEST_SKIP() << "the file system here cannot make files immutable";
  StartCalculator();
  ASSERT_TRUE(MainScreenShown()) << tmux->Text();
  tmux->Send({"Escape"});
  const bool named = tmux->WaitForText("Can not save C:\\CALC\\CALC.DAT:");
  tmux->Send({"Escape"});
  const bool ended = Ends();
  Shell("chattr -i " + Quote((calc / "CALC.DAT").string()));
  EXPECT_TRUE(named) << tmux->Text();
  EXPECT_TRUE(ended);
  EXPECT_EQ(ExitStatus(), 1);
  EXPECT_EQ(CalcDat(), EmptyFile);
}

// A CALC.DAT that is there but cannot be read: said so before the
// calculator starts, and never written over in that run.
TEST_F(Safekeeping, AnUnreadableCalcDatIsSaidSoAndNeverWrittenOver) {
  const std::string nobody = Nobody();
  if (nobody.empty()) GTEST_SKIP() << "needs root and the user nobody to run as an ordinary user";
  const std::string old = "0\r\n5\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n\"               42  =\"\r\n";
  WriteCalcDat(old);
  Shell("chown root " + Quote((calc / "CALC.DAT").string()) + " && chmod 600 " + Quote((calc / "CALC.DAT").string()));
  StartCalculator("tmux-256color", nobody);
  ASSERT_TRUE(tmux->WaitForText("Can not read C:\\CALC\\CALC.DAT: permission denied.")) << tmux->Text();
  EXPECT_NE(tmux->Text().find("will not write over that file"), std::string::npos) << tmux->Text();
  tmux->Send({"Escape"});
  ASSERT_TRUE(MainScreenShown()) << tmux->Text();
  tmux->Type("7M");
  ASSERT_TRUE(tmux->WaitForText("7.00  M"));
  tmux->Send({"Escape"});
  ASSERT_TRUE(Ends()) << tmux->Text();
  EXPECT_EQ(ExitStatus(), 1);
  EXPECT_TRUE(Says("did not write C:\\CALC\\CALC.DAT, which it could not read (permission denied)")) << tmux->Text();
  EXPECT_EQ(CalcDat(), old);
}

// Two windows on one tape: the second start says who has it and ends;
// the first goes on through F1 and back; once it ends the tape is free.
TEST_F(Safekeeping, ASecondCalculatorOnTheSameTapeIsTurnedAway) {
  WriteCalcDat("");
  StartCalculator();
  ASSERT_TRUE(MainScreenShown()) << tmux->Text();
  const int first = ProgramPid(*tmux);
  ASSERT_GT(first, 0);
  tmux->Type("4M");
  ASSERT_TRUE(tmux->WaitForText("4.00  M"));

  auto second = std::make_unique<Tmux>("second");
  auto startSecond = [&] {
    second = std::make_unique<Tmux>("second");
    second->Start((calc / "QUILLPAD.EXE").string(), home.string(),
                  "-u XDG_DATA_HOME HOME=" + home.string() + " TERM=tmux-256color LANG=C.UTF-8");
  };
  startSecond();
  ASSERT_TRUE(second->WaitForExit(std::chrono::milliseconds(8000))) << second->Text();
  EXPECT_NE(second->Text().find("C:\\CALC\\CALC.DAT is in use by another QUILLPAD (process " +
                                std::to_string(first) + ")"),
            std::string::npos)
      << second->Text();
  EXPECT_NE(second->Text().find("[exited 1]"), std::string::npos) << second->Text();

  // The first one's hand-off to the help viewer and back keeps the lock.
  tmux->Send({"F1"});
  ASSERT_TRUE(tmux->WaitForText("QUILLPAD HELP INDEX")) << tmux->Text();
  startSecond();
  ASSERT_TRUE(second->WaitForExit(std::chrono::milliseconds(8000))) << second->Text();
  EXPECT_NE(second->Text().find("is in use by another QUILLPAD"), std::string::npos) << second->Text();
  tmux->Send({"Escape"});
  ASSERT_TRUE(MainScreenShown()) << tmux->Text();
  ASSERT_TRUE(tmux->WaitForText("4.00  M")) << tmux->Text();
  tmux->Send({"Escape"});
  ASSERT_TRUE(Ends());
  EXPECT_EQ(ExitStatus(), 0);
  EXPECT_EQ(CalcDat().substr(0, 6), "0\r\n4\r\n");

  // Gone: the lock file still names the first process, and is taken over.
  startSecond();
  ASSERT_TRUE(second->WaitFor([](const std::string& s) { return s.find("<Esc> = Quit") != std::string::npos; }))
      << second->Text();
  second->Send({"Escape"});
  EXPECT_TRUE(second->WaitForExit(std::chrono::milliseconds(8000)));
  EXPECT_NE(second->Text().find("[exited 0]"), std::string::npos) << second->Text();
}

// A CALC.DAT that is a link: saved through it, atomically in the target's
// folder; the link stays a link and the target keeps its mode and owner.
TEST_F(Safekeeping, ALinkedCalcDatIsWrittenThroughTheLink) {
  const fs::path real = home / "tapes";
  fs::create_directories(real);
  std::ofstream(real / "MINE.DAT", std::ios::binary) << EmptyFile;
  fs::permissions(real / "MINE.DAT", fs::perms::owner_read | fs::perms::owner_write);
  const bool root = geteuid() == 0 && !Shell("id -u nobody 2>/dev/null").empty();
  if (root) Shell("chown nobody " + Quote((real / "MINE.DAT").string()));
  fs::create_symlink("../../../../../tapes/MINE.DAT", calc / "CALC.DAT");
  StartCalculator();
  ASSERT_TRUE(MainScreenShown()) << tmux->Text();
  tmux->Type("6M");
  ASSERT_TRUE(tmux->WaitForText("6.00  M"));
  tmux->Send({"Escape"});
  ASSERT_TRUE(Ends()) << tmux->Text();
  EXPECT_TRUE(fs::is_symlink(calc / "CALC.DAT"));
  EXPECT_EQ(ReadFile(real / "MINE.DAT").substr(0, 6), "0\r\n6\r\n");
  struct stat info {};
  ASSERT_EQ(stat((real / "MINE.DAT").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  if (root) {
    EXPECT_EQ(info.st_uid, std::stoul(Shell("id -u nobody")));
  }
}

// Files from other tools: LF or CR alone, and a byte-order mark, read as
// the file means; what is written is CR LF.
TEST_F(Safekeeping, ACalcDatFromAnotherToolReadsWhole) {
  for (const std::string& prefixAndEnd : {std::string("\n"), std::string("\r"), std::string("\xEF\xBB\xBF\n")}) {
    const bool mark = prefixAndEnd.size() > 1;
    const std::string end = mark ? "\n" : prefixAndEnd;
    SCOPED_TRACE(end == "\n" ? (mark ? "LF with BOM" : "LF") : "CR");
    std::string file = mark ? "\xEF\xBB\xBF" : "";
    for (const char* line : {"30", "11", "0", "0", "0", "0", "0", "0", "\"               19  =\"", "\"\""}) {
      file += std::string(line) + end;
    }
    WriteCalcDat(file);
    StartCalculator();
    ASSERT_TRUE(MainScreenShown()) << tmux->Text();
    ASSERT_TRUE(tmux->WaitForText("M =  11")) << tmux->Text();
    ASSERT_TRUE(tmux->WaitForText("19.00  =")) << tmux->Text();
    tmux->Send({"Escape"});
    ASSERT_TRUE(Ends());
    EXPECT_EQ(CalcDat(), "30\r\n11\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n\"               19  =\"\r\n\"                    \"\r\n");
    tmux.reset();
  }
}

// A huge CALC.DAT keeps its newest lines; temporary files that a cut-short
// save left behind are removed at the start.
TEST_F(Safekeeping, AHugeCalcDatKeepsItsNewestLinesAndLeftOversGo) {
  std::string file = "0\r\n3\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n";
  const std::string filler = "\"" + std::string(16, '1') + "  +\"\r\n";
  while (file.size() < (10u << 20)) file += filler;
  for (int i = 1; i <= 179; ++i) file += "\"" + std::to_string(1000 + i) + "  +\"\r\n";
  WriteCalcDat(file);
  std::ofstream(calc / ".CALC.DAT.999999.0.TMP") << "half a save";  // a process number no process has
  StartCalculator();
  ASSERT_TRUE(MainScreenShown()) << tmux->Text();
  ASSERT_TRUE(tmux->WaitForText("1179.00  +")) << tmux->Text();
  EXPECT_FALSE(fs::exists(calc / ".CALC.DAT.999999.0.TMP"));
  tmux->Send({"Escape"});
  ASSERT_TRUE(Ends());
  const std::string saved = CalcDat();
  EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 8 + 179);
  EXPECT_NE(saved.find("             1001  +\""), std::string::npos);
}

// A kill -9 loses at most about a second: the next start takes the
// recovery file, says so on the tape, and the next save writes CALC.DAT.
TEST_F(Safekeeping, AfterAKillTheNextStartRecoversTheTape) {
  WriteCalcDat(EmptyFile);
  StartCalculator();
  ASSERT_TRUE(MainScreenShown()) << tmux->Text();
  tmux->Type("5+7");
  tmux->Send({"Enter"});
  tmux->Type("21M");
  ASSERT_TRUE(tmux->WaitForText("21.00  M"));
  ASSERT_TRUE(WaitUntil([&] { return ReadFile(calc / "CALC.RCV").find("\r\n21\r\n") != std::string::npos; }))
      << "no recovery file within 5 s";
  ASSERT_EQ(kill(ProgramPid(*tmux), SIGKILL), 0);
  ASSERT_TRUE(Ends());
  EXPECT_EQ(CalcDat(), EmptyFile);
  tmux.reset();

  StartCalculator();
  ASSERT_TRUE(MainScreenShown()) << tmux->Text();
  EXPECT_TRUE(tmux->WaitForText("Tape Recovered **")) << tmux->Text();
  EXPECT_TRUE(tmux->WaitForText("M =  21")) << tmux->Text();
  EXPECT_TRUE(tmux->WaitForText("12.00  =")) << tmux->Text();
  EXPECT_EQ(CalcDat(), EmptyFile);  // left as it was until the save
  tmux->Send({"Escape"});
  ASSERT_TRUE(Ends());
  EXPECT_EQ(CalcDat().substr(0, 7), "0\r\n21\r\n");
  EXPECT_NE(CalcDat().find("\"   Tape Recovered **\""), std::string::npos);
  EXPECT_FALSE(fs::exists(calc / "CALC.RCV"));
}

}  // namespace
}  // namespace quillpad::e2e
