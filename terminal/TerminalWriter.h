// TerminalWriter: the bytes that bring a real terminal from what it shows to
// the 80 x 25 cell model. It remembers every cell as it was sent, where the
// terminal's cursor stands and which colours and attributes the terminal
// holds, and sends for the changed cells only the colours that differ and
// the cheapest of the terminal's cursor moves. A blank shows nothing but its
// background (and whether it blinks), so a blank is never sent again for
// its foreground alone; the colours stay as they are between two updates.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "terminal/ScreenBuffer.h"

namespace quillpad {

// How the DOS colours reach the terminal: sixteen foregrounds; eight with
// bold for the bright ones; or none at all (reverse video for a coloured
// background, bold for a bright foreground).
enum class TerminalColours { Mono, Eight, Sixteen };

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
};

// The terminfo string `name` of the terminal that curses (or setupterm)
// set up, without terminfo's delays ("$<5>", for terminals on slow lines);
// "" where the terminal has none.
std::string TerminfoString(const char* name);

// The capabilities of the terminal that curses (or setupterm) set up.
TerminalCapabilities CapabilitiesOfTerminal();

// The colours and attributes a terminal holds. A colour of -1 is the
// terminal's default.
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
  TerminalWriter() = default;
  explicit TerminalWriter(TerminalCapabilities capabilities);

  // The pen a cell is drawn with on this terminal.
  const TerminalPen& PenOf(const Cell& cell) const { return pens_[(cell.fg & 31) * 8 + (cell.bg & 7)]; }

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
  };

  enum class Parameterised : uint8_t {
    CursorAddress, RowAddress, ColumnAddress, LeftBy, RightBy, UpBy, DownBy, Foreground, Background
  };
  // A parameterised capability filled in with its values ("" where the
  // terminal lacks it).
  const std::string& Fill(Parameterised which, int first, int second = 0) const;
  // True when the terminal shows `cell` at (row, column), 0-based.
  bool Shows(int row, int column, const Cell& cell) const;
  // True when `cell` can be written with the pen the terminal holds.
  bool PenFits(const Cell& cell) const;
  // Appends the pen changes for `cell`.
  void ChangePen(std::string& out, const Cell& cell);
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
};

}  // namespace quillpad
