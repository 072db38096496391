// The built programs in a real terminal (tmux, 80 x 25): keys typed as a
// person types them, the screen read back with its colours, CALC.DAT
// checked byte for byte, and the hand-off between the two programs.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/TerminalFixture.h"

namespace quillpad::e2e {
namespace {

TEST_F(Terminal, MainScreenAsThePictureShowsIt) {
  WriteCalcDat("");
  StartCalculator();
  ASSERT_TRUE(MainScreenShown()) << tmux->Text();
  const char* expected[] = {
      " <Ctrl+F10> = to change constant registers                         <Esc> = Quit",
      "",
      "╒══ Constant Registers══╕  ╔═══════════════════════╗  ╒════ Decimal Display════╕",
      "│<Ctrl+F1> =0           │  ║↑                     ↑║  │     ◄══     .00 ══►    │",
      "│<Ctrl+F2> =0           │  ║▒                     ▒║  │use arrow keys to change│",
      "│<Ctrl+F3> =0           │  ║░                     ░║  ╘════════════════════════╛",
      "│<Ctrl+F4> =0           │  ║░                     ░║",
      "│<Ctrl+F5> =0           │  ║░                     ░║  ╒════════════════════════╕",
      "│<Ctrl+F6> =0           │  ║░                     ░║  │ M =  0                 │",
      "╘═══════════════════════╛  ║░                     ░║  ╘════════════════════════╛",
      "                           ║↓                     ↓║",
      "╒═══════════════════════╕  ╠═══════════════════════╣  ╒════════════════════════╕",
      "│<F1>  = Help           │  ║              0.00     ║  │<Shift+F1>  = Save Tape │",
      "│<F2>  = Clear Tape     │  ║ ╔═══╦═══╦═══╦═══╦═══╗ ║  │<Shift+F2>  = X ◄─► M   │",
      "│<F3>  = Print Tape     │  ║ ║ C ║ 7 ║ 8 ║ 9 ║ X ║ ║  │<Shift+F3>  = Linear Fit│",
      "│<F4>  = +/- Change Sign│  ║ ╠═══╬═══╬═══╬═══╬═══╣ ║  │<Shift+F4>  = 1/x       │",
      "│<F5>  = √ Square Root  │  ║ ║ M ║ 4 ║ 5 ║ 6 ║ ÷ ║ ║  │<Shift+F5>  = x²        │",
      "│<F6>  = SINe           │  ║ ╠═══╬═══╬═══╬═══╬═══╣ ║  │<Shift+F6>  = xⁿ        │",
      "│<F7>  = COSine         │  ║ ║ R ║ 1 ║ 2 ║ 3 ║ - ║ ║  │<Shift+F7>  = Loan Pmt. │",
      "│<F8>  = TANgent        │  ║ ╠═══╬═══╩═══╬═══╬═══╣ ║  │<Shift+F8>  = Loan Bal. │",
      "│<F9>  = LOG            │  ║ ║ = ║   0   ║ . ║ + ║ ║  │<Shift+F9>  = Message   │",
      "│<F10> = ln             │  ║ ╚═══╩═══════╩═══╩═══╝ ║  │<Shift+F10> = PI        │",
      "╘═══════════════════════╛  ╚═══════════════════════╝  ╘════════════════════════╛",
      "",
  };
  std::vector<std::string> lines = tmux->Lines();
  for (int row = 0; row < 24; ++row) {
    std::string line = lines[row];
    while (!line.empty() && line.back() == ' ') line.pop_back();
    EXPECT_EQ(line, expected[row]) << "row " << row + 1;
  }
  EXPECT_NE(lines[24].find("QUILLPAD  1.3"), std::string::npos);

  // Colours of the zones, as the terminal shows them.
  auto cells = tmux->Cells();
  struct Zone {
    int row, column, fg, bg;
  } zones[] = {
      {1, 5, 1, 7},    {3, 5, 15, 1},  {4, 13, 11, 1}, {3, 30, 1, 3},  {4, 29, 7, 0},   {5, 29, 3, 0},
      {13, 45, 1, 7},  {3, 60, 7, 1},  {4, 66, 0, 7},  {9, 57, 15, 1}, {9, 62, 0, 7},   {13, 5, 7, 1},
      {13, 60, 7, 1},  {15, 32, 8, 3}, {15, 36, 0, 3}, {15, 48, 4, 3}, {21, 32, 4, 3},  {25, 40, 15, 4},
  };
  for (const Zone& z : zones) {
    const TermCell& cell = cells[z.row - 1][z.column - 1];
    EXPECT_EQ(cell.fg, Ansi(z.fg)) << "fg at " << z.row << "," << z.column;
    EXPECT_EQ(cell.bg, Ansi(z.bg)) << "bg at " << z.row << "," << z.column;
  }
}

TEST_F(Terminal, ArithmeticIsSavedByteForByteOnEsc) {
  WriteCalcDat("");
  StartCalculator();
  ASSERT_TRUE(MainScreenShown());
  tmux->Type("5+3-2");
  tmux->Send({"Enter"});
  ASSERT_TRUE(DisplayShows("6.00")) << tmux->Text();
  tmux->Send({"Escape"});
  ASSERT_TRUE(tmux->WaitForExit());
  EXPECT_EQ(CalcDat(), EmptyFile +
                           "\"                5   \"\r\n\"                3  +\"\r\n\"2  -\"\r\n"
                           "\"                6  =\"\r\n\"                    \"\r\n");
}

TEST_F(Terminal, NoCalcDatLeavesTheMessageOnACleanTerminal) {
  StartCalculator();
  ASSERT_TRUE(tmux->WaitForExit());
  // The message stands alone at the top of the normal screen, nothing else left behind.
  std::vector<std::string> lines = tmux->Lines();
  EXPECT_EQ(lines[0], "Can not find QUILLPAD files, they must be in a QUILLPAD directory.") << tmux->Text();
  EXPECT_EQ(lines[1], "") << tmux->Text();
  EXPECT_FALSE(fs::exists(calc / "CALC.DAT"));
}

TEST_F(Terminal, KeysDecodeUnderEachTerminalType) {
  for (const char* term : {"tmux-256color", "xterm-256color", "screen", "linux"}) {
    SCOPED_TRACE(term);
    WriteCalcDat("");
    StartCalculator(term);
    ASSERT_TRUE(MainScreenShown()) << tmux->Text();
    tmux->Type("4");
    tmux->Send({"S-F4"});  // reciprocal
    ASSERT_TRUE(DisplayShows("0.25")) << tmux->Text();
    tmux->Type("2");
    tmux->Send({"S-F6"});  // power
    tmux->Type("10");
    tmux->Send({"Enter"});
    ASSERT_TRUE(DisplayShows("1024.00")) << tmux->Text();
    tmux->Type("16");
    tmux->Send({"F5"});  // square root
    ASSERT_TRUE(DisplayShows("4.00")) << tmux->Text();
    tmux->Send({"Left", "Left"});  // four places
    ASSERT_TRUE(DisplayShows("4.0000")) << tmux->Text();
    tmux->Type("9");
    tmux->Send({"BSpace"});
    tmux->Type("3");
    tmux->Send({"Enter"});
    ASSERT_TRUE(DisplayShows("3.0000")) << tmux->Text();
    tmux->Send({"Home", "End", "PPage", "NPage", "F2"});  // F2 clears the tape
    ASSERT_TRUE(tmux->WaitFor([](const std::string& s) { return s.find("1024") == std::string::npos; }))
        << tmux->Text();
    tmux->Send({"Escape"});
    ASSERT_TRUE(tmux->WaitForExit()) << tmux->Text();
    EXPECT_EQ(CalcDat(), EmptyFile);
    tmux.reset();
  }
}

TEST_F(Terminal, HandsOverToTheHelpViewerAndBack) {
  WriteCalcDat("");
  StartCalculator();
  ASSERT_TRUE(MainScreenShown());
  tmux->Type("12M");
  tmux->Send({"F1"});
  ASSERT_TRUE(tmux->WaitForText("QUILLPAD HELP INDEX")) << tmux->Text();
  const std::string written = CalcDat();
  EXPECT_NE(written.find("\r\n12\r\n"), std::string::npos);
  tmux->Send({"Down", "Right", "Enter"});
  ASSERT_TRUE(tmux->WaitForText("<Enter> return to help index")) << tmux->Text();
  EXPECT_NE(tmux->Text().find("<Shift + F2>  X←→M"), std::string::npos) << tmux->Text();
  tmux->Send({"Enter"});
  ASSERT_TRUE(tmux->WaitForText("QUILLPAD HELP INDEX"));
  EXPECT_EQ(CalcDat(), written);  // the help viewer does not touch it
  tmux->Send({"Escape"});
  ASSERT_TRUE(MainScreenShown()) << tmux->Text();
  ASSERT_TRUE(tmux->WaitForText("M =  12")) << tmux->Text();
  ASSERT_TRUE(tmux->WaitForText("12.00  M")) << tmux->Text();
  tmux->Send({"Escape"});
  ASSERT_TRUE(tmux->WaitForExit());
  // Read back, the typed line stands right-aligned as every stored line does.
  EXPECT_EQ(CalcDat(), "0\r\n12\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n"
                       "\"               12  M\"\r\n\"                    \"\r\n");
}

TEST_F(Terminal, KeysTypedAheadPassThroughBothHandOffs) {
  WriteCalcDat("");
  StartCalculator();
  ASSERT_TRUE(MainScreenShown());
  // One burst: F1 hands over while Down and Enter wait in the terminal for
  // the help viewer, which opens the second page with them.
  tmux->Send({"F1", "Down", "Enter"});
  ASSERT_TRUE(tmux->WaitForText("<F2>  Clear Tape")) << tmux->Text();
  ASSERT_TRUE(tmux->WaitForText("<Enter> return to help index")) << tmux->Text();
  // Escape hands back; 7 M are typed as soon as the help page is gone, while
  // the calculator starts. (Escape and a character in one burst would read
  // as Alt and the character, as terminals send Alt.)
  tmux->Send({"Escape"});
  ASSERT_TRUE(tmux->WaitFor([](const std::string& s) { return s.find("return to help index") == std::string::npos; }));
  tmux->Type("7M");
  ASSERT_TRUE(tmux->WaitForText("7.00  M")) << tmux->Text();
  // The M key writes M without its leading blank (the full redraw of the
  // main screen puts one before it).
  ASSERT_TRUE(tmux->WaitForText("M = 7 ")) << tmux->Text();
  ASSERT_TRUE(MainScreenShown());
}

TEST_F(Terminal, InstalledOnlyInDQuillpadBothHandOffsStillWork) {
  const fs::path d = home / ".local/share/quillpad/D/QUILLPAD";
  fs::create_directories(d);
  fs::rename(calc / "QUILLPAD.EXE", d / "QUILLPAD.EXE");
  fs::rename(calc / "QP-HELP.PR1", d / "QP-HELP.PR1");
  fs::remove_all(calc);
  std::ofstream(d / "CALC.DAT", std::ios::binary) << "";
  calc = d;
  StartCalculator();
  ASSERT_TRUE(MainScreenShown()) << tmux->Text();
  tmux->Type("5M");
  tmux->Send({"F1"});
  ASSERT_TRUE(tmux->WaitForText("QUILLPAD HELP INDEX")) << tmux->Text();
  tmux->Send({"Escape"});
  ASSERT_TRUE(MainScreenShown()) << tmux->Text();
  ASSERT_TRUE(tmux->WaitForText("5.00  M")) << tmux->Text();
  tmux->Send({"Escape"});
  ASSERT_TRUE(tmux->WaitForExit());
  EXPECT_EQ(CalcDat().substr(0, 6), "0\r\n5\r\n");
  EXPECT_FALSE(fs::exists(home / ".local/share/quillpad/C/CALC/CALC.DAT"));
}

// F3 in the real program prints through the default CUPS queue: a private
// cupsd whose queue writes into a file (needs root and cupsd, else skipped).
TEST_F(Terminal, F3PrintsTheTapeOnTheDefaultQueue) {
  if (geteuid() != 0 || Shell("command -v cupsd").empty()) GTEST_SKIP() << "needs root and cupsd";
  const fs::path cups = home / "cups";
  fs::create_directories(cups);
  fs::permissions(home, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  const std::string env = std::string(QUILLPAD_SOURCE_DIR) + "/scripts/cups_test_env.sh";
  ASSERT_EQ(std::system((env + " start " + cups.string() + " >/dev/null").c_str()), 0);
  WriteCalcDat("");
  tmux = std::make_unique<Tmux>("print");
  tmux->Start((calc / "QUILLPAD.EXE").string(), home.string(),
              "-u XDG_DATA_HOME HOME=" + home.string() + " TERM=tmux-256color LANG=C.UTF-8 CUPS_SERVER=" +
                  (cups / "cups.sock").string());
  ASSERT_TRUE(MainScreenShown()) << tmux->Text();
  tmux->Type("5+3");
  tmux->Send({"Enter", "F3"});
  std::string printed;
  for (int i = 0; i < 500 && printed.find('\f') == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    printed = ReadFile(cups / "printed");
  }
  std::system((env + " stop " + cups.string() + " >/dev/null").c_str());
  EXPECT_EQ(printed.rfind(" ______________________\r\n", 0), 0u) << printed;
  EXPECT_NE(printed.find("|              8.00  = |"), std::string::npos) << printed;
  EXPECT_EQ(printed.back(), '\f');
  EXPECT_EQ(tmux->Text().find("Printer is not responding"), std::string::npos) << tmux->Text();
}

TEST_F(Terminal, ASmallTerminalSaysSoAndTheScreenComesBack) {
  WriteCalcDat("");
  StartCalculator();
  ASSERT_TRUE(MainScreenShown());
  tmux->Resize(60, 20);
  ASSERT_TRUE(tmux->WaitForText("80 x 25")) << tmux->Text();
  tmux->Type("7");
  tmux->Resize(80, 25);
  ASSERT_TRUE(MainScreenShown()) << tmux->Text();
  ASSERT_TRUE(DisplayShows("7")) << tmux->Text();
}

TEST_F(Terminal, ClosingTheTerminalSavesTheTape) {
  WriteCalcDat("");
  StartCalculator();
  ASSERT_TRUE(MainScreenShown());
  tmux->Type("7M");
  ASSERT_TRUE(tmux->WaitForText("7.00  M"));
  tmux->KillSession();  // the pane's program gets SIGHUP
  bool saved = false;
  for (int i = 0; i < 250 && !saved; ++i) {
    saved = CalcDat().rfind("0\r\n7\r\n", 0) == 0;
    if (!saved) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(saved) << CalcDat();
}

}  // namespace
}  // namespace quillpad::e2e
