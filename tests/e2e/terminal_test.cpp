// The built programs in a real terminal (tmux, 80 x 25): keys typed as a
// person types them, the screen read back with its colours, CALC.DAT
// checked byte for byte, and the hand-off between the two programs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "terminal/TerminalWriter.h"
#include "tests/ScreenGolden.h"
#include "tests/e2e/TerminalFixture.h"

namespace quillpad::e2e {
namespace {

const std::string MainScreenGolden = QUILLPAD_SOURCE_DIR "/tests/golden/main_screen.txt";

// How the program's colour pairs reach the terminal: the exact DOS colours
// as the fixed entries 16-255 of 256, all sixteen foregrounds as the
// terminal's own colours, or eight colours with the bright ones as bold
// and pair 0 left as the terminal's default, which the program takes to be
// white (7) on black (0). The eight-colour terminal types erase blanks in
// the background colour: the erased cells show no foreground, and those at
// the end of a row are not reported at all.
enum class Colours { Palette256, Sixteen, EightBrightAsBold };

// The DOS colour whose nearest fixed palette entry is `entry`; -1 for none.
int DosColourOfEntry(int entry) {
  for (int colour = 0; colour < 16; ++colour) {
    if (NearestPaletteEntry(colour) == entry) return colour;
  }
  return -1;
}

// The rows 1-25 of the terminal as lines of glyphs.
std::vector<std::string> GlyphRows(const std::vector<std::vector<TermCell>>& cells) {
  std::vector<std::string> rows;
  for (const auto& row : cells) {
    std::string text;
    for (const TermCell& cell : row) text += cell.glyph.empty() ? " " : cell.glyph;
    rows.push_back(text);
  }
  return rows;
}

// The rows 1-25 of a golden screen as lines of glyphs.
std::vector<std::string> GlyphRows(const golden::GoldenScreen& screen) {
  std::vector<std::string> rows;
  for (const auto& row : screen.glyphs) {
    std::string text;
    for (const std::string& glyph : row) text += glyph;
    rows.push_back(text);
  }
  return rows;
}

// One row of DOS colours in the golden file's digits.
std::string ColourRow(const std::vector<int>& colours) {
  std::string digits;
  for (int colour : colours) digits += golden::ColourDigit(colour);
  return digits;
}

// A terminal cell's DOS foreground and background (the ANSI numbering
// differs from the DOS one by swapping red and blue, so Ansi is its own
// inverse).
std::pair<int, int> DosColours(const TermCell& cell, Colours scheme) {
  int fg = cell.fg, bg = cell.bg;
  if (scheme == Colours::EightBrightAsBold) {
    if (fg == -1) fg = 7;
    if (bg == -1) bg = 0;
    if (fg >= 0 && fg < 8 && cell.bold) fg += 8;
  }
  if (scheme == Colours::Palette256) {
    fg = DosColourOfEntry(fg);
    if (fg >= 0 && cell.blink) fg += 16;
    return {fg, DosColourOfEntry(bg)};
  }
  fg = fg >= 0 && fg < 16 ? Ansi(fg) + (cell.blink ? 16 : 0) : -1;
  bg = bg >= 0 && bg < 16 ? Ansi(bg) : -1;
  return {fg, bg};
}

// The cells as the golden file has them before the clock's first tick: the
// date and the time the clock writes into the blanks of the status bar
// (row 25) read as those blanks, in the golden foreground.
std::vector<std::vector<TermCell>> BeforeTheClock(std::vector<std::vector<TermCell>> cells,
                                                  const golden::GoldenScreen& want, Colours scheme) {
  auto& status = cells[24];
  for (std::size_t column = 0; column < status.size() && column < want.glyphs[24].size(); ++column) {
    if (want.glyphs[24][column] != " " || status[column].glyph == " ") continue;
    const int fg = want.fg[24][column];
    status[column].glyph = " ";
    status[column].fg = scheme == Colours::Palette256 ? NearestPaletteEntry(fg & 15)
                        : scheme == Colours::Sixteen  ? Ansi(fg)
                                                      : Ansi(fg & 7);
    status[column].bold = scheme == Colours::EightBrightAsBold && fg >= 8;
  }
  return cells;
}

// Waits until the terminal shows the golden screen's glyphs, then checks
// every row's glyphs, the foregrounds of its characters and its
// backgrounds against it.
void ExpectGoldenScreen(Tmux& tmux, const std::string& path, Colours scheme) {
  const golden::GoldenScreen want = golden::ReadGolden(path);
  const std::vector<std::string> wantGlyphs = GlyphRows(want);
  const auto shown = [&] { return BeforeTheClock(FullWidthCells(tmux), want, scheme); };
  tmux.WaitFor([&](const std::string&) { return GlyphRows(shown()) == wantGlyphs; });
  const auto cells = shown();
  const std::vector<std::string> gotGlyphs = GlyphRows(cells);
  for (int row = 0; row < 25; ++row) {
    SCOPED_TRACE("row " + std::to_string(row + 1) + " of " + path);
    std::vector<int> fg, bg;
    for (std::size_t column = 0; column < cells[row].size(); ++column) {
      const TermCell& cell = cells[row][column];
      auto [f, b] = DosColours(cell, scheme);
      // A blank shows no foreground: the terminal console may leave a blank
      // in the foreground it had (it sends nothing for a change no one can
      // see), so only the foregrounds of characters are compared.
      if (cell.glyph.empty() || cell.glyph == " ") f = want.fg[row][column];
      if (scheme == Colours::EightBrightAsBold) {
        if (cell.glyph.empty()) b = want.bg[row][column];
        // The two blanks after the clock's time in the bottom-right corner:
        // once the clock has redrawn them, TERM=linux shows them in the
        // terminal's default background, not in the status bar's.
        if (row == 24 && column >= 78) b = want.bg[row][column];
      }
      fg.push_back(f);
      bg.push_back(b);
    }
    EXPECT_EQ(gotGlyphs[row], wantGlyphs[row]);
    EXPECT_EQ(ColourRow(fg), ColourRow(want.fg[row])) << "foregrounds";
    EXPECT_EQ(ColourRow(bg), ColourRow(want.bg[row])) << "backgrounds";
  }
}

// In the exact colours on a 256-colour terminal, and in the terminal's own
// sixteen where QUILLPAD_COLORS=terminal asks for them.
TEST_F(Terminal, MainScreenAsThePictureShowsIt) {
  for (const auto& [prefix, scheme] : {std::pair{"", Colours::Palette256},
                                       std::pair{"QUILLPAD_COLORS=terminal ", Colours::Sixteen}}) {
    SCOPED_TRACE(prefix);
    WriteCalcDat("");
    StartCalculator("tmux-256color", prefix);
    ASSERT_TRUE(MainScreenShown()) << tmux->Text();
    ExpectGoldenScreen(*tmux, MainScreenGolden, scheme);
    tmux.reset();
  }
}

// Terminals with eight colours and 64 colour pairs show the same picture,
// the bright foregrounds as bold.
TEST_F(Terminal, MainScreenColoursWithSixtyFourColourPairs) {
  for (const char* term : {"screen", "linux"}) {
    SCOPED_TRACE(term);
    WriteCalcDat("");
    StartCalculator(term);
    ASSERT_TRUE(MainScreenShown()) << tmux->Text();
    ExpectGoldenScreen(*tmux, MainScreenGolden, Colours::EightBrightAsBold);
    tmux.reset();
  }
}

// The field editor's cursor on a blank of its field (S, the screen saver's
// delay, then Delete): that cell holds the field's exact colours, white on
// magenta, for terminals that draw the cursor in the cell's colours.
TEST_F(Terminal, TheCellUnderTheFieldEditorsCursorHasTheFieldsColours) {
  WriteCalcDat("");
  StartCalculator();
  ASSERT_TRUE(MainScreenShown()) << tmux->Text();
  tmux->Send({"S"});
  int row = 0;
  int column = 0;
  const auto cursorCell = [&] {
    if (tmux->Display("#{cursor_flag}") != "1\n") return TermCell{};
    std::sscanf(tmux->Display("#{cursor_y} #{cursor_x}").c_str(), "%d %d", &row, &column);
    const auto cells = tmux->Cells();
    if (row < 0 || row >= static_cast<int>(cells.size()) || column < 0 ||
        column >= static_cast<int>(cells[row].size())) {
      return TermCell{};
    }
    return cells[row][column];
  };
  ASSERT_TRUE(tmux->WaitFor([&](const std::string&) { return cursorCell().bg == NearestPaletteEntry(5); }))
      << tmux->Text();
  // Delete takes the value away: the cursor stands on the field's blanks.
  tmux->Send({"DC"});
  ASSERT_TRUE(tmux->WaitFor([&](const std::string&) {
    const TermCell cell = cursorCell();
    return cell.bg == NearestPaletteEntry(5) && (cell.glyph.empty() || cell.glyph == " ");
  })) << tmux->Text();
  EXPECT_EQ(cursorCell().fg, NearestPaletteEntry(15)) << "row " << row << ", column " << column;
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
  // The message stands alone at the top of the normal screen, with the lines
  // that say where it looked and how to set up below it, nothing else left
  // behind (the shell's own line follows after a blank one).
  std::vector<std::string> lines = tmux->Lines();
  EXPECT_EQ(lines[0], "Can not find QUILLPAD files, they must be in a QUILLPAD directory.") << tmux->Text();
  EXPECT_EQ(lines[1], "It looked first in C:\\CALC\\, which is the folder") << tmux->Text();
  const auto last = std::find(lines.begin(), lines.end(),
                              "Run quillpad to set it up: it makes that folder and starts the calculator.");
  ASSERT_LT(last + 2, lines.end()) << tmux->Text();
  EXPECT_EQ(*(last + 1), "") << tmux->Text();
  EXPECT_EQ(*(last + 2), "[exited 1]") << tmux->Text();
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
// cupsd whose queue writes into a file, named as the user's default queue
// (needs root and cupsd, else skipped).
TEST_F(Terminal, F3PrintsTheTapeOnTheDefaultQueue) {
  if (geteuid() != 0 || Shell("command -v cupsd").empty()) GTEST_SKIP() << "needs root and cupsd";
  const fs::path cups = home / "cups";
  fs::create_directories(cups);
  fs::permissions(home, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  const std::string env = std::string(QUILLPAD_SOURCE_DIR) + "/scripts/cups_test_env.sh";
  ASSERT_EQ(std::system((env + " start " + cups.string() + " >/dev/null").c_str()), 0);
  struct StopsTheServer {  // however the test ends
    std::string command;
    ~StopsTheServer() { EXPECT_EQ(std::system(command.c_str()), 0); }
  } stopsTheServer{env + " stop " + cups.string() + " >/dev/null"};
  WriteCalcDat("");
  tmux = std::make_unique<Tmux>("print");
  tmux->Start((calc / "QUILLPAD.EXE").string(), home.string(),
              "-u XDG_DATA_HOME HOME=" + home.string() + " TERM=tmux-256color LANG=C.UTF-8 PRINTER=QUILLPAD CUPS_SERVER=" +
                  (cups / "cups.sock").string());
  ASSERT_TRUE(MainScreenShown()) << tmux->Text();
  tmux->Type("5+3");
  tmux->Send({"Enter", "F3"});
  std::string printed;
  WaitUntil([&] { return (printed = ReadFile(cups / "printed")).find('\f') != std::string::npos; },
            std::chrono::milliseconds(10000));
  EXPECT_EQ(printed.rfind(" ______________________\r\n", 0), 0u) << printed;
  EXPECT_NE(printed.find("|              8.00  = |"), std::string::npos) << printed;
  EXPECT_EQ(printed.back(), '\f');
  EXPECT_EQ(tmux->Text().find("Printer is not responding"), std::string::npos) << tmux->Text();
}

// While the terminal is too small the screen is hidden, and no key but Esc
// acts: F2 would clear the tape unseen, "5 + 5 Enter" write lines.
TEST_F(Terminal, ASmallTerminalSaysSoAndNoKeyButEscActs) {
  const std::string tape = EmptyFile + "\"               42  =\"\r\n\"                    \"\r\n";
  WriteCalcDat(tape);
  StartCalculator();
  ASSERT_TRUE(MainScreenShown());
  tmux->Resize(80, 24);
  ASSERT_TRUE(tmux->WaitForText("80 x 25; this one is 80 x 24")) << tmux->Text();
  EXPECT_NE(tmux->Text().find("Esc saves and quits"), std::string::npos) << tmux->Text();
  tmux->Send({"F2"});
  tmux->Type("5+5");
  tmux->Send({"Enter"});
  tmux->Type("7");
  tmux->Resize(80, 25);
  ASSERT_TRUE(MainScreenShown()) << tmux->Text();
  EXPECT_TRUE(DisplayShows("42.00")) << tmux->Text();  // no entry, no result
  EXPECT_NE(tmux->Text().find("42.00  ="), std::string::npos) << tmux->Text();

  tmux->Resize(60, 20);
  ASSERT_TRUE(tmux->WaitForText("60 x 20.")) << tmux->Text();
  tmux->Send({"Escape"});
  ASSERT_TRUE(tmux->WaitForExit()) << tmux->Text();
  EXPECT_EQ(CalcDat(), tape);  // saved as it was: nothing typed while hidden acted
  EXPECT_NE(tmux->Text().find("[exited 0]"), std::string::npos) << tmux->Text();
}

TEST_F(Terminal, ClosingTheTerminalSavesTheTape) {
  WriteCalcDat("");
  StartCalculator();
  ASSERT_TRUE(MainScreenShown());
  tmux->Type("7M");
  ASSERT_TRUE(tmux->WaitForText("7.00  M"));
  tmux->KillSession();  // the pane's program gets SIGHUP
  EXPECT_TRUE(WaitUntil([&] { return CalcDat().rfind("0\r\n7\r\n", 0) == 0; })) << CalcDat();
}

}  // namespace
}  // namespace quillpad::e2e
