// The calculator in a real xterm on a private X server: keys typed with
// xdotool (digits, Enter, a function key, a Shift+function key), a click on
// a legend line, the tape they leave in CALC.DAT after Esc, and the exact
// colours the terminal shows.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/e2e/TerminalFixture.h"
#include "tests/e2e/XServer.h"
#include "widgets/Layout.h"

namespace quillpad::e2e {
namespace {

bool Installed(const std::string& program) { return !Shell("command -v " + program).empty(); }

// The numbers of the tape's result lines ("    16  =") in CALC.DAT, in order.
std::vector<std::string> Results(const std::string& calcDat) {
  std::vector<std::string> numbers;
  const std::vector<std::string> lines = LinesOf(calcDat);
  for (std::size_t i = 8; i < lines.size(); ++i) {
    std::string line = lines[i];
    while (!line.empty() && (line.back() == '\r' || line.back() == '"')) line.pop_back();
    if (line.size() < 3 || line.substr(line.size() - 3) != "  =") continue;
    line.resize(line.size() - 3);
    const std::size_t first = line.find_first_not_of(" \"");
    if (first != std::string::npos) numbers.push_back(line.substr(first));
  }
  return numbers;
}

class Xterm : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* program : {"Xvfb", "xterm", "xdotool", "xwd", "xwdtopnm"}) {
      if (!Installed(program)) GTEST_SKIP() << program << " is not installed (scripts/setup.sh's test packages)";
    }
    home = fs::temp_directory_path() / ("quillpad-xterm-" + std::to_string(getpid()));
    fs::remove_all(home);
    calc = InstallIntoDriveC(home);
    std::ofstream(calc / "CALC.DAT", std::ios::binary) << EmptyFile;
    x = std::make_unique<XServer>();
    ASSERT_TRUE(x->Running()) << "Xvfb did not start";
  }
  void TearDown() override {
    // The calculator ends with its terminal (SIGHUP) should the test have
    // left it running; the one the lock names, when it is still this
    // test's calculator (running in this drive C:), is ended for certain.
    const long pid = std::atol(ReadFile(calc / "CALC.LCK").c_str());
    x.reset();
    std::error_code error;
    if (pid > 1 && fs::read_symlink("/proc/" + std::to_string(pid) + "/cwd", error) == calc &&
        !WaitUntil([&] { return kill(static_cast<pid_t>(pid), 0) != 0; }, std::chrono::seconds(3), kXPoll)) {
      kill(static_cast<pid_t>(pid), SIGKILL);
    }
    fs::remove_all(home);
  }

  // Starts the calculator in an 80 x 25 xterm (no border, no scroll bar, so
  // that the window is the cells) as xterm-256color, with the variables of
  // calculatorEnvironment (xterm sets TERM itself and passes no COLORTERM
  // on: both go to the calculator's command), and waits for its window and
  // for the calculator's lock.
  void StartCalculator(const std::vector<std::string>& calculatorEnvironment = {}) {
    std::vector<std::string> argv = {"xterm", "-geometry", "80x25", "-tn", "xterm-256color", "-fa", "DejaVu Sans Mono",
                                     "-fs", "11", "+sb", "-bw", "0", "-xrm", "XTerm*internalBorder: 0", "-T",
                                     "quillpad-xterm", "-e", "sh", "-c", "cd \"$1\" && shift && exec env \"$@\" ./QUILLPAD.EXE",
                                     "sh", calc.string()};
    argv.insert(argv.end(), calculatorEnvironment.begin(), calculatorEnvironment.end());
    // An xterm whose window did not show (seen once in a loaded sanitizer
    // run: no window for 30 s) is ended and started once more; the second
    // must show.
    bool shown = false;
    for (int attempt = 1; attempt <= 2 && !shown; ++attempt) {
      xterm = x->Start(argv, {"HOME=" + home.string(), "LANG=C.UTF-8", "LC_ALL=C.UTF-8"});
      bool ended = false;
      shown = WaitUntil([&] {
                window = x->Run("xdotool search --onlyvisible --name quillpad-xterm 2>/dev/null | head -n 1");
                ended = window.empty() && x->Ended(xterm);
                return !window.empty() || ended;
              }, kXTimeout, kXPoll) &&
              !ended;
      if (!shown && !ended) x->Stop(xterm);
      if (!shown) fs::remove(calc / "CALC.LCK");
    }
    ASSERT_TRUE(shown) << "no xterm window";
    window.erase(window.find_last_not_of("\n") + 1);
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(calc / "CALC.LCK"); }, kXTimeout, kXPoll))
        << "the calculator did not start";
    const std::string geometry = x->Run("xdotool getwindowgeometry --shell " + window);
    auto value = [&](const std::string& name) {
      const std::size_t at = geometry.find(name + "=");
      return at == std::string::npos ? 0 : std::atoi(geometry.c_str() + at + name.size() + 1);
    };
    left = value("X");
    top = value("Y");
    cellWidth = value("WIDTH") / Layout::Screen.width;
    cellHeight = value("HEIGHT") / Layout::Screen.height;
    ASSERT_GT(cellWidth, 0);
    ASSERT_GT(cellHeight, 0);
    // No window manager gives the window the keyboard: the test does.
    x->Run("xdotool mousemove " + std::to_string(left + 2) + " " + std::to_string(top + 2) + " windowfocus --sync " +
           window);
  }

  // The middle of a 1-based cell, in screen pixels.
  int CellX(int column) const { return left + (column - 1) * cellWidth + cellWidth / 2; }
  int CellY(int row) const { return top + (row - 1) * cellHeight + cellHeight / 2; }

  void Keys(const std::string& keys) { x->Run("xdotool key --delay 30 " + keys); }
  void Click(int row, int column) {
    x->Run("xdotool mousemove " + std::to_string(CellX(column)) + " " + std::to_string(CellY(row)) + " click 1");
  }

  fs::path home, calc;
  std::unique_ptr<XServer> x;
  pid_t xterm = -1;
  std::string window;
  int left = 0, top = 0, cellWidth = 0, cellHeight = 0;
};

