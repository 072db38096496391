// A small model of an xterm-256color terminal of 80 x 25 cells, for the
// figures tool: it takes the bytes a program writes, in pieces as they come
// (a sequence may be split across reads), and keeps the grid of cells they
// give, so the tool knows when a screen is complete and how many cells a key
// changed. Sequences it does not understand are counted, not dropped silently.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace quillpad::figures {

// Cell attributes, as bits.
enum : std::uint8_t {
  AttrBold = 1,
  AttrDim = 2,
  AttrItalic = 4,
  AttrUnderline = 8,
  AttrBlink = 16,
  AttrReverse = 32,
  AttrInvisible = 64,
};

// Colours: -1 the terminal's default, 0-255 the palette, 0x1000000 | rgb a
// direct colour.
constexpr int DefaultColour = -1;

struct Cell {
  char32_t Glyph = U' ';
  int Fg = DefaultColour;
  int Bg = DefaultColour;
  std::uint8_t Attrs = 0;
  bool operator==(const Cell&) const = default;
};

constexpr int ModelRows = 25;
constexpr int ModelCols = 80;
using Grid = std::array<Cell, ModelRows * ModelCols>;

// Where the parser is between two bytes.
enum class ParseState { Ground, Escape, EscapeIntermediate, Csi, Osc, OscEscape, Dcs, DcsEscape, Charset };

struct CursorState {
  int Row = 0;
  int Col = 0;
  bool WrapPending = false;
  Cell Pen;
  bool G0Graphics = false;
  bool G1Graphics = false;
  bool ShiftOut = false;
};

struct TerminalModel {
  Grid Main{};
  Grid Alternate{};
  bool OnAlternate = false;
  CursorState Cursor;
  CursorState Saved;       // DECSC / CSI s
  CursorState SavedMain;   // saved on entering the alternate screen (1049)
  int Top = 0;             // scrolling region, rows 0-based, inclusive
  int Bottom = ModelRows - 1;
  bool AutoWrap = true;
  bool CursorVisible = true;
  char32_t LastGlyph = U' ';  // for REP

  // Parser state, carried across pieces.
  ParseState State = ParseState::Ground;
  std::string Sequence;  // the escape sequence being read, from its ESC
  char32_t Utf8Code = 0;
  int Utf8Left = 0;
  char CharsetTarget = '(';

  // Sequences not understood, by their text (ESC shown as "ESC"), with counts.
  std::map<std::string, int> Unknown;
  // Sequences understood that change nothing in the grid (mouse modes,
  // cursor shape, keypad mode, window operations), with counts.
  std::map<std::string, int> Ignored;
};

// Feeds bytes the program wrote; any piece boundary is allowed.
void Feed(TerminalModel& model, std::string_view bytes);

// The visible grid (the alternate screen while it is on).
const Grid& Visible(const TerminalModel& model);
// Row `row` (0-based) of the visible grid as UTF-8 text, trailing blanks kept.
std::string RowText(const TerminalModel& model, int row);
// The visible grid as text, one line per row, trailing blanks removed.
std::string ScreenText(const TerminalModel& model);

// Cells to leave out of comparisons (true = ignore), e.g. a ticking clock.
using CellMask = std::vector<bool>;
// A mask ignoring nothing.
CellMask NoMask();
// Marks columns [firstCol, lastCol] (0-based, inclusive) of row as ignored.
void IgnoreCells(CellMask& mask, int row, int firstCol, int lastCol);

// True when two cells look the same: equal, or blanks that differ only in a
// foreground colour nothing shows.
bool LooksSame(const Cell& a, const Cell& b);
// The number of visible cells that look different in a and b, outside the mask.
int CountDifferentCells(const TerminalModel& a, const TerminalModel& b, const CellMask& mask);
// True when the visible grids are equal outside the mask.
bool SameScreen(const TerminalModel& a, const TerminalModel& b, const CellMask& mask);

// The unknown sequences as one line ("none" when there were none).
std::string UnknownSummary(const TerminalModel& model);

}  // namespace quillpad::figures
