// The installed QUILLPAD as a user meets it: this build installed with
// cmake --install into a prefix of its own, then the quillpad command
// started by its path with a fresh HOME in a real terminal (tmux). It makes
// drive C:\CALC\ with links to the installed programs and an empty CALC.DAT,
// never touches a CALC.DAT that is there, replaces old copies of the
// programs, and says plainly why when drive C: can not be made ready.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/Command.h"
#include "tests/e2e/TerminalFixture.h"

namespace quillpad::e2e {
namespace {

// A tape of 7 + 5 = 12 as the calculator writes it.
const std::string TapeFile = EmptyFile +
                             "\"                7   \"\r\n"
                             "\"                5  +\"\r\n"
                             "\"               12  =\"\r\n"
                             "\"                    \"\r\n";

// The processes whose program file is program, with their working folders.
std::vector<fs::path> WorkingFoldersOf(const fs::path& program) {
  std::vector<fs::path> folders;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code unreadable;
    if (fs::read_symlink(entry.path() / "exe", unreadable) != program) continue;
    const fs::path cwd = fs::read_symlink(entry.path() / "cwd", unreadable);
    if (!unreadable) folders.push_back(cwd);
  }
  return folders;
}

class Installed : public Terminal {
 protected:
  // One install for all the cases; each case has a HOME of its own.
  static void SetUpTestSuite() {
    prefix = fs::temp_directory_path() / ("quillpad-install-" + std::to_string(getpid()));
    fs::remove_all(prefix);
    fs::create_directories(prefix);
    prefix = fs::canonical(prefix);
    installed = RunCommand(Quote(QUILLPAD_CMAKE) + " --install " + Quote(QUILLPAD_BUILD_DIR) + " --prefix " +
                           Quote(prefix.string()));
  }
  static void TearDownTestSuite() { fs::remove_all(prefix); }

