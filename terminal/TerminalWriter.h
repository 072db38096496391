// TerminalWriter: the bytes that bring a real terminal from what it shows to
// the 80 x 25 cell model. It remembers every cell as it was sent, where the
// terminal's cursor stands and which colours and attributes the terminal
// holds, and sends for the changed cells only the colours that differ and
// the cheapest of the terminal's cursor moves. A blank shows nothing but its
// background (and whether it blinks), so a blank is never sent again for
// its foreground alone, except under a visible cursor, which terminals may
// draw in the cell's colours; the colours stay as they are between two
// updates. Where the terminal shows blinking as a bright background, the
// writer draws the blinking cells in two phases itself.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "terminal/ScreenBuffer.h"

namespace quillpad {

// How the DOS colours reach the terminal: as their exact red, green and
// blue (direct colour); as the nearest of the fixed entries 16-255 of a
// 256-colour palette (entries 0-15 are the theme's); as the terminal's own
// sixteen colours; eight with bold for the bright ones; or none at all
// (reverse video for a coloured background, bold for a bright foreground).
enum class TerminalColours { Mono, Eight, Sixteen, Palette256, Direct };

// The red, green and blue (0-255) of DOS colour 0-15, as 0xRRGGBB.
uint32_t DosColourRgb(int colour);

// The entry 16-255 of xterm's 256-colour palette nearest to DOS colour
// 0-15.
int NearestPaletteEntry(int colour);

// What decides how the colours reach the terminal: its terminfo entry and
// the environment. A null pointer is a variable that is not set.
struct ColourSources {
  int Colours = 0;                        // terminfo colors (0 without setaf and setab)
  bool DirectColour = false;              // terminfo RGB or Tc
  const char* ColorTerm = nullptr;        // COLORTERM: truecolor or 24bit take direct colour
  const char* QuillpadColors = nullptr;   // QUILLPAD_COLORS: terminal keeps the theme's 16
  const char* NoColor = nullptr;          // NO_COLOR: any value but "" draws without colours
};

// The colours to draw with: none under NO_COLOR or without colours in
// terminfo; the terminal's own 8 or 16 under QUILLPAD_COLORS=terminal or
// with fewer than 256; direct colour where the terminal takes it; else the
// fixed 256-colour entries.
TerminalColours ChooseColours(const ColourSources& sources);

// The terminfo part of the sources, of the terminal that curses (or
// setupterm) set up.
ColourSources ColourSourcesOfTerminal();

// The terminfo capabilities the writer uses, as terminfo holds them (the
// parameterised ones are formatted with tiparm); "" where the terminal
// has none.
struct TerminalCapabilities {
  TerminalColours Colours = TerminalColours::Mono;
  bool AutoMargins = false;         // am: writing the last column wraps
  bool WrapGlitch = false;          // xenl: ... only at the next character
  bool BackColourErase = false;     // bce: a clear takes the background
  std::string CursorAddress;        // cup
  std::string RowAddress;           // vpa
  std::string ColumnAddress;        // hpa
  std::string Left;                 // cub1
  std::string LeftBy;               // cub
  std::string RightBy;              // cuf
  std::string UpBy;                 // cuu
  std::string DownBy;               // cud
  std::string Return;               // cr
  std::string ClearScreen;          // clear
  std::string PlainAttributes;      // sgr0
  std::string Foreground;           // setaf
  std::string Background;           // setab
  std::string Bold;                 // bold
  std::string Blink;                // blink
  std::string Reverse;              // rev
  std::string MarginsOff;           // rmam
  std::string MarginsOn;            // smam
  // Glyphs the terminal's font lacks, each with the one drawn instead.
  std::map<char32_t, char32_t> GlyphFallbacks;
  // Blinking shows as a bright background (the Linux framebuffer
  // console): the writer draws the blinking cells shown and hidden.
  bool BlinkByRedraw = false;
};

// The terminfo string `name` of the terminal that curses (or setupterm)
// set up, without terminfo's delays ("$<5>", for terminals on slow lines);
// "" where the terminal has none.
std::string TerminfoString(const char* name);

// The capabilities of the terminal that curses (or setupterm) set up, its
// colours chosen from terminfo alone.
TerminalCapabilities CapabilitiesOfTerminal();

// The colours and attributes a terminal holds. A colour of -1 is the
// terminal's default, 0-255 a palette entry, 0x1000000 | 0xRRGGBB a direct
// colour.
struct TerminalPen {
  int Fg = -1;
  int Bg = -1;
  bool Bold = false;
  bool Blink = false;
  bool Reverse = false;
  bool operator==(const TerminalPen&) const = default;
};

class TerminalWriter {
 public:
  TerminalWriter() : TerminalWriter(TerminalCapabilities{}) {}
  explicit TerminalWriter(TerminalCapabilities capabilities);

