// The fixture of the end-to-end tests: a temporary HOME with the built
// programs installed in drive C:'s CALC folder, a private tmux server that
// runs them at 80 x 25, and helpers to read the screen and CALC.DAT.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/Tmux.h"

namespace quillpad::e2e {

namespace fs = std::filesystem;

inline const std::string EmptyFile = "0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n";

// DOS colour number -> the terminal's (ANSI) colour number.
inline int Ansi(int dos) {
  static const int base[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return base[dos & 7] + (dos & 8);
}

// The 25 x 80 cells of the pane, trailing blanks included (tmux's own
// capture leaves out the blanks at the end of a row whatever their colours).
// Cells that tmux still does not report, those an erase to the end of the
// row left, have an empty glyph.
inline std::vector<std::vector<TermCell>> FullWidthCells(Tmux& tmux) {
  const std::string socket = tmux.Display("#{socket_path}");
  const std::string text =
      Shell("tmux -S " + Quote(socket.substr(0, socket.find('\n'))) + " capture-pane -p -e -N -t t");
  std::vector<std::vector<TermCell>> rows(1);
  TermCell pen;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      rows.emplace_back();
      ++i;
    } else if (c == 0x1b && i + 1 < text.size() && text[i + 1] == '[') {
      const std::size_t end = text.find_first_of("ABCDEFGHJKSTfmnsu", i + 2);
      if (end == std::string::npos) break;
      if (text[end] == 'm') ApplySgr(text.substr(i + 2, end - i - 2), pen);
      i = end + 1;
    } else {
      const std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      TermCell cell = pen;
      cell.glyph = text.substr(i, length);
      rows.back().push_back(cell);
      i += length;
    }
  }
  rows.resize(25);
  for (auto& row : rows) row.resize(80, TermCell{""});
  return rows;
}

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Lays out drive C:'s CALC folder below home as a set-up would, with copies
// of the built programs; returns the folder.
inline fs::path InstallIntoDriveC(const fs::path& home) {
  const fs::path calc = home / ".local/share/quillpad/C/CALC";
  fs::create_directories(calc);
  fs::copy_file(QUILLPAD_CALCULATOR, calc / "QUILLPAD.EXE");
  fs::copy_file(QUILLPAD_HELPVIEWER, calc / "QP-HELP.PR1");
  return calc;
}

class Terminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Shell("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
    home = fs::temp_directory_path() / ("quillpad-e2e-" + std::to_string(getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(home);
    calc = InstallIntoDriveC(home);
  }
  void TearDown() override {
    tmux.reset();  // the program gets SIGHUP and may still be saving CALC.DAT
    std::error_code error;
    if (!home.empty()) WaitUntil([&] { return fs::remove_all(home, error), !fs::exists(home); });
  }
  void WriteCalcDat(const std::string& contents) { std::ofstream(calc / "CALC.DAT", std::ios::binary) << contents; }
  std::string CalcDat() { return ReadFile(calc / "CALC.DAT"); }

  // Starts the installed calculator under the given TERM and waits for its
  // complete main screen.
  // prefix goes before the program (for example RunAsNobody()).
  void StartCalculator(const std::string& term = "tmux-256color", const std::string& prefix = "") {
    tmux = std::make_unique<Tmux>(::testing::UnitTest::GetInstance()->current_test_info()->name());
    tmux->Start(prefix + (calc / "QUILLPAD.EXE").string(), home.string(),
                "-u XDG_DATA_HOME -u COLORTERM -u QUILLPAD_COLORS -u NO_COLOR HOME=" + home.string() +
                    " TERM=" + term + " LANG=C.UTF-8");
  }
  // True once the program has ended, at most 8 s on (it may be saving).
  bool Ends() { return tmux->WaitForExit(std::chrono::milliseconds(8000)); }
  // The exit status the shell around the program reported; -1 while it runs.
  int ExitStatus() {
    const std::string text = tmux->Text();
    const std::size_t at = text.find("[exited ");
    return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + 8);
  }
  // The permission cases run as the unprivileged user nobody (the tests run
  // as root, who may write anything); empty when there is no such user or
  // the tests do not run as root.
  static std::string RunAsNobody() {
    if (geteuid() != 0 || Shell("id -u nobody 2>/dev/null").empty() || Shell("command -v setpriv").empty()) return "";
    return "setpriv --reuid=nobody --regid=nogroup --clear-groups ";
  }
  // Gives the test's HOME to nobody, so that the program running as nobody
  // owns its files as a user owns theirs.
  void GiveHomeToNobody() { Shell("chown -R nobody:nogroup " + Quote(home.string())); }
  bool MainScreenShown() {
    return tmux->WaitFor([](const std::string& s) {
      return s.find("<Esc> = Quit") != std::string::npos && s.find("QUILLPAD  1.3") != std::string::npos &&
             s.find("Shift+F10> = PI") != std::string::npos;
    });
  }
  // Row 13, the display line, columns 30-50.
  std::string DisplayLine() {
    std::string row = tmux->Lines()[12];
    // Columns are characters; the display line stands left of any box glyph.
    std::u32string wide;
    for (std::size_t i = 0; i < row.size();) {
      unsigned char c = static_cast<unsigned char>(row[i]);
      std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      wide.push_back(c < 0x80 ? c : U'#');
      i += length;
    }
    std::string text;
    for (std::size_t column = 29; column < 50 && column < wide.size(); ++column) text += static_cast<char>(wide[column]);
    return text;
  }
  bool DisplayShows(const std::string& value) {
    return tmux->WaitFor([&](const std::string&) { return DisplayLine().find(value) != std::string::npos; });
  }

  fs::path home;
  fs::path calc;
  std::unique_ptr<Tmux> tmux;
};

}  // namespace quillpad::e2e
