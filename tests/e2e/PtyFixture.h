// The calculator on a pseudo-terminal of its own, as the pty tests start
// it: a temporary HOME with the built programs in drive C:'s CALC folder,
// the program exec'd directly (its pid stays across the hand-offs), and a
// wait for the main screen in what it wrote.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/Pty.h"
#include "tests/e2e/TerminalFixture.h"

namespace quillpad::e2e {

// A test on an empty tape: HOME is a folder of the test's own, named after
// `kind` and the process, removed at the end; the names in `unset` are
// left out of every calculator's environment the test starts.
class CalculatorOnPty : public ::testing::Test {
 protected:
  explicit CalculatorOnPty(const std::string& kind, std::vector<std::string> unset = {})
      : kind_(kind), unset_(std::move(unset)) {}
  void SetUp() override {
    home = fs::temp_directory_path() / ("quillpad-" + kind_ + "-" + std::to_string(getpid()));
    fs::remove_all(home);
    calc = InstallIntoDriveC(home);
    std::ofstream(calc / "CALC.DAT", std::ios::binary);
  }
  void TearDown() override {
    std::error_code error;
    fs::remove_all(home, error);
  }
  std::string CalcDat() { return ReadFile(calc / "CALC.DAT"); }

  // Starts the installed calculator with HOME set to home, the terminal
  // type term and the names in `unset` (and the fixture's) left out of its
  // environment (XDG_DATA_HOME always, so that drive C: is the one below
  // home).
  std::unique_ptr<PtyProgram> Start(const std::string& term = "xterm-256color",
                                    std::vector<std::string> unset = {}) {
    unset.insert(unset.end(), unset_.begin(), unset_.end());
    unset.push_back("XDG_DATA_HOME");
    return std::make_unique<PtyProgram>(
        (calc / "QUILLPAD.EXE").string(), home.string(),
        std::vector<std::string>{"HOME=" + home.string(), "TERM=" + term, "LANG=C.UTF-8"}, unset);
  }
  // True once the program wrote the main screen's status bar after from.
  static bool MainScreen(PtyProgram& program, std::size_t from = 0) {
    return program.WaitForOutput("<Esc> = Quit", from) && program.WaitForOutput("QUILLPAD  1.3", from);
  }

  fs::path home;
  fs::path calc;

 private:
  std::string kind_;
  std::vector<std::string> unset_;
};

}  // namespace quillpad::e2e
