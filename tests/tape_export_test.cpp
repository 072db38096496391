// Tests of the tape export (Shift+F1): the file byte for byte, the tape
// lines of the dialogue, the file name rule, names with their own drive or
// root, and the failures the error handler decides.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/Failure.h"
#include "tape/TapeExport.h"
#include "tape/TapeLines.h"
#include "tests/Scenario.h"
#include "widgets/Layout.h"

namespace quillpad {
namespace {

using namespace scenario;

const std::string Prompt = "   Tape File Name **";
const std::string CrLf = "\r\n";

class TapeExportTest : public ::testing::Test {
 protected:
  TapeExportTest() { sc.vc.AddDirectory("C:\\CALC\\"); }

  // Queues the keys and runs the export dialog on them.
  void Export(const char* keys) {
    sc.vc.Type(keys);
    ExportTape(sc.s);
  }

  Scenario sc;
};

TEST_F(TapeExportTest, WritesEveryLineRightAlignedWithCrLf) {
  sc.Keys("1234 + 5 ÷ 2 Enter");
  Export("tape1 Enter");
  // Lines as stored (short lines padded to 20, numbers not re-formatted),
  // the divide mark as byte 246, then the prompt and the name line. The
  // name keeps its case on the tape; the disk upper-cases the file name.
  EXPECT_EQ(sc.vc.FileContents("C:\\CALC\\TAPE1.TXT"),
            "             1234   " + CrLf +  //
            "                5  +" + CrLf +  //
            "                2  \xF6" + CrLf + //
            "            619.5  =" + CrLf +  //
            std::string(20, ' ') + CrLf + Prompt + CrLf + "            tape1 **" + CrLf);
  EXPECT_EQ(Tail(sc.Tape(), 3), (Lines{Prompt, "            tape1 **", BlankLine}));
  EXPECT_EQ(sc.s.Tape.TapeViewLine, sc.s.Tape.LineCount);
}

TEST_F(TapeExportTest, TenLinesGiveTwelveInTheFileAndThirteenOnTheTape) {
  for (int i = 1; i <= 10; ++i) AddTapeLine(sc.s, std::to_string(i) + "  +");
  Export("X Enter");
  const std::string file = sc.vc.FileContents("C:\\CALC\\X.TXT");
  EXPECT_EQ(file.size(), 12u * 22u);
  EXPECT_EQ(file.substr(0, 22), "                1  +" + CrLf);
  EXPECT_EQ(file.substr(11 * 22), "                X **" + CrLf);
  EXPECT_EQ(sc.s.Tape.LineCount, 13);
}

TEST_F(TapeExportTest, AtMost180LinesAreWritten) {
  for (int i = 1; i <= 179; ++i) AddTapeLine(sc.s, "7  +");
  Export("FULL Enter");
  // The prompt is line 180 and goes into the file; the name line is 181.
  const std::string file = sc.vc.FileContents("C:\\CALC\\FULL.TXT");
  EXPECT_EQ(file.size(), 180u * 22u);
  EXPECT_EQ(file.substr(179 * 22), Prompt + CrLf);
  EXPECT_EQ(sc.s.Tape.LineCount, 182);
}

TEST_F(TapeExportTest, EscWithANameExportsWithoutTheNameLine) {
  AddTapeLine(sc.s, "1  +");
  Export("KEEP Esc");
  EXPECT_EQ(sc.vc.FileContents("C:\\CALC\\KEEP.TXT"), std::string(16, ' ') + "1  +" + CrLf + Prompt + CrLf);
  EXPECT_EQ(sc.Tape(), (Lines{"1  +", Prompt, BlankLine}));
}

TEST_F(TapeExportTest, AnEmptyNameWritesNothing) {
  Export("Enter");
  EXPECT_EQ(sc.Tape(), (Lines{Prompt, std::string(17, ' ') + " **", BlankLine}));
  Scenario esc;
  esc.vc.AddDirectory("C:\\CALC\\");
  esc.vc.Type("Esc");
  ExportTape(esc.s);
  EXPECT_EQ(esc.Tape(), (Lines{Prompt, BlankLine}));
  EXPECT_FALSE(sc.vc.HasFile("C:\\CALC\\.TXT"));
  EXPECT_FALSE(esc.vc.HasFile("C:\\CALC\\.TXT"));
}

struct NameCase {
  const char* typed;
  const char* file;
};

class ExportFileNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(ExportFileNames, NameUpToItsFirstPointThenTxt) {
  EXPECT_EQ(ExportFileName("C:\\CALC\\", GetParam().typed), GetParam().file);
}

INSTANTIATE_TEST_SUITE_P(
    Rule, ExportFileNames,
    ::testing::Values(NameCase{"TAPE1", "C:\\CALC\\TAPE1.TXT"}, NameCase{"TAPE1.DOC", "C:\\CALC\\TAPE1.TXT"},
                      NameCase{"A.B.C", "C:\\CALC\\A.TXT"},
                      // A name with its own drive or root is used as it stands.
                      NameCase{"C:\\TAPES\\TAPE_001", "C:\\TAPES\\TAPE_001.TXT"},
                      NameCase{"d:t.x", "d:t.TXT"}, NameCase{"\\TAPES\\T", "\\TAPES\\T.TXT"},
                      NameCase{"SUB\\T", "C:\\CALC\\SUB\\T.TXT"}, NameCase{"1:X", "C:\\CALC\\1:X.TXT"}));

// A name that comes to no name before ".TXT" would write a hidden ".TXT"
// (in InstallDir, a drive's root or a folder): nothing is written and the
// tape says so, exactly as for a name that cannot be written.
TEST_F(TapeExportTest, ANameThatComesToNoNameIsNotSaved) {
  const char* names[] = {".", "..\\..\\..\\ESC", "\\..\\..\\ROOTX", ".HIDDEN", "SUB\\.X", "C:", "c:.X",
                         "C:\\", "\\"};
  for (const char* typed : names) {
    SCOPED_TRACE(typed);
    EXPECT_TRUE(ComesToNoName(typed));
    Scenario one;
    one.vc.AddDirectory("C:\\CALC\\SUB\\");
    AddTapeLine(one.s, "1  +");
    one.vc.Type(std::string(typed) + " Enter");
    ExportTape(one.s);
    const Lines expected{Prompt, FullLayoutLine(typed, " **"), TapeNotSavedLine, BlankLine};
    EXPECT_EQ(Tail(one.Tape(), 4), expected);
    for (const char* file : {"C:\\CALC\\.TXT", "C:\\.TXT", "C:\\CALC\\SUB\\.TXT", "C:.TXT"}) {
      EXPECT_FALSE(one.vc.HasFile(file)) << file;
    }
    EXPECT_EQ(one.s.DirSearchAttempt, 0);
  }
  for (const char* typed : {"A", "A.", "C:A", "\\A", "SUB\\A.B", " .X"}) {
    EXPECT_FALSE(ComesToNoName(typed)) << typed;
  }
}

TEST_F(TapeExportTest, ATypedDrivePathIsUsedAsItStands) {
  sc.vc.AddDirectory("C:\\TAPES\\");
  AddTapeLine(sc.s, "1  +");
  Export("C:\\TAPES\\TAPE_001 Enter");
  EXPECT_TRUE(sc.vc.HasFile("C:\\TAPES\\TAPE_001.TXT"));
  EXPECT_EQ(sc.s.InstallDir, "C:\\CALC\\");
  EXPECT_EQ(sc.s.DirSearchAttempt, 0);
}

TEST_F(TapeExportTest, AMissingTypedFolderLeavesTheInstallDirectoryAlone) {
  sc.vc.AddDirectory("C:\\QUILLPAD\\");
  Export("C:\\NOWHERE\\T Enter");
  EXPECT_EQ(sc.s.InstallDir, "C:\\CALC\\");
  EXPECT_EQ(sc.s.DirSearchAttempt, 0);
  EXPECT_FALSE(sc.vc.HasFile("C:\\QUILLPAD\\NOWHERE\\T.TXT"));
  EXPECT_EQ(Tail(sc.Tape(), 4), (Lines{Prompt, "     C:\\NOWHERE\\T **", TapeNotSavedLine, BlankLine}));
}

// A name DOS could not hold stays bad in every directory: the search is not
// run (it would end the program without saving the session); the tape says
// the file was not saved and the calculator goes on.
TEST_F(TapeExportTest, ANameNoDirectoryCanHoldIsNotSaved) {
  sc.vc.Type("A*B Enter");
  ExportTape(sc.s);
  EXPECT_EQ(sc.s.DirSearchAttempt, 0);
  EXPECT_EQ(sc.s.InstallDir, "C:\\CALC\\");
  EXPECT_EQ(Tail(sc.Tape(), 4), (Lines{Prompt, "              A*B **", TapeNotSavedLine, BlankLine}));
}

// An export that cannot be written, whatever the reason, says so on the
// tape and the calculator goes on: InstallDir (and with it CALC.DAT) stays
// where it is, no dialog, no end of the program.
TEST_F(TapeExportTest, AnExportThatCannotBeWrittenIsDroppedWithALine) {
  struct Case {
    const char* what;
    std::function<void(Scenario&)> arrange;
  } cases[] = {
      {"install folder missing", [](Scenario&) {}},
      {"name is a folder", [](Scenario& s) { s.vc.AddDirectory("C:\\CALC\\T.TXT\\"); }},
      {"write-protected", [](Scenario& s) { s.vc.FailNextOpen(ErrorKind::PermissionDenied); }},
      {"disk full", [](Scenario& s) { s.vc.FailNextCommit(ErrorKind::DiskFull); }},
      {"i/o error", [](Scenario& s) { s.vc.FailNextCommit(ErrorKind::DeviceIOError); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scenario one;
    one.vc.AddDirectory("C:\\QUILLPAD\\");  // a candidate the search would move on to
    if (std::string(c.what) != "install folder missing") one.vc.AddDirectory("C:\\CALC\\");
    c.arrange(one);
    one.vc.Type("T Enter");
    ExportTape(one.s);
    EXPECT_EQ(one.s.InstallDir, "C:\\CALC\\");
    EXPECT_EQ(one.s.DirSearchAttempt, 0);
    EXPECT_FALSE(one.vc.HasFile("C:\\QUILLPAD\\T.TXT"));
    EXPECT_FALSE(one.vc.FileOpen());
    EXPECT_EQ(Tail(one.Tape(), 4), (Lines{Prompt, "                T **", TapeNotSavedLine, BlankLine}));
  }
}

TEST_F(TapeExportTest, TheTimerIsOffWhileTheNameIsTyped) {
  sc.vc.SetInterval(60, [] {});
  sc.vc.TimerOn();
  sc.vc.Type("AB");
  EXPECT_THROW(ExportTape(sc.s), ScriptEnded);
  EXPECT_FALSE(sc.vc.Timer().IsOn());
  EXPECT_EQ(RegionText(sc.vc, Layout::DisplayEntry), "AB" + std::string(18, ' '));
  EXPECT_EQ(CellIn(sc.vc, Layout::PendingOperator).bg, 7);  // the three cells after the field: 1 on 7
  EXPECT_EQ(sc.vc.At(Layout::DisplayValue.row, Layout::DisplayValue.LastColumn()).bg, 5);
}

}  // namespace
}  // namespace quillpad
