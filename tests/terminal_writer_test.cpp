// The terminal writer: its bytes, fed to a model terminal after every
// change of a screen that changes at random, must give exactly what the
// cells look like, under the terminal types and colour modes users have
// (with the cell under the cursor in its exact colours, and blinking drawn
// in phases where the console needs it); and the bytes it saves (colours
// kept, blanks left alone) must really be saved.
#include "terminal/TerminalWriter.h"

#include <curses.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <term.h>
#include <unistd.h>

#include <map>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "bench/figures/TerminalModel.h"
#include "platform/Cp437.h"
#include "terminal/ScreenBuffer.h"

namespace quillpad {
namespace {

// Reads the terminfo entry of `type` as curses would for a terminal, once
// per type (each entry read stays held, in a list never destroyed, so that
// none is lost at exit).
TerminalCapabilities CapabilitiesOf(const char* type) {
  static const int nowhere = open("/dev/null", O_WRONLY);
  static std::map<std::string, TerminalCapabilities> read;
  static auto* const entries = new std::vector<TERMINAL*>;
  if (const auto found = read.find(type); found != read.end()) return found->second;
  int error = 0;
  if (setupterm(type, nowhere, &error) != OK) ADD_FAILURE() << "no terminfo entry for " << type;
  entries->push_back(cur_term);
  return read[type] = CapabilitiesOfTerminal();
}

// The capabilities of `type` with the terminal's own 16 colours
// (QUILLPAD_COLORS=terminal), whose bytes are the shortest to read.
TerminalCapabilities ThemeColours(const char* type) {
  TerminalCapabilities caps = CapabilitiesOf(type);
  caps.Colours = TerminalColours::Sixteen;
  return caps;
}

// What a model cell must hold for a cell of the screen: a blank only its
// background and blinking (without colours: reverse, bold and blinking), a
// character or the cell under the cursor everything.
::testing::AssertionResult Looks(const TerminalWriter& writer, const figures::Cell& shown, const Cell& cell,
                                 TerminalColours colours, bool underCursor = false) {
  const TerminalPen pen = writer.PenOf(cell);
  const char32_t glyph = writer.GlyphOf(cell.ch);
  const bool bold = shown.Attrs & figures::AttrBold;
  const bool blink = shown.Attrs & figures::AttrBlink;
  const bool reverse = shown.Attrs & figures::AttrReverse;
  bool same = shown.Glyph == glyph;
  if (glyph == U' ' && !underCursor) {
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

// A screen cell as drawn blinking by phases: a blinking one without
// blinking, its glyph shown or hidden.
Cell DrawnBlinking(const Cell& cell, bool shown) {
  if ((cell.fg & 16) == 0) return cell;
  return Cell{shown ? cell.ch : static_cast<unsigned char>(' '), static_cast<uint8_t>(cell.fg & 15), cell.bg};
}

// Where the screen's visible cursor stands, 1-based; row 0 for none.
struct CursorCell {
  int Row = 0;
  int Column = 0;
};

// Checks every cell of the model against the screen; false at the first
// difference (reported).
bool ModelShows(const TerminalWriter& writer, const figures::TerminalModel& model, const ScreenBuffer& screen,
                TerminalColours colours, int round, const CursorCell& cursor = {}, int blinkPhase = -1) {
  const figures::Grid& grid = figures::Visible(model);
  for (int row = 1; row <= ScreenRows; ++row) {
    for (int column = 1; column <= ScreenColumns; ++column) {
      const Cell cell = blinkPhase < 0 ? screen.At(row, column) : DrawnBlinking(screen.At(row, column), blinkPhase);
      const auto looks = Looks(writer, grid[(row - 1) * figures::ModelCols + column - 1], cell, colours,
                               row == cursor.Row && column == cursor.Column);
      if (!looks) {
        ADD_FAILURE() << "round " << round << ", row " << row << ", column " << column << ": " << looks.message();
        return false;
      }
    }
  }
  return true;
}

struct TypeCase {
  const char* Name;
  const char* Type;
  TerminalColours Colours;  // what terminfo gives, or the mode the environment asks for
  bool Chosen = false;      // Colours is asked for (COLORTERM, QUILLPAD_COLORS, NO_COLOR)
  bool BlinkByRedraw = false;
  std::map<char32_t, char32_t> GlyphFallbacks = {};
};

void PrintTo(const TypeCase& type, std::ostream* out) { *out << type.Name; }

class TerminalWriterModel : public ::testing::TestWithParam<TypeCase> {};

// Random texts in random colours (blanks, blinking ones, code page 437
// glyphs of two and three bytes, the last column and the bottom right cell
// among them), now and then the whole screen forgotten and repainted; a
// visible cursor here and there, whose cell must hold its exact colours;
// with drawn blinking, the phase changing every other round.
TEST_P(TerminalWriterModel, EveryUpdateGivesTheScreenAsItLooks) {
  const TypeCase type = GetParam();
  TerminalCapabilities caps = CapabilitiesOf(type.Type);
  if (type.Chosen) {
    caps.Colours = type.Colours;
  } else {
    ASSERT_EQ(caps.Colours, type.Colours);
  }
  caps.BlinkByRedraw = type.BlinkByRedraw;
  caps.GlyphFallbacks = type.GlyphFallbacks;
  TerminalWriter writer(caps);
  figures::TerminalModel model;
  ScreenBuffer screen;
  std::mt19937 random(20261221);
  const std::string glyphs = std::string("  ab7.+=\xb0\xb1\xba\xcd\xf6\xfb\x18\x19\x10\x11", 18);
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
    CursorCell cursor;
    if (random() % 3 != 0) {
      cursor = CursorCell{1 + static_cast<int>(random() % ScreenRows), 1 + static_cast<int>(random() % ScreenColumns)};
    }
    writer.SetCursorCell(cursor.Row != 0, cursor.Row - 1, cursor.Column - 1);
    const bool blinkShown = round / 2 % 2 == 0;
    writer.SetBlinkPhase(blinkShown);
    figures::Feed(model, writer.Update(screen, screen.TakeDirtyRows(), ScreenRows, ScreenColumns));
    if (!ModelShows(writer, model, screen, type.Colours, round, cursor, type.BlinkByRedraw ? blinkShown : -1)) return;
    EXPECT_EQ(writer.Update(screen, ~0u, ScreenRows, ScreenColumns), "") << "round " << round;
  }
  EXPECT_EQ(figures::UnknownSummary(model), "none");
}

INSTANTIATE_TEST_SUITE_P(
    Types, TerminalWriterModel,
    ::testing::Values(TypeCase{"xterm_256color", "xterm-256color", TerminalColours::Palette256},
                      TypeCase{"xterm_256color_direct", "xterm-256color", TerminalColours::Direct, true},
                      TypeCase{"xterm_256color_theme_colours", "xterm-256color", TerminalColours::Sixteen, true},
                      TypeCase{"xterm_256color_no_colour", "xterm-256color", TerminalColours::Mono, true},
                      TypeCase{"xterm_direct", "xterm-direct", TerminalColours::Direct},
                      TypeCase{"tmux_256color", "tmux-256color", TerminalColours::Palette256},
                      TypeCase{"screen", "screen", TerminalColours::Eight},
                      TypeCase{"linux", "linux", TerminalColours::Eight},
                      TypeCase{"linux_framebuffer_lat15", "linux", TerminalColours::Eight, false, true,
                               {{U'\u25C4', U'\u25C0'}, {U'\u25BA', U'\u25B6'}, {U'\u221A', U'V'}}},
                      TypeCase{"vt100", "vt100", TerminalColours::Mono}),
    [](const auto& info) { return std::string(info.param.Name); });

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
    TerminalWriter writer(ThemeColours("xterm-256color"));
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
  TerminalWriter writer(ThemeColours("tmux-256color"));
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

// The colour mode from terminfo and the environment.
TEST(TerminalColourChoice, FromTerminfoAndTheEnvironment) {
  struct Case {
    const char* Name;
    ColourSources Sources;
    TerminalColours Colours;
  };
  const std::vector<Case> cases = {
      {"256 colours", {256, false, nullptr, nullptr, nullptr}, TerminalColours::Palette256},
      {"COLORTERM=truecolor", {256, false, "truecolor", nullptr, nullptr}, TerminalColours::Direct},
      {"COLORTERM=24bit", {256, false, "24bit", nullptr, nullptr}, TerminalColours::Direct},
      {"COLORTERM of another value", {256, false, "yes", nullptr, nullptr}, TerminalColours::Palette256},
      {"terminfo's RGB", {0x1000000, true, nullptr, nullptr, nullptr}, TerminalColours::Direct},
      {"COLORTERM on a 16-colour terminal", {16, false, "truecolor", nullptr, nullptr}, TerminalColours::Direct},
      {"16 colours", {16, false, nullptr, nullptr, nullptr}, TerminalColours::Sixteen},
      {"8 colours (Linux console, screen)", {8, false, nullptr, nullptr, nullptr}, TerminalColours::Eight},
      {"no colours", {0, false, "truecolor", nullptr, nullptr}, TerminalColours::Mono},
      {"QUILLPAD_COLORS=terminal on 256", {256, false, nullptr, "terminal", nullptr}, TerminalColours::Sixteen},
      {"QUILLPAD_COLORS=terminal over COLORTERM", {256, true, "truecolor", "terminal", nullptr},
       TerminalColours::Sixteen},
      {"QUILLPAD_COLORS=terminal on 8", {8, false, nullptr, "terminal", nullptr}, TerminalColours::Eight},
      {"QUILLPAD_COLORS of another value", {256, false, nullptr, "exact", nullptr}, TerminalColours::Palette256},
      {"NO_COLOR=1", {256, true, "truecolor", nullptr, "1"}, TerminalColours::Mono},
      {"NO_COLOR=1 over QUILLPAD_COLORS", {16, false, nullptr, "terminal", "1"}, TerminalColours::Mono},
      {"NO_COLOR empty counts as unset", {256, false, nullptr, nullptr, ""}, TerminalColours::Palette256},
  };
  for (const Case& c : cases) EXPECT_EQ(ChooseColours(c.Sources), c.Colours) << c.Name;
}

// The fixed palette entry of each DOS colour: the cube for the colours,
// the grey ramp for the greys, never one of the theme's 0-15.
TEST(TerminalColourChoice, NearestFixedPaletteEntries) {
  const int expected[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};
  for (int colour = 0; colour < 16; ++colour) EXPECT_EQ(NearestPaletteEntry(colour), expected[colour]) << colour;
}

// The bytes of one cell in 14 (yellow) on 1 (blue) after the grey screen,
// and of one in 0 (black) on the same grey, under each colour mode.
TEST(TerminalWriterBytes, ColoursInEachMode) {
  struct Case {
    const char* Name;
    const char* Type;
    TerminalColours Colours;
    std::string YellowOnBlue;
    std::string BlackOnGrey;
  };
  const std::vector<Case> cases = {
      {"direct colour, both colours in one SGR", "xterm-256color", TerminalColours::Direct,
       "\x1b[5;10H\x1b[38;2;255;255;85;48;2;0;0;170mx", "\x1b[5;10H\x1b[38;2;0;0;0mx"},
      {"256 colours, the fixed entries", "xterm-256color", TerminalColours::Palette256,
       "\x1b[5;10H\x1b[38;5;227;48;5;19mx", "\x1b[5;10H\x1b[38;5;16mx"},
      {"the theme's 16 colours", "xterm-256color", TerminalColours::Sixteen, "\x1b[5;10H\x1b[93m\x1b[44mx",
       "\x1b[5;10H\x1b[30mx"},
      {"8 colours, bold for the bright ones", "linux", TerminalColours::Eight, "\x1b[5;10H\x1b[1m\x1b[33m\x1b[44mx",
       "\x1b[5;10H\x1b[30mx"},
      {"no colours: bold and reverse", "xterm-256color", TerminalColours::Mono, "\x1b[5;10H\x1b[1mx",
       "\x1b[5;10Hx"},
  };
  for (const Case& c : cases) {
    TerminalCapabilities caps = CapabilitiesOf(c.Type);
    caps.Colours = c.Colours;
    for (bool yellow : {true, false}) {
      TerminalWriter writer(caps);
      ScreenBuffer screen;
      PaintGrey(screen);
      writer.Update(screen, screen.TakeDirtyRows(), ScreenRows, ScreenColumns);
      Write(screen, 5, 10, yellow ? 14 : 0, yellow ? 1 : 7, "x");
      EXPECT_EQ(writer.Update(screen, screen.TakeDirtyRows(), ScreenRows, ScreenColumns),
                yellow ? c.YellowOnBlue : c.BlackOnGrey)
          << c.Name;
    }
  }
}

// Blanks are sent for their background alone, except the one under a
// visible cursor, which gets its exact colours: where the cursor comes to
// stand on a blank sent with another foreground, that cell is sent again.
TEST(TerminalWriterBytes, TheCellUnderTheCursorHasItsExactColours) {
  const TerminalCapabilities caps = ThemeColours("xterm-256color");
  struct Case {
    const char* Name;
    int CursorColumn;  // 0: no visible cursor
    std::string Bytes;
  };
  const std::vector<Case> cases = {
      {"no cursor: the blanks take the background only", 0, "\x1b[5;10H\x1b[45m     "},
      {"the cursor on the third: white there, and the pen goes on", 12, "\x1b[5;10H\x1b[45m  \x1b[97m   "},
  };
  for (const Case& c : cases) {
    TerminalWriter writer(caps);
    ScreenBuffer screen;
    PaintGrey(screen);
    writer.Update(screen, screen.TakeDirtyRows(), ScreenRows, ScreenColumns);
    Write(screen, 5, 10, 15, 5, "     ");
    writer.SetCursorCell(c.CursorColumn != 0, 4, c.CursorColumn - 1);
    EXPECT_EQ(writer.Update(screen, screen.TakeDirtyRows(), ScreenRows, ScreenColumns), c.Bytes) << c.Name;
  }
  // The cursor moves onto a blank that was sent in blue: with no row
  // changed, that cell alone is sent, in white; where it stood no more.
  TerminalWriter writer(caps);
  ScreenBuffer screen;
  PaintGrey(screen);
  writer.Update(screen, screen.TakeDirtyRows(), ScreenRows, ScreenColumns);
  Write(screen, 5, 10, 15, 5, "     ");
  writer.Update(screen, screen.TakeDirtyRows(), ScreenRows, ScreenColumns);
  writer.SetCursorCell(true, 4, 10);
  // Four backspaces are the shortest way back to it.
  EXPECT_EQ(writer.Update(screen, 0, ScreenRows, ScreenColumns), "\b\b\b\b\x1b[97m ");
  EXPECT_EQ(writer.Update(screen, 0, ScreenRows, ScreenColumns), "");
  writer.SetCursorCell(true, 4, 11);
  EXPECT_EQ(writer.Update(screen, 0, ScreenRows, ScreenColumns), " ");
}

// Drawn blinking (the Linux framebuffer console): blinking text is sent
// without the blink attribute, and each phase change sends it again, shown
// or as blanks of its background; nothing while nothing blinks.
TEST(TerminalWriterBytes, BlinkingDrawnInPhases) {
  TerminalCapabilities caps = CapabilitiesOf("linux");
  caps.BlinkByRedraw = true;
  TerminalWriter writer(caps);
  ScreenBuffer screen;
  PaintGrey(screen);
  writer.Update(screen, screen.TakeDirtyRows(), ScreenRows, ScreenColumns);
  EXPECT_FALSE(writer.Blinking());
  writer.SetBlinkPhase(false);
  EXPECT_EQ(writer.Update(screen, 0, ScreenRows, ScreenColumns), "");
  writer.SetBlinkPhase(true);

  Write(screen, 9, 1, 4 + 16, 7, "AB");
  EXPECT_EQ(writer.Update(screen, screen.TakeDirtyRows(), ScreenRows, ScreenColumns), "\x1b[9;1H\x1b[31mAB");
  EXPECT_TRUE(writer.Blinking());
  writer.SetBlinkPhase(false);
  EXPECT_EQ(writer.Update(screen, 0, ScreenRows, ScreenColumns), "\r  ");
  EXPECT_EQ(writer.Update(screen, 0, ScreenRows, ScreenColumns), "");
  writer.SetBlinkPhase(true);
  EXPECT_EQ(writer.Update(screen, 0, ScreenRows, ScreenColumns), "\rAB");

  // Written over without blinking: nothing blinks any more.
  Write(screen, 9, 1, 4, 7, "AB");
  EXPECT_EQ(writer.Update(screen, screen.TakeDirtyRows(), ScreenRows, ScreenColumns), "");
  EXPECT_FALSE(writer.Blinking());
  // Blinking blanks look the same in both phases: nothing to redraw.
  Write(screen, 10, 1, 4 + 16, 7, "  ");
  writer.Update(screen, screen.TakeDirtyRows(), ScreenRows, ScreenColumns);
  EXPECT_FALSE(writer.Blinking());
}

// A glyph the font lacks is sent as its fallback.
TEST(TerminalWriterBytes, GlyphFallbacksAreSent) {
  TerminalCapabilities caps = CapabilitiesOf("linux");
  caps.GlyphFallbacks = {{U'\u25C4', U'\u25C0'}, {U'\u221A', U'V'}};
  TerminalWriter writer(caps);
  ScreenBuffer screen;
  PaintGrey(screen);
  writer.Update(screen, screen.TakeDirtyRows(), ScreenRows, ScreenColumns);
  Write(screen, 3, 1, 1, 7, "\x11\x10\xfb");
  EXPECT_EQ(writer.Update(screen, screen.TakeDirtyRows(), ScreenRows, ScreenColumns),
            "\x1b[3;1H\u25C0\u25BAV");
}

}  // namespace
}  // namespace quillpad
