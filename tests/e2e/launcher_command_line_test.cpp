// The quillpad command's command line, as a script meets it: --help and
// --version on standard output with status 0, "--" ending the options,
// anything else one line on standard error with status 2; none of them
// touches a terminal or makes drive C:.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Version.h"
#include "tests/e2e/Command.h"

namespace quillpad::e2e {
namespace {

class LauncherCommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    home = fs::temp_directory_path() / ("quillpad-cli-" + std::to_string(getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(home);
    fs::create_directories(home);
  }
  void TearDown() override { fs::remove_all(home); }
  // quillpad with arguments (already quoted), a fresh HOME and no terminal.
  CommandResult Run(const std::string& arguments) {
    return RunCommand("env -u XDG_DATA_HOME HOME=" + Quote(home.string()) + " TERM=dumb " +
                          QUILLPAD_LAUNCHER + " " + arguments,
                      home);
  }
  fs::path home;
};

TEST_F(LauncherCommandLine, HelpListsUsageFilesEnvironmentAndStatuses) {
  for (const std::string option : {"--help", "-h"}) {
    SCOPED_TRACE(option);
    const CommandResult result = Run(option);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    ASSERT_FALSE(result.out.empty());
    EXPECT_EQ(result.out.rfind("Usage: quillpad", 0), 0u) << result.out;
    EXPECT_EQ(result.out.back(), '\n');
    for (const std::string word :
         {"--version", "C:\\CALC\\", "~/.local/share/quillpad/C/CALC/", "$XDG_DATA_HOME/quillpad/C/CALC/",
          "CALC.DAT", "CALC.RCV", "CALC.LCK", ".TXT", "QUILLPAD.EXE", "QP-HELP.PR1", "XDG_DATA_HOME", "HOME",
          "CUPS_SERVER", "PRINTER", "LPDEST", "TERM", "128+N", "See quillpad(1)", "--  ",
          "Copyright (c) 2026 the QUILLPAD developers", "MIT License"}) {
      EXPECT_NE(result.out.find(word), std::string::npos) << word << " missing from\n" << result.out;
    }
    for (const std::string& line : LinesOf(result.out)) {
      EXPECT_LE(line.size(), 80u) << line;
      // Plain ASCII text: no escape sequence, no tab, no other control code.
      for (const char c : line) EXPECT_TRUE(c >= 32 && c < 127) << "byte " << int(c) << " in: " << line;
    }
    EXPECT_EQ(EntriesOf(home), std::vector<std::string>{}) << "the help made files";
  }
  EXPECT_EQ(Run("--help").out, Run("-h").out);
}

TEST_F(LauncherCommandLine, VersionIsOneLine) {
  for (const std::string arguments : {"--version", "--version --"}) {
    SCOPED_TRACE(arguments);
    const CommandResult result = Run(arguments);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, "quillpad " QUILLPAD_VERSION "\n");
  }
  EXPECT_EQ(EntriesOf(home), std::vector<std::string>{});
}

// "--" alone ends the options: quillpad starts as without arguments (here,
// from the build folder, it can not find installed programs and says so).
TEST_F(LauncherCommandLine, DoubleDashAloneStartsAsWithoutArguments) {
  const CommandResult plain = Run("");
  const CommandResult dashed = Run("--");
  EXPECT_EQ(plain.status, 1) << plain.err;
  EXPECT_NE(plain.err.find("quillpad: can not"), std::string::npos) << plain.err;
  EXPECT_EQ(dashed.status, plain.status);
  EXPECT_EQ(dashed.err, plain.err);
  EXPECT_EQ(dashed.out, plain.out);
  EXPECT_EQ(Run("--help --").out, Run("--help").out);
}

struct BadCase {
  std::string arguments;  // as the shell gets them
  std::string message;    // the one line on standard error
};

TEST_F(LauncherCommandLine, AnythingElseIsOneLineOnStandardErrorAndStatusTwo) {
  const std::vector<BadCase> cases = {
      {"-x", "quillpad: unknown option '-x'; try 'quillpad --help'.\n"},
      {"--frobnicate", "quillpad: unknown option '--frobnicate'; try 'quillpad --help'.\n"},
      {"--help=all", "quillpad: unknown option '--help=all'; try 'quillpad --help'.\n"},
      {"--vers", "quillpad: unknown option '--vers'; try 'quillpad --help'.\n"},
      {"-hv", "quillpad: unknown option '-hv'; try 'quillpad --help'.\n"},
      {"CALC.DAT", "quillpad: unexpected argument 'CALC.DAT'; try 'quillpad --help'.\n"},
      {"-", "quillpad: unexpected argument '-'; try 'quillpad --help'.\n"},
      {"''", "quillpad: unexpected argument ''; try 'quillpad --help'.\n"},
      {"--version extra", "quillpad: unexpected argument 'extra'; try 'quillpad --help'.\n"},
      {"--help -x", "quillpad: unknown option '-x'; try 'quillpad --help'.\n"},
      {"-h extra", "quillpad: unexpected argument 'extra'; try 'quillpad --help'.\n"},
      {"tape --help", "quillpad: unexpected argument 'tape'; try 'quillpad --help'.\n"},
      {"--help --version", "quillpad: unexpected argument '--version'; try 'quillpad --help'.\n"},
      {"-- -x", "quillpad: unexpected argument '-x'; try 'quillpad --help'.\n"},
      // After "--" it is an argument, and quillpad takes none.
      {"-- --version", "quillpad: unexpected argument '--version'; try 'quillpad --help'.\n"},
      {"-- --", "quillpad: unexpected argument '--'; try 'quillpad --help'.\n"},
      {"-- CALC.DAT", "quillpad: unexpected argument 'CALC.DAT'; try 'quillpad --help'.\n"},
      {"--- ", "quillpad: unknown option '---'; try 'quillpad --help'.\n"},
  };
  for (const BadCase& bad : cases) {
    SCOPED_TRACE(bad.arguments);
    const CommandResult result = Run(bad.arguments);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, bad.message);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(EntriesOf(home), std::vector<std::string>{}) << "a bad command line made files";
  }
}

TEST_F(LauncherCommandLine, AHelpThatCanNotBeWrittenIsAnError) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const CommandResult result = RunCommand(std::string(QUILLPAD_LAUNCHER) + " --help 2>&1 >/dev/full");
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "quillpad: can not write to standard output: No space left on device\n");
}

}  // namespace
}  // namespace quillpad::e2e