TEST_F(Xterm, KeysAndAClickActAndTheTapeIsSaved) {
  StartCalculator();
  // A cell inside the constant box, where no text stands: drawn once it
  // shows the box's blue.
  const int row = Layout::ConstantFields.row + 1, column = Layout::ConstantFields.column + 8;
  ASSERT_TRUE(WaitUntil([&] {
    const Pixel p = x->Screenshot().At(CellX(column), CellY(row));
    return p.blue > 100 && p.red < 60 && p.green < 60;
  }, kXTimeout, kXPoll)) << "the main screen was not drawn";

  // 16 Enter, F5 (square root), Shift+F4 (1/x), then a click on the
  // "<Shift+F5>  = x²" legend line and Esc.
  Keys("1 6 Return F5 shift+F4");
  Click(Layout::RightLegend.row + 5, Layout::RightLegend.column + 4);
  Keys("Escape");
  ASSERT_TRUE(WaitUntil([&] { return x->Ended(xterm); }, kXTimeout, kXPoll))
      << "the calculator did not end";
  EXPECT_EQ(Results(ReadFile(calc / "CALC.DAT")), (std::vector<std::string>{"16", "4", ".25", ".0625"}))
      << ReadFile(calc / "CALC.DAT");
}

// The colours are the PC's own: the constant box's blue is (0, 0, 170) as
// xterm shows it, not xterm's palette entry for blue (0, 0, 238), in direct
// colour and, without COLORTERM, in the nearest of the fixed 256-colour
// entries (0, 0, 175).
TEST_F(Xterm, ColoursAreThePcsOwn) {
  const std::vector<std::vector<std::string>> environments = {{"COLORTERM=truecolor"}, {}};
  for (const auto& environment : environments) {
    SCOPED_TRACE(environment.empty() ? "256 colours" : environment.front());
    StartCalculator(environment);
    const int row = Layout::ConstantFields.row + 1, column = Layout::ConstantFields.column + 8;
    Pixel shown;
    ASSERT_TRUE(WaitUntil([&] {
      shown = x->Screenshot().At(CellX(column), CellY(row));
      return shown.blue > 100 && shown.red < 60 && shown.green < 60;
    }, kXTimeout, kXPoll)) << "the main screen was not drawn";
    EXPECT_LE(std::abs(shown.red - 0), 5) << "(" << shown.red << ", " << shown.green << ", " << shown.blue << ")";
    EXPECT_LE(std::abs(shown.green - 0), 5) << "(" << shown.red << ", " << shown.green << ", " << shown.blue << ")";
    EXPECT_LE(std::abs(shown.blue - 170), 5) << "(" << shown.red << ", " << shown.green << ", " << shown.blue << ")";
    Keys("Escape");
    ASSERT_TRUE(WaitUntil([&] { return x->Ended(xterm); }, kXTimeout, kXPoll))
        << "the calculator did not end";
  }
}

}  // namespace
}  // namespace quillpad::e2e