  void SetUp() override {
    if (Shell("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
    ASSERT_EQ(installed.status, 0) << installed.out << installed.err;
    home = fs::temp_directory_path() / ("quillpad-installed-" + std::to_string(getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(home);
    fs::create_directories(home);
    home = fs::canonical(home);
    calc = home / ".local/share/quillpad/C/CALC";
  }

  static fs::path Program(const std::string& name) { return prefix / "libexec/quillpad" / name; }
  // Starts the installed quillpad command in the pane; env: more
  // environment assignments ("XDG_DATA_HOME=/x").
  void StartQuillpad(const std::string& env = "") {
    tmux = std::make_unique<Tmux>(::testing::UnitTest::GetInstance()->current_test_info()->name());
    tmux->Start((prefix / "bin/quillpad").string(), home.string(),
                "-u XDG_DATA_HOME HOME=" + home.string() + " TERM=tmux-256color LANG=C.UTF-8 " + env);
  }
  // quillpad without a terminal, for the starts that end before the
  // calculator runs; env: the environment's changes ("HOME=/x", "-u HOME").
  CommandResult RunQuillpad(const fs::path& command, const std::string& env) {
    return RunCommand("env -u XDG_DATA_HOME " + env + " " + Quote(command.string()), home);
  }
  // C:\CALC\ holds the two links to the installed programs and CALC.DAT,
  // and nothing left over from making the links.
  void ExpectDriveC(const fs::path& folder) {
    for (const std::string name : {"QUILLPAD.EXE", "QP-HELP.PR1"}) {
      EXPECT_TRUE(fs::is_symlink(folder / name)) << name;
      std::error_code error;
      EXPECT_EQ(fs::read_symlink(folder / name, error), Program(name)) << name;
    }
    EXPECT_TRUE(fs::is_regular_file(folder / "CALC.DAT"));
    for (const std::string& name : EntriesOf(folder)) EXPECT_EQ(name.find(".TMP"), std::string::npos) << name;
  }
  void QuitWithEsc() {
    tmux->Send({"Escape"});
    ASSERT_TRUE(tmux->WaitForExit()) << tmux->Text();
    EXPECT_EQ(ExitStatus(), 0) << tmux->Text();
  }

  static fs::path prefix;
  static CommandResult installed;
};

fs::path Installed::prefix;
CommandResult Installed::installed;

TEST_F(Installed, FirstStartMakesDriveCAndRunsTheCalculatorThere) {
  StartQuillpad();
  ASSERT_TRUE(MainScreenShown()) << tmux->Text();
  ExpectDriveC(calc);
  EXPECT_EQ(CalcDat(), "");
  EXPECT_EQ(WorkingFoldersOf(Program("QUILLPAD.EXE")), std::vector<fs::path>{calc});
  QuitWithEsc();
  EXPECT_EQ(CalcDat(), EmptyFile);
}

TEST_F(Installed, ASecondStartLeavesCalcDatByteForByteAndShowsItsTape) {
  StartQuillpad();
  ASSERT_TRUE(MainScreenShown()) << tmux->Text();
  QuitWithEsc();
  tmux.reset();

  WriteCalcDat(TapeFile);
  const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};  // September 2001
  ASSERT_EQ(utimensat(AT_FDCWD, (calc / "CALC.DAT").c_str(), old, 0), 0);
  struct stat before {};
  struct stat linkBefore {};
  ASSERT_EQ(stat((calc / "CALC.DAT").c_str(), &before), 0);
  ASSERT_EQ(lstat((calc / "QUILLPAD.EXE").c_str(), &linkBefore), 0);

  StartQuillpad();
  ASSERT_TRUE(MainScreenShown()) << tmux->Text();
  ASSERT_TRUE(tmux->WaitForText("12.00  =")) << tmux->Text();
  EXPECT_TRUE(DisplayShows("12.00")) << tmux->Text();
  struct stat after {};
  struct stat linkAfter {};
  ASSERT_EQ(stat((calc / "CALC.DAT").c_str(), &after), 0);
  EXPECT_EQ(CalcDat(), TapeFile);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(after.st_ctim.tv_sec, before.st_ctim.tv_sec);
  EXPECT_EQ(after.st_ctim.tv_nsec, before.st_ctim.tv_nsec);
  // A link that already points at the installed program is left alone.
  ASSERT_EQ(lstat((calc / "QUILLPAD.EXE").c_str(), &linkAfter), 0);
  EXPECT_EQ(linkAfter.st_ino, linkBefore.st_ino);
  QuitWithEsc();
  EXPECT_EQ(CalcDat(), TapeFile);
}

TEST_F(Installed, OldCopiesAndStrayLinksBecomeLinksToTheInstalledPrograms) {
  // What an older set-up left: a plain copy of the calculator, and a link to
  // a help viewer that is gone.
  fs::create_directories(calc);
  fs::copy_file(QUILLPAD_CALCULATOR, calc / "QUILLPAD.EXE");
  fs::create_symlink(home / "old-build/QP-HELP.PR1", calc / "QP-HELP.PR1");
  WriteCalcDat(TapeFile);
  StartQuillpad();
  ASSERT_TRUE(MainScreenShown()) << tmux->Text();
  ExpectDriveC(calc);
  EXPECT_EQ(CalcDat(), TapeFile);
  tmux->Send({"F1"});
  ASSERT_TRUE(tmux->WaitForText("QUILLPAD HELP INDEX")) << tmux->Text();
  tmux->Send({"Escape"});
  ASSERT_TRUE(MainScreenShown()) << tmux->Text();
  QuitWithEsc();
}

TEST_F(Installed, F1AndEscHandOverThroughTheLinks) {
  StartQuillpad();
  ASSERT_TRUE(MainScreenShown()) << tmux->Text();
  tmux->Type("12M");
  ASSERT_TRUE(tmux->WaitForText("12.00  M")) << tmux->Text();
  tmux->Send({"F1"});
  ASSERT_TRUE(tmux->WaitForText("QUILLPAD HELP INDEX")) << tmux->Text();
  // The help viewer runs from the installed file, in C:\CALC\.
  EXPECT_EQ(WorkingFoldersOf(Program("QP-HELP.PR1")), std::vector<fs::path>{calc});
  EXPECT_EQ(CalcDat().rfind("0\r\n12\r\n", 0), 0u) << CalcDat();
  tmux->Send({"Escape"});
  ASSERT_TRUE(MainScreenShown()) << tmux->Text();
  ASSERT_TRUE(tmux->WaitForText("M =  12")) << tmux->Text();
  EXPECT_EQ(WorkingFoldersOf(Program("QUILLPAD.EXE")), std::vector<fs::path>{calc});
  QuitWithEsc();
}

TEST_F(Installed, DriveCIsBelowXdgDataHomeWhenThatIsAnAbsolutePath) {
  struct XdgCase {
    std::string value;
    fs::path drive;     // where C:\CALC\ must be
    fs::path notThere;  // where it must not be
  };
  const std::vector<XdgCase> cases = {
      {(home / "xdg").string(), home / "xdg/quillpad/C/CALC", home / ".local/share/quillpad"},
      {"relative/xdg", home / ".local/share/quillpad/C/CALC", home / "relative"},
  };
  for (const XdgCase& xdg : cases) {
    SCOPED_TRACE(xdg.value);
    StartQuillpad("XDG_DATA_HOME=" + Quote(xdg.value));
    ASSERT_TRUE(MainScreenShown()) << tmux->Text();
    ExpectDriveC(xdg.drive);
    QuitWithEsc();
    tmux.reset();
    EXPECT_EQ(ReadFile(xdg.drive / "CALC.DAT"), EmptyFile);
    EXPECT_FALSE(fs::exists(xdg.notThere));
    fs::remove_all(home / "xdg");
    fs::remove_all(home / ".local");
  }
}

// Besides the programs and the manual, the install holds the menu entry
// with its icon, the AppStream file and the licence.
TEST_F(Installed, HoldsTheDesktopEntryItsIconTheAppStreamFileAndTheLicence) {
  for (const std::string file :
       {"share/applications/quillpad.desktop", "share/icons/hicolor/scalable/apps/quillpad.svg",
        "share/metainfo/quillpad.metainfo.xml", "share/doc/quillpad/copyright",
        "share/doc/quillpad/README.md"}) {
    EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
  }
  EXPECT_NE(ReadFile(prefix / "share/applications/quillpad.desktop").find("\nIcon=quillpad\n"),
            std::string::npos);
  EXPECT_NE(ReadFile(prefix / "share/doc/quillpad/copyright").find("\nLicense: MIT\n"), std::string::npos);
}

// The ELF sections of program whose names are among names.
std::vector<std::string> SectionsOf(const fs::path& program, const std::vector<std::string>& names) {
  std::vector<std::string> found;
  const CommandResult listed = RunCommand("readelf -S -W " + Quote(program.string()));
  for (const std::string& line : LinesOf(listed.out)) {
    std::istringstream words(line.substr(line.find(']') == std::string::npos ? 0 : line.find(']') + 1));
    std::string name;
    words >> name;
    if (std::find(names.begin(), names.end(), name) != names.end()) found.push_back(name);
  }
  return found;
}

// cmake --install --strip, as run.sh installs: the programs lose their
// debugging symbols, the compiler's .comment and the .note section.
TEST_F(Installed, AStrippingInstallLeavesNoDebuggingSymbolsCommentOrNote) {
  if (Shell("command -v readelf").empty()) GTEST_SKIP() << "readelf is not installed (package binutils)";
  const fs::path stripped = home / "stripped";
  const CommandResult result = RunCommand(Quote(QUILLPAD_CMAKE) + " --install " + Quote(QUILLPAD_BUILD_DIR) +
                                          " --strip --prefix " + Quote(stripped.string()));
  ASSERT_EQ(result.status, 0) << result.out << result.err;
  const std::vector<std::string> unneeded = {".debug_info", ".symtab", ".comment", ".note"};
  for (const fs::path& program : {fs::path("bin/quillpad"), fs::path("libexec/quillpad/QUILLPAD.EXE"),
                                  fs::path("libexec/quillpad/QP-HELP.PR1")}) {
    SCOPED_TRACE(program.string());
    EXPECT_EQ(SectionsOf(stripped / program, unneeded), std::vector<std::string>{});
    // The build's own programs keep them, so the check can see them.
    EXPECT_FALSE(SectionsOf(prefix / program, unneeded).empty());
  }
}

// The starts that can not make drive C: ready end before the calculator
// with one line that names the path and the cause, and status 1.
TEST_F(Installed, AStartThatCanNotMakeDriveCReadySaysWhy) {
  // Installs that lack a program or whose calculator may not be run.
  const fs::path partial = home / "partial";
  fs::create_directories(partial / "bin");
  fs::create_directories(partial / "libexec/quillpad");
  fs::copy_file(prefix / "bin/quillpad", partial / "bin/quillpad");
  fs::copy_file(Program("QP-HELP.PR1"), partial / "libexec/quillpad/QP-HELP.PR1");
  const fs::path unrunnable = home / "unrunnable";
  fs::create_directories(unrunnable);
  fs::copy(prefix, unrunnable, fs::copy_options::recursive);
  fs::permissions(unrunnable / "libexec/quillpad/QUILLPAD.EXE", fs::perms(0644));

  struct StartCase {
    std::string name;
    std::function<void()> prepare;
    fs::path command;
    std::string env;
    std::string message;
    bool makesNothing;  // the failure comes before any folder is made
  };
  const fs::path command = prefix / "bin/quillpad";
  const std::string withHome = "HOME=" + Quote(home.string());
  const std::vector<StartCase> cases = {
      {"no home folder", [] {}, command, "-u HOME",
       "quillpad: can not find the folder of C:\\CALC\\: neither XDG_DATA_HOME nor HOME is an absolute "
       "path\n",
       true},
      {"a relative home folder", [] {}, command, "HOME=here",
       "quillpad: can not find the folder of C:\\CALC\\: neither XDG_DATA_HOME nor HOME is an absolute "
       "path\n",
       true},
      {"a file where drive C: should be",
       [&] {
         fs::create_directories(home / ".local/share/quillpad");
         std::ofstream(home / ".local/share/quillpad/C") << "x";
       },
       command, withHome,
       "quillpad: can not make the folder " + (home / ".local/share/quillpad/C/CALC").string() +
           ": Not a directory\n",
       false},
      {"a folder where the calculator's link should be",
       [&] { fs::create_directories(calc / "QUILLPAD.EXE"); }, command, withHome,
       "quillpad: can not point " + (calc / "QUILLPAD.EXE").string() + " at " +
           Program("QUILLPAD.EXE").string() + ": Is a directory\n",
       false},
      {"the calculator not installed", [] {}, partial / "bin/quillpad", withHome,
       "quillpad: can not find the installed program " +
           (partial / "libexec/quillpad/QUILLPAD.EXE").string() + ": No such file or directory\n",
       true},
      {"the calculator installed without permission to run", [] {}, unrunnable / "bin/quillpad", withHome,
       "quillpad: can not run the installed program " +
           (unrunnable / "libexec/quillpad/QUILLPAD.EXE").string() + ": Permission denied\n",
       true},
  };
  for (const StartCase& start : cases) {
    SCOPED_TRACE(start.name);
    start.prepare();
    const CommandResult result = RunQuillpad(start.command, start.env);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, start.message);
    EXPECT_EQ(result.out, "");
    EXPECT_FALSE(fs::exists(calc / "CALC.DAT")) << "a start that failed made CALC.DAT";
    if (start.makesNothing) {
      EXPECT_FALSE(fs::exists(home / ".local")) << "a start that failed made folders";
    }
    fs::remove_all(home / ".local");
  }
}

}  // namespace
}  // namespace quillpad::e2e