  // The pen a cell is drawn with on this terminal.
  const TerminalPen& PenOf(const Cell& cell) const { return pens_[(cell.fg & 31) * 8 + (cell.bg & 7)]; }
  // The character a code page 437 byte is drawn as on this terminal (its
  // glyph, or the fallback for one the font lacks).
  char32_t GlyphOf(unsigned char code) const { return glyphs_[code]; }

  // Where the terminal shows its cursor (0-based), or none: the cell under
  // a visible cursor is sent in its exact colours even where it is a blank,
  // since terminals may draw the cursor in the cell's colours.
  void SetCursorCell(bool visible, int row, int column);

  // The phase of drawn blinking (with BlinkByRedraw): the blinking cells
  // shown or hidden (their background only). The next Update redraws them.
  void SetBlinkPhase(bool shown);
  // True while blinking cells are drawn by phases: after the last Update,
  // the screen holds blinking cells that are not blanks.
  bool Blinking() const { return blinkRows_ != 0; }

  // Forgets what the terminal shows, where its cursor is and which colours
  // it holds (at start, after a resize, after another program had it): the
  // next Update clears the terminal and sends every cell.
  void Forget();

  // The bytes that make the terminal show `screen`, given that only the
  // rows in dirtyRows (bit r-1 for row r) changed since the last Update.
  // terminalRows x terminalColumns is the terminal's size: what lies
  // outside the 80 x 25 screen is cleared to blanks in white on black at
  // a full repaint.
  std::string Update(const ScreenBuffer& screen, uint32_t dirtyRows, int terminalRows, int terminalColumns);

  // The bytes that move the cursor to (row, column), 0-based.
  std::string MoveCursor(int row, int column);

  // The bytes that clear the terminal in white on black and write each of
  // lines from the left edge of the rows from the top (the message of a
  // terminal too small for the screen). Afterwards the writer knows
  // nothing of what the terminal shows.
  std::string Message(const std::vector<std::string>& text, int terminalRows, int terminalColumns);

  // The bytes that put the terminal's plain attributes back (before the
  // terminal is given back).
  std::string PlainAttributes();

 private:
  struct Sent {
    Cell cell;
    bool known = false;
    // The terminal holds the cell's pen exactly (a blank may have been
    // written with any foreground).
    bool exact = false;
  };

  enum class Parameterised : uint8_t {
    CursorAddress, RowAddress, ColumnAddress, LeftBy, RightBy, UpBy, DownBy, Foreground, Background
  };
  // A parameterised capability filled in with its values ("" where the
  // terminal lacks it).
  const std::string& Fill(Parameterised which, int first, int second = 0) const;
  bool IsBlank(const Cell& cell) const { return glyphs_[cell.ch] == U' '; }
  bool AtCursor(int row, int column) const {
    return cursorCellVisible_ && row == cursorCellRow_ && column == cursorCellColumn_;
  }
  // The cell as drawn in the blinking phase: a blinking one shown without
  // blinking, or hidden as a blank of its background.
  Cell Drawn(const Cell& cell) const;
  // True when the terminal shows `cell` at (row, column), 0-based.
  bool Shows(int row, int column, const Cell& cell) const;
  // True when `cell` can be written with the pen the terminal holds; with
  // `exact`, a blank too needs the whole pen.
  bool PenFits(const Cell& cell, bool exact) const;
  // Appends the pen changes for `cell`.
  void ChangePen(std::string& out, const Cell& cell, bool exact);
  // Appends the colour changes as one SGR of palette or direct colours.
  void ChangeColoursAtOnce(std::string& out, const TerminalPen& want, bool foregroundShows);
  // Appends the cell's glyph and follows the cursor.
  void Put(std::string& out, int row, int column, const Cell& cell);
  // The cheapest bytes from the cursor to (row, column).
  std::string Move(int row, int column) const;
  std::string Horizontal(int from, int to) const;
  // The bytes that clear the terminal in white on black.
  std::string ClearAll(int terminalRows, int terminalColumns);

  TerminalCapabilities caps_;
  // The pen of every DOS foreground (blinking ones too) and background.
  std::array<TerminalPen, 32 * 8> pens_{};
  std::array<char32_t, 256> glyphs_{};
  mutable std::unordered_map<uint32_t, std::string> filled_;
  std::array<std::array<Sent, ScreenColumns>, ScreenRows> sent_{};
  bool screenKnown_ = false;
  // The cursor, 0-based; unknown after a write to the last column (the
  // terminal may wait to wrap) or before anything was sent.
  int cursorRow_ = 0;
  int cursorColumn_ = 0;
  bool cursorKnown_ = false;
  TerminalPen pen_;
  bool penKnown_ = false;
  int terminalRows_ = ScreenRows;
  int terminalColumns_ = ScreenColumns;
  bool cursorCellVisible_ = false;
  int cursorCellRow_ = 0;
  int cursorCellColumn_ = 0;
  bool blinkShown_ = true;
  // Rows (bit r for row r, 0-based) that hold blinking cells drawn by
  // phases, and those to redraw for a phase change.
  uint32_t blinkRows_ = 0;
  uint32_t blinkChanged_ = 0;
};

}  // namespace quillpad
