// The terminal writer: its bytes, fed to a model terminal after every
// change of a screen that changes at random, must give exactly what the
// cells look like, under the terminal types users have; and the bytes it
// saves (colours kept, blanks left alone) must really be saved.
#include "terminal/TerminalWriter.h"

#include <curses.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <term.h>
#include <unistd.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/figures/TerminalModel.h"
#include "platform/Cp437.h"
#include "terminal/ScreenBuffer.h"

namespace quillpad {
namespace {

// Reads the terminfo entry of `type` as curses would for a terminal, once
// per type (each entry read stays held, so that none is lost).
TerminalCapabilities CapabilitiesOf(const char* type) {
  static const int nowhere = open("/dev/null", O_WRONLY);
  static std::map<std::string, TerminalCapabilities> read;
  static std::vector<TERMINAL*> entries;
  if (const auto found = read.find(type); found != read.end()) return found->second;
  int error = 0;
  if (setupterm(type, nowhere, &error) != OK) ADD_FAILURE() << "no terminfo entry for " << type;
  entries.push_back(cur_term);
  return read[type] = CapabilitiesOfTerminal();
}

// What a model cell must hold for a cell of the screen: a blank only its
// background and blinking (without colours: reverse, bold and blinking), a
// character everything.
::testing::AssertionResult Looks(const TerminalWriter& writer, const figures::Cell& shown, const Cell& cell,
                                 TerminalColours colours) {
  const TerminalPen pen = writer.PenOf(cell);
  const char32_t glyph = Cp437ToUnicode(cell.ch);
  const bool bold = shown.Attrs & figures::AttrBold;
  const bool blink = shown.Attrs & figures::AttrBlink;
  const bool reverse = shown.Attrs & figures::AttrReverse;
  bool same = shown.Glyph == glyph;
  if (glyph == U' ') {
    same = same && blink == pen.Blink &&
           (colours == TerminalColours::Mono ? reverse == pen.Reverse && bold == pen.Bold
                                             : shown.Bg == pen.Bg && !reverse);
  } else {
    same = same && shown.Fg == pen.Fg && shown.Bg == pen.Bg && bold == pen.Bold && blink == pen.Blink &&
           reverse == pen.Reverse;
  }
  if (same) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "shows U+" << std::hex << static_cast<int>(shown.Glyph) << std::dec
                                       << " fg " << shown.Fg << " bg " << shown.Bg << " attrs "
                                       << static_cast<int>(shown.Attrs) << " for code " << static_cast<int>(cell.ch)
                                       << " in " << static_cast<int>(cell.fg) << " on " << static_cast<int>(cell.bg);
}

// Checks every cell of the model against the screen; false at the first
// difference (reported).
bool ModelShows(const TerminalWriter& writer, const figures::TerminalModel& model, const ScreenBuffer& screen,
                TerminalColours colours, int round) {
  const figures::Grid& grid = figures::Visible(model);
  for (int row = 1; row <= ScreenRows; ++row) {
    for (int column = 1; column <= ScreenColumns; ++column) {
      const auto looks = Looks(writer, grid[(row - 1) * figures::ModelCols + column - 1], screen.At(row, column),
                               colours);
      if (!looks) {
        ADD_FAILURE() << "round " << round << ", row " << row << ", column " << column << ": " << looks.message();
        return false;
      }
    }
  }
  return true;
}

struct TypeCase {
  const char* Type;
  TerminalColours Colours;
};

class TerminalWriterModel : public ::testing::TestWithParam<TypeCase> {};

// Random texts in random colours (blanks, blinking ones, code page 437
// glyphs of two and three bytes, the last column and the bottom right cell
// among them), now and then the whole screen forgotten and repainted.
TEST_P(TerminalWriterModel, EveryUpdateGivesTheScreenAsItLooks) {
  const TypeCase type = GetParam();
  TerminalCapabilities caps = CapabilitiesOf(type.Type);
  ASSERT_EQ(caps.Colours, type.Colours);
  TerminalWriter writer(caps);
  figures::TerminalModel model;
  ScreenBuffer screen;
  std::mt19937 random(20261221);
  const std::string glyphs = std::string("  ab7.+=\xb0\xb1\xba\xcd\xf6\xfb\x18\x19", 16);
  for (int round = 0; round < 400; ++round) {
    const int changes = 1 + static_cast<int>(random() % 6);
    for (int change = 0; change < changes; ++change) {
      const int fg = static_cast<int>(random() % 32);
      const int bg = static_cast<int>(random() % 8);
      screen.SetColours(round % 7 == 0 ? fg : fg % 3 == 0 ? 1 : fg, round % 5 == 0 ? bg : 7);
      const int row = 1 + static_cast<int>(random() % ScreenRows);
      const int column = random() % 4 == 0 ? ScreenColumns - static_cast<int>(random() % 3)
                                           : 1 + static_cast<int>(random() % ScreenColumns);
      screen.MoveCursor(row, column);
      std::string text;
      const int length = 1 + static_cast<int>(random() % 12);
      for (int i = 0; i < length; ++i) text += glyphs[random() % glyphs.size()];
      screen.WriteText(text);
    }
    if (round % 97 == 0) writer.Forget();
    figures::Feed(model, writer.Update(screen, screen.TakeDirtyRows(), ScreenRows, ScreenColumns));
    if (!ModelShows(writer, model, screen, type.Colours, round)) return;
    EXPECT_EQ(writer.Update(screen, ~0u, ScreenRows, ScreenColumns), "") << "round " << round;
  }
  EXPECT_EQ(figures::UnknownSummary(model), "none");
}

INSTANTIATE_TEST_SUITE_P(Types, TerminalWriterModel,
                         ::testing::Values(TypeCase{"xterm-256color", TerminalColours::Sixteen},
                                           TypeCase{"tmux-256color", TerminalColours::Sixteen},
                                           TypeCase{"screen", TerminalColours::Eight},
                                           TypeCase{"linux", TerminalColours::Eight},
                                           TypeCase{"vt100", TerminalColours::Mono}),
                         [](const auto& info) {
                           std::string name = info.param.Type;
                           for (char& c : name) {
                             if (c == '-') c = '_';
                           }
                           return name;
                         });

// Fills the screen as the main screen has it: blue on grey, with one
// character (blanks alone would leave the foreground unsent).
void PaintGrey(ScreenBuffer& screen) {
  screen.SetColours(1, 7);
  for (int row = 1; row <= ScreenRows; ++row) {
    screen.MoveCursor(row, 1);
    screen.WriteText(std::string(ScreenColumns, ' '));
  }
  screen.MoveCursor(1, 1);
  screen.WriteText("Q");
}

std::string Write(ScreenBuffer& screen, int row, int column, int fg, int bg, const std::string& text) {
  screen.SetColours(fg, bg);
  screen.MoveCursor(row, column);
  screen.WriteText(text);
  return text;
}

// The bytes of one change after the screen was sent once, on xterm-256color.
struct ChangeCase {
  const char* Name;
  void (*Change)(ScreenBuffer&);
  std::string Bytes;
};

TEST(TerminalWriterBytes, ChangesSendOnlyWhatCanBeSeen) {
  const std::vector<ChangeCase> cases = {
      {"an unchanged screen sends nothing", [](ScreenBuffer&) {}, ""},
      {"blanks in another foreground on the same background send nothing",
       [](ScreenBuffer& s) { Write(s, 5, 10, 0, 7, "     "); }, ""},
      {"a black line between blue ones changes the foreground only, and back",
       [](ScreenBuffer& s) {
         Write(s, 3, 41, 1, 7, "3.00");
         Write(s, 4, 41, 0, 7, "8.00");
         Write(s, 5, 41, 1, 7, "3");
       },
       "\x1b[3;41H3.00\x1b[4;41H\x1b[30m8.00\x1b[5;41H\x1b[34m3"},
      {"text after blanks that it shares its pen with is reached by writing them",
       [](ScreenBuffer& s) { Write(s, 7, 1, 1, 7, "a  b"); }, "\x1b[7;1Ha  b"},
      {"a blinking character and back to plain goes through the plain attributes; the blanks between "
       "are not written blinking",
       [](ScreenBuffer& s) { Write(s, 9, 1, 1 + 16, 7, "x"); Write(s, 9, 5, 1, 7, "y"); },
       "\x1b[9;1H\x1b[5mx\x1b[5G\x1b(B\x1b[m\x1b[34m\x1b[47my"},
  };
  for (const ChangeCase& c : cases) {
    TerminalWriter writer(CapabilitiesOf("xterm-256color"));
    ScreenBuffer screen;
    PaintGrey(screen);
    writer.Update(screen, screen.TakeDirtyRows(), ScreenRows, ScreenColumns);
    // The last update left the pen at blue on grey and the cursor unknown.
    c.Change(screen);
    EXPECT_EQ(writer.Update(screen, screen.TakeDirtyRows(), ScreenRows, ScreenColumns), c.Bytes) << c.Name;
  }
}

// Where writing the terminal's last cell would scroll it (automatic margins
// without the wrap glitch), the margins are switched off around it, or,
// where they can not be, the cell is left alone.
TEST(TerminalWriterBytes, TheBottomRightCellNeverScrolls) {
  for (bool marginsCanBeSwitched : {true, false}) {
    TerminalCapabilities caps = CapabilitiesOf("xterm-256color");
    caps.WrapGlitch = false;
    if (!marginsCanBeSwitched) caps.MarginsOff = caps.MarginsOn = "";
    TerminalWriter writer(caps);
    ScreenBuffer screen;
    PaintGrey(screen);
    writer.Update(screen, screen.TakeDirtyRows(), ScreenRows, ScreenColumns);
    Write(screen, 25, 80, 1, 7, "z");
    const std::string bytes = writer.Update(screen, screen.TakeDirtyRows(), ScreenRows, ScreenColumns);
    EXPECT_EQ(bytes, marginsCanBeSwitched ? "\x1b[25;80H\x1b[?7lz\x1b[?7h" : "") << marginsCanBeSwitched;
  }
}

// A repaint on a terminal larger than the screen whose clear does not take
// the background (tmux-256color) writes blanks in white on black outside
// it; the too-small message stands in white on black from the left edge.
TEST(TerminalWriterBytes, OutsideTheScreenAndTheMessageAreWhiteOnBlack) {
  TerminalWriter writer(CapabilitiesOf("tmux-256color"));
  ScreenBuffer screen;
  PaintGrey(screen);
  const std::string repaint = writer.Update(screen, screen.TakeDirtyRows(), 26, 82);
  EXPECT_EQ(repaint.find("\x1b[m\x0f\x1b[37m\x1b[40m\x1b[H\x1b[J\x1b[81G  "), 0u);
  EXPECT_NE(repaint.find("\x1b[26;1H" + std::string(82, ' ')), std::string::npos);

  const std::string message = writer.Message({"QUILLPAD needs", "a terminal"}, 3, 20);
  EXPECT_EQ(message, "\x1b[m\x0f\x1b[37m\x1b[40m\x1b[H\x1b[JQUILLPAD needs\x1b[2;1Ha terminal");
  // After the message the next update repaints from a clear screen.
  EXPECT_EQ(writer.Update(screen, 0, ScreenRows, ScreenColumns).find("\x1b[m\x0f\x1b[37m\x1b[40m\x1b[H\x1b[J"), 0u);
}

}  // namespace
}  // namespace quillpad
