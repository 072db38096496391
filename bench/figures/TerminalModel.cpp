// The terminal model: a byte-at-a-time parser (so a sequence split across
// reads needs nothing special) driving an 80 x 25 grid with xterm's rules for
// wrapping, scrolling regions and erasing in the current background.
#include "bench/figures/TerminalModel.h"

#include <algorithm>
#include <sstream>

#include "platform/Cp437.h"

namespace quillpad::figures {
namespace {

// Feed passes bytes one by one to Byte, a state machine that prints a glyph, acts on a control, or
// gathers a sequence in m.Sequence until its last byte hands it to Csi or Escape. Those move the
// cursor, change the pen and modes, and edit whichever grid is active, so the same code serves the
// main and the alternate screen. The parser's state lives in the model, so bytes must arrive in
// order but may be cut anywhere. Sequences without a modelled effect are tallied in Ignored or
// Unknown. The functions after Feed only read models, to give text or compare two visible screens
// under a mask.
Grid& Active(TerminalModel& m) { return m.OnAlternate ? m.Alternate : m.Main; }
// Cells lie row by row: row 2, column 5 is index 165. Nothing is checked here, so callers keep row
// and col inside the grid.
Cell& At(TerminalModel& m, int row, int col) { return Active(m)[row * ModelCols + col]; }

// A blank as erasing leaves it: the current background (xterm's bce).
Cell Blank(const TerminalModel& m) {
  // Only the colours come from the pen; underline, reverse and the other attributes are not
  // carried into erased cells.
  Cell cell;
  cell.Fg = m.Cursor.Pen.Fg;
  cell.Bg = m.Cursor.Pen.Bg;
  return cell;
}

// Makes a readable key for the tallies: the bytes of a status query become "ESC[6n", and other
// controls show their decimal code, so 0x07 becomes "^7".
std::string Printable(const std::string& sequence) {
  std::string out;
  for (unsigned char c : sequence) {
    if (c == 0x1b) {
      out += "ESC";
    } else if (c < 0x20 || c == 0x7f) {
      out += "^" + std::to_string(c);
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

void Count(std::map<std::string, int>& table, const std::string& sequence) { ++table[Printable(sequence)]; }

// Used after absolute moves, whose parameters may point far outside the screen. Such a move also
// cancels a pending wrap.
void ClampCursor(TerminalModel& m) {
  m.Cursor.Row = std::clamp(m.Cursor.Row, 0, ModelRows - 1);
  m.Cursor.Col = std::clamp(m.Cursor.Col, 0, ModelCols - 1);
  m.Cursor.WrapPending = false;
}

// Scrolls rows [top, bottom] up by n (content moves up, blanks enter below).
void ScrollUp(TerminalModel& m, int top, int bottom, int n) {
  // A count larger than the region blanks all of it: 99 in a region of 5 rows becomes 5.
  n = std::min(n, bottom - top + 1);
  // Going from the top down reads each source row before it is overwritten. With top 2, bottom 6
  // and n 2, row 2 takes row 4, and rows 5 and 6 become blank.
  for (int row = top; row <= bottom; ++row) {
    for (int col = 0; col < ModelCols; ++col) {
      At(m, row, col) = row + n <= bottom ? At(m, row + n, col) : Blank(m);
    }
  }
}

// Scrolls rows [top, bottom] down by n (content moves down, blanks enter above).
void ScrollDown(TerminalModel& m, int top, int bottom, int n) {
  n = std::min(n, bottom - top + 1);
  // The opposite order to ScrollUp, for the same reason: content moves down, so the lowest rows
  // must be filled first.
  for (int row = bottom; row >= top; --row) {
    for (int col = 0; col < ModelCols; ++col) {
      At(m, row, col) = row - n >= top ? At(m, row - n, col) : Blank(m);
    }
  }
}

// Keeps the column; returning to column 0 is left to the caller. Only a cursor exactly on the
// region's bottom row scrolls. Below the region it moves down to the last screen row and then
// stays there without scrolling.
void LineFeed(TerminalModel& m) {
  m.Cursor.WrapPending = false;
  if (m.Cursor.Row == m.Bottom) {
    ScrollUp(m, m.Top, m.Bottom, 1);
  } else if (m.Cursor.Row < ModelRows - 1) {
    ++m.Cursor.Row;
  }
}

// The mirror of LineFeed: scrolling happens only on the region's top row, and a cursor above the
// region stops at row 0.
void ReverseIndex(TerminalModel& m) {
  m.Cursor.WrapPending = false;
  if (m.Cursor.Row == m.Top) {
    ScrollDown(m, m.Top, m.Bottom, 1);
  } else if (m.Cursor.Row > 0) {
    --m.Cursor.Row;
  }
}

// DEC special graphics, as the line-drawing charset maps 0x5f-0x7e.
char32_t Graphic(char32_t c) {
  static const char32_t table[] = {
      U' ', U'◆', U'▒', U'␉', U'␌', U'␍', U'␊', U'°', U'±', U'␤', U'␋', U'┘', U'┐', U'┌', U'└', U'┼',
      U'⎺', U'⎻', U'─', U'⎼', U'⎽', U'├', U'┤', U'┴', U'┬', U'│', U'≤', U'≥', U'π', U'≠', U'£', U'·'};
  // The table has one entry for each code from 0x5f to 0x7e. 'q' is 0x71, so it takes entry 18,
  // the horizontal line.
  if (c >= 0x5f && c <= 0x7e) return table[c - 0x5f];
  return c;
}

void Print(TerminalModel& m, char32_t glyph) {
  const bool graphics = m.Cursor.ShiftOut ? m.Cursor.G1Graphics : m.Cursor.G0Graphics;
  if (graphics) glyph = Graphic(glyph);
  // The wrap is put off until another glyph comes. A row of exactly 80 glyphs followed by CR and
  // LF therefore leaves no empty row behind it. Without AutoWrap the cursor stays in the last
  // column and each new glyph replaces the one there.
  if (m.Cursor.WrapPending && m.AutoWrap) {
    m.Cursor.Col = 0;
    LineFeed(m);
  }
  // The pen is itself a Cell, so copying it brings the colours and attributes along and only the
  // glyph is set.
  Cell cell = m.Cursor.Pen;
  cell.Glyph = glyph;
  At(m, m.Cursor.Row, m.Cursor.Col) = cell;
  // Kept after charset translation; the repeat sequence in Csi relies on that.
  m.LastGlyph = glyph;
  if (m.Cursor.Col == ModelCols - 1) {
    m.Cursor.WrapPending = true;
  } else {
    ++m.Cursor.Col;
  }
}

void EraseCells(TerminalModel& m, int row, int fromCol, int toCol) {
  // Both ends are inclusive and clipped to the row, so callers may pass a range that runs past the
  // edge. The row is not clipped.
  for (int col = std::max(0, fromCol); col <= std::min(ModelCols - 1, toCol); ++col) At(m, row, col) = Blank(m);
}

void EraseRows(TerminalModel& m, int fromRow, int toRow) {
  for (int row = fromRow; row <= toRow; ++row) EraseCells(m, row, 0, ModelCols - 1);
}

std::vector<int> Params(const std::string& body) {
  std::vector<int> params;
  // -1 marks an empty parameter, so that it can be told from a written 0: "5;;3" gives 5, -1, 3.
  // An empty body gives a single -1, so the result is never empty.
  int value = -1;
  for (char c : body) {
    if (c >= '0' && c <= '9') {
      value = (value < 0 ? 0 : value * 10) + (c - '0');
    } else if (c == ';' || c == ':') {
      // A colon separates like a semicolon, so both spellings of the extended colours reach Sgr in
      // the same form.
      params.push_back(value);
      value = -1;
    }
  }
  params.push_back(value);
  return params;
}

// A missing, empty or zero parameter takes the fallback, since cursor moves and counts treat 0 as
// 1. Where 0 has its own meaning, as in the erase modes, ParamOrZero is used instead.
int Param(const std::vector<int>& params, std::size_t index, int fallback) {
  return index < params.size() && params[index] > 0 ? params[index] : fallback;
}
int ParamOrZero(const std::vector<int>& params, std::size_t index) {
  return index < params.size() && params[index] >= 0 ? params[index] : 0;
}

// Selects graphic rendition; false when a parameter is not known.
bool Sgr(TerminalModel& m, const std::vector<int>& params) {
  Cell& pen = m.Cursor.Pen;
  bool known = true;
  for (std::size_t i = 0; i < params.size(); ++i) {
    // An empty parameter means 0, so a bare ESC[m resets the pen.
    const int p = params[i] < 0 ? 0 : params[i];
    if (p == 0) {
      pen = Cell{};
    } else if (p == 1) {
      pen.Attrs |= AttrBold;
    } else if (p == 2) {
      pen.Attrs |= AttrDim;
    } else if (p == 3) {
      pen.Attrs |= AttrItalic;
    } else if (p == 4) {
      pen.Attrs |= AttrUnderline;
    } else if (p == 5 || p == 6) {
      pen.Attrs |= AttrBlink;
    } else if (p == 7) {
      pen.Attrs |= AttrReverse;
    } else if (p == 8) {
      pen.Attrs |= AttrInvisible;
    } else if (p == 21 || p == 22) {
      // Bold and dim have no separate off codes here: both are cleared together.
      pen.Attrs &= static_cast<std::uint8_t>(~(AttrBold | AttrDim));
    } else if (p == 23) {
      pen.Attrs &= static_cast<std::uint8_t>(~AttrItalic);
    } else if (p == 24) {
      pen.Attrs &= static_cast<std::uint8_t>(~AttrUnderline);
    } else if (p == 25) {
      pen.Attrs &= static_cast<std::uint8_t>(~AttrBlink);
    } else if (p == 27) {
      pen.Attrs &= static_cast<std::uint8_t>(~AttrReverse);
    } else if (p == 28) {
      pen.Attrs &= static_cast<std::uint8_t>(~AttrInvisible);
    } else if (p >= 30 && p <= 37) {
      pen.Fg = p - 30;
    } else if (p >= 40 && p <= 47) {
      pen.Bg = p - 40;
    } else if (p >= 90 && p <= 97) {
      // The bright colours follow the eight normal ones: 91 becomes colour 9.
      pen.Fg = p - 90 + 8;
    } else if (p >= 100 && p <= 107) {
      pen.Bg = p - 100 + 8;
    } else if (p == 39) {
      pen.Fg = DefaultColour;
    } else if (p == 49) {
      pen.Bg = DefaultColour;
    } else if (p == 38 || p == 48) {
      int colour = DefaultColour;
      // The arguments are skipped once used; otherwise the 5 in 38;5;n would be read again as
      // blink.
      if (i + 2 < params.size() && params[i + 1] == 5) {
        colour = std::clamp(params[i + 2], 0, 255);
        i += 2;
      } else if (i + 4 < params.size() && params[i + 1] == 2) {
        // The bit above the three colour bytes keeps direct colours apart from palette numbers.
        // 38;2;255;128;0 gives 0x1FF8000, and direct black differs from palette entry 0.
        colour = 0x1000000 | (std::clamp(params[i + 2], 0, 255) << 16) | (std::clamp(params[i + 3], 0, 255) << 8) |
                 std::clamp(params[i + 4], 0, 255);
        i += 4;
      } else {
        // Without a complete colour the remaining numbers cannot be assigned a meaning, so parsing
        // stops. Changes made by earlier parameters stay.
        return false;
      }
      (p == 38 ? pen.Fg : pen.Bg) = colour;
    } else {
      // An unknown attribute does not stop the loop; later parameters still apply and the sequence
      // is counted once.
      known = false;
    }
  }
  return known;
}

// Private modes (CSI ? n h / l); false when one is not known.
bool PrivateMode(TerminalModel& m, const std::vector<int>& params, bool set) {
  bool known = true;
  for (int mode : params) {
    switch (mode) {
      case 1049:
      case 1047:
      case 47:
        // Acts only on a real change of screen. A repeated 1049 therefore neither overwrites the
        // saved cursor nor clears the alternate screen again.
        if (set && !m.OnAlternate) {
          // SavedMain is separate from Saved, so a cursor save made while on the alternate screen
          // cannot disturb the position to return to.
          if (mode == 1049) m.SavedMain = m.Cursor;
          m.OnAlternate = true;
          // Mode 47 shows the alternate screen with its earlier content; the other two fill it
          // with blanks in the current background.
          if (mode != 47) {
            const Cell blank = Blank(m);
            m.Alternate.fill(blank);
          }
        } else if (!set && m.OnAlternate) {
          // The main grid is not written while the alternate one is active, so switching back
          // shows it as it was left. Only 1049 also restores the cursor and pen.
          m.OnAlternate = false;
          if (mode == 1049) m.Cursor = m.SavedMain;
        }
        break;
      case 1048:
        if (set) {
          // Uses the same slot as ESC 7 and CSI s, so each of these saves replaces the last.
          m.Saved = m.Cursor;
        } else {
          m.Cursor = m.Saved;
        }
        break;
      case 7:
        m.AutoWrap = set;
        break;
      case 25:
        m.CursorVisible = set;
        break;
      // The modes from here to the default label are accepted silently: they neither change the
      // model nor appear in a tally.
      case 1:     // application cursor keys
      case 5:     // reverse video for a moment: the visible bell
      case 12:    // cursor blinking
      case 1000:  // mouse reports
      case 1002:
      case 1003:
      case 1005:
      case 1006:
      case 1015:
      case 1004:  // focus reports
      case 1034:  // meta key
      case 2004:  // bracketed paste
        break;
      default:
        known = false;
    }
  }
  return known;
}

void Csi(TerminalModel& m) {
  // m.Sequence is ESC [ prefix? params intermediates final.
  const std::string& s = m.Sequence;
  const char final = s.back();
  // Drops ESC, '[' and the final byte: ESC[?25h leaves "?25", from which the prefix is then taken.
  std::string body = s.substr(2, s.size() - 3);
  char prefix = 0;
  if (!body.empty() && (body[0] == '?' || body[0] == '>' || body[0] == '<' || body[0] == '=')) {
    prefix = body[0];
    body.erase(0, 1);
  }
  std::string intermediates;
  while (!body.empty() && body.back() >= 0x20 && body.back() <= 0x2f) {
    // Taken from the end but inserted at the front, which keeps their order. "2 q" gives the
    // intermediate " " and the body "2".
    intermediates.insert(intermediates.begin(), body.back());
    body.pop_back();
  }
  const std::vector<int> p = Params(body);
  // A reference, not a copy: moves through c act on the model at once, and helpers such as
  // ClampCursor and Print see and change the same cursor.
  CursorState& c = m.Cursor;
  bool known = true;
  bool ignored = false;
  if (prefix == '?') {
    if (final == 'h' || final == 'l') {
      known = PrivateMode(m, p, final == 'h');
    } else {
      known = false;
    }
  } else if (prefix != 0) {
    known = false;
  } else if (intermediates == " " && final == 'q') {
    ignored = true;  // cursor shape
  } else if (!intermediates.empty()) {
    known = false;
  } else {
    const int n = Param(p, 0, 1);
    switch (final) {
      case '@': {  // insert blank characters
        const int count = std::min(n, ModelCols - c.Col);
        // From right to left, so that each cell is read before it is overwritten. Cells pushed
        // past the right edge are lost.
        for (int col = ModelCols - 1; col >= c.Col; --col) {
          At(m, c.Row, col) = col - count >= c.Col ? At(m, c.Row, col - count) : Blank(m);
        }
        c.WrapPending = false;
        break;
      }
      case 'P': {  // delete characters
        const int count = std::min(n, ModelCols - c.Col);
        // From left to right, because content moves towards the cursor; blanks fill the row's end.
        for (int col = c.Col; col < ModelCols; ++col) {
          At(m, c.Row, col) = col + count < ModelCols ? At(m, c.Row, col + count) : Blank(m);
        }
        c.WrapPending = false;
        break;
      }
      case 'X':  // erase characters
        // The range includes the cursor's cell, hence the -1. At column 70 a count of 20 asks for
        // 70 to 89, and EraseCells stops at 79.
        EraseCells(m, c.Row, c.Col, c.Col + n - 1);
        c.WrapPending = false;
        break;
      case 'A':
        // The region's edge stops the cursor only when it starts on the inner side. With Top 5,
        // going up 10 from row 8 ends at row 5, but from row 3 it ends at row 0.
        c.Row = c.Row >= m.Top ? std::max(m.Top, c.Row - n) : std::max(0, c.Row - n);
        c.WrapPending = false;
        break;
      case 'B':
      case 'e':
        c.Row = c.Row <= m.Bottom ? std::min(m.Bottom, c.Row + n) : std::min(ModelRows - 1, c.Row + n);
        c.WrapPending = false;
        break;
      case 'C':
      case 'a':
        c.Col = std::min(ModelCols - 1, c.Col + n);
        c.WrapPending = false;
        break;
      case 'D':
        c.Col = std::max(0, c.Col - n);
        c.WrapPending = false;
        break;
      case 'E':
        c.Row = std::min(m.Bottom, c.Row + n);
        c.Col = 0;
        c.WrapPending = false;
        break;
      case 'F':
        c.Row = std::max(m.Top, c.Row - n);
        c.Col = 0;
        c.WrapPending = false;
        break;
      case 'G':
      case '`':
        c.Col = n - 1;
        ClampCursor(m);
        break;
      case 'd':
        c.Row = n - 1;
        ClampCursor(m);
        break;
      case 'H':
      case 'f':
        // Positions are 1-based on the wire and 0-based here. They count from the top of the
        // screen, whatever the scrolling region.
        c.Row = Param(p, 0, 1) - 1;
        c.Col = Param(p, 1, 1) - 1;
        ClampCursor(m);
        break;
      case 'J': {
        const int mode = ParamOrZero(p, 0);
        if (mode == 0) {
          // The cursor's own cell is erased in modes 0 and 1 alike; the cursor does not move.
          EraseCells(m, c.Row, c.Col, ModelCols - 1);
          if (c.Row + 1 < ModelRows) EraseRows(m, c.Row + 1, ModelRows - 1);
        } else if (mode == 1) {
          if (c.Row > 0) EraseRows(m, 0, c.Row - 1);
          EraseCells(m, c.Row, 0, c.Col);
        } else if (mode == 2 || mode == 3) {
          EraseRows(m, 0, ModelRows - 1);
        } else {
          known = false;
        }
        c.WrapPending = false;
        break;
      }
      case 'K': {
        const int mode = ParamOrZero(p, 0);
        if (mode == 0) {
          EraseCells(m, c.Row, c.Col, ModelCols - 1);
        } else if (mode == 1) {
          EraseCells(m, c.Row, 0, c.Col);
        } else if (mode == 2) {
          EraseCells(m, c.Row, 0, ModelCols - 1);
        } else {
          known = false;
        }
        c.WrapPending = false;
        break;
      }
      case 'L':  // insert lines, inside the scrolling region only
        // The cursor's row serves as the top of the scrolled part, so rows above it stay put and
        // rows pushed past Bottom are lost. Outside the region no row moves, but the cursor still
        // goes to column 0.
        if (c.Row >= m.Top && c.Row <= m.Bottom) ScrollDown(m, c.Row, m.Bottom, n);
        c.Col = 0;
        c.WrapPending = false;
        break;
      case 'M':
        if (c.Row >= m.Top && c.Row <= m.Bottom) ScrollUp(m, c.Row, m.Bottom, n);
        c.Col = 0;
        c.WrapPending = false;
        break;
      case 'S':
        ScrollUp(m, m.Top, m.Bottom, n);
        break;
      case 'T':
        ScrollDown(m, m.Top, m.Bottom, n);
        break;
      case 'b':  // repeat the last printed character
        // The cap of one screenful, 2000 glyphs, keeps a huge count from holding up the parser.
        for (int i = 0; i < n && i < ModelCols * ModelRows; ++i) {
          const bool graphicsWasOn = c.ShiftOut ? c.G1Graphics : c.G0Graphics;
          // The repeated glyph is already translated: print it as it stands.
          (c.ShiftOut ? c.G1Graphics : c.G0Graphics) = false;
          Print(m, m.LastGlyph);
          (c.ShiftOut ? c.G1Graphics : c.G0Graphics) = graphicsWasOn;
        }
        break;
      case 'r': {
        const int top = Param(p, 0, 1) - 1;
        const int bottom = Param(p, 1, ModelRows) - 1;
        // "5;20" gives Top 4 and Bottom 19. A region of a single row or one reaching below the
        // screen is refused and the old one stays, but the cursor goes home either way.
        if (top < bottom && bottom < ModelRows) {
          m.Top = top;
          m.Bottom = bottom;
        }
        c.Row = 0;
        c.Col = 0;
        c.WrapPending = false;
        break;
      }
      case 'm':
        known = Sgr(m, p);
        break;
      case 's':
        m.Saved = c;
        break;
      case 'u':
        c = m.Saved;
        break;
      case 't':  // window operations (ncurses saves and restores the title)
        ignored = true;
        break;
      case 'h':
      case 'l':
        // Setting insert mode (4) or newline mode (20) would change what
        // later bytes do: not modelled. Resetting them keeps the model's way.
        known = final == 'l' || (ParamOrZero(p, 0) != 4 && ParamOrZero(p, 0) != 20);
        ignored = known;
        break;
      case 'g':  // tab stops: the model uses the default ones
        ignored = true;
        break;
      default:
        known = false;
    }
  }
  // Unknown takes precedence, so a sequence is counted in at most one table. One that was fully
  // applied is counted in neither.
  if (!known) {
    Count(m.Unknown, s);
  } else if (ignored) {
    Count(m.Ignored, s);
  }
}

void Escape(TerminalModel& m, char final) {
  switch (final) {
    case '7':
      m.Saved = m.Cursor;
      break;
    case '8':
      m.Cursor = m.Saved;
      break;
    case 'D':
      LineFeed(m);
      break;
    case 'E':
      m.Cursor.Col = 0;
      LineFeed(m);
      break;
    case 'M':
      ReverseIndex(m);
      break;
    case 'c': {
      // The tallies are moved out first because the reset replaces the whole model, and they have
      // to cover the whole run.
      std::map<std::string, int> unknown = std::move(m.Unknown);
      std::map<std::string, int> ignored = std::move(m.Ignored);
      m = TerminalModel{};
      m.Unknown = std::move(unknown);
      m.Ignored = std::move(ignored);
      break;
    }
    case '=':
    case '>':
      Count(m.Ignored, m.Sequence);
      break;
    case '\\':  // a stray string terminator
      break;
    default:
      Count(m.Unknown, m.Sequence);
  }
}

void Control(TerminalModel& m, unsigned char c) {
  switch (c) {
    case '\a':
      break;
    case '\b':
      // Stops at column 0; it does not go back to the row above.
      if (m.Cursor.Col > 0) --m.Cursor.Col;
      m.Cursor.WrapPending = false;
      break;
    case '\t':
      // Moves to the next multiple of 8 without writing cells: column 3 goes to 8, 8 to 16, and
      // from 72 on the cursor stops at 79.
      m.Cursor.Col = std::min(ModelCols - 1, (m.Cursor.Col / 8 + 1) * 8);
      m.Cursor.WrapPending = false;
      break;
    case '\n':
    case '\v':
    case '\f':
      LineFeed(m);
      break;
    case '\r':
      m.Cursor.Col = 0;
      m.Cursor.WrapPending = false;
      break;
    case 0x0e:
      m.Cursor.ShiftOut = true;
      break;
    case 0x0f:
      m.Cursor.ShiftOut = false;
      break;
    default:
      break;  // NUL and the other controls do nothing on xterm
  }
}

void Byte(TerminalModel& m, unsigned char c) {
  switch (m.State) {
    case ParseState::Ground:
      if (m.Utf8Left > 0) {
        if ((c & 0xc0) == 0x80) {
          // Each continuation byte adds six bits. For E2 82 AC the code grows from 0x2 to 0x82 to
          // 0x20AC, and only then is it printed.
          m.Utf8Code = (m.Utf8Code << 6) | (c & 0x3f);
          if (--m.Utf8Left == 0) Print(m, m.Utf8Code);
          return;
        }
        // The character was cut short: a replacement glyph stands for it, and the current byte is
        // then handled on its own below.
        m.Utf8Left = 0;
        Print(m, U'\uFFFD');
      }
      if (c == 0x1b) {
        m.State = ParseState::Escape;
        m.Sequence.assign(1, static_cast<char>(c));
      } else if (c < 0x20 || c == 0x7f) {
        if (c != 0x7f) Control(m, c);
      } else if (c < 0x80) {
        Print(m, c);
      } else if ((c & 0xe0) == 0xc0) {
        // The lead byte's free bits start the code, and Utf8Left tells how many continuation bytes
        // must follow.
        m.Utf8Code = c & 0x1f;
        m.Utf8Left = 1;
      } else if ((c & 0xf0) == 0xe0) {
        m.Utf8Code = c & 0x0f;
        m.Utf8Left = 2;
      } else if ((c & 0xf8) == 0xf0) {
        m.Utf8Code = c & 0x07;
        m.Utf8Left = 3;
      } else {
        Print(m, U'\uFFFD');
      }
      return;
    case ParseState::Escape:
      m.Sequence += static_cast<char>(c);
      if (c == '[') {
        m.State = ParseState::Csi;
      } else if (c == ']') {
        m.State = ParseState::Osc;
      } else if (c == 'P') {
        m.State = ParseState::Dcs;
      } else if (c == '(' || c == ')' || c == '*' || c == '+') {
        m.CharsetTarget = static_cast<char>(c);
        m.State = ParseState::Charset;
      } else if (c >= 0x20 && c <= 0x2f) {
        m.State = ParseState::EscapeIntermediate;
      } else if (c == 0x1b) {
        // A second ESC abandons the first, which is counted alone, and starts a new sequence.
        Count(m.Unknown, m.Sequence.substr(0, 1));
        m.Sequence.assign(1, static_cast<char>(c));
      } else if (c < 0x20) {
        Control(m, c);  // a control inside a sequence acts at once (xterm)
        // The byte was added above before it was known to be a control; it is not part of the
        // sequence and is taken out again.
        m.Sequence.pop_back();
      } else {
        m.State = ParseState::Ground;
        Escape(m, static_cast<char>(c));
      }
      return;
    case ParseState::EscapeIntermediate:
      m.Sequence += static_cast<char>(c);
      // Sequences such as ESC # 8 are read to their final byte so that it is not printed as text,
      // then counted without being acted on.
      if (c >= 0x30 && c <= 0x7e) {
        m.State = ParseState::Ground;
        Count(m.Unknown, m.Sequence);
      }
      return;
    case ParseState::Charset: {
      m.Sequence += static_cast<char>(c);
      m.State = ParseState::Ground;
      const bool graphics = c == '0';
      if (c != '0' && c != 'B' && c != 'A' && c != 'U') Count(m.Unknown, m.Sequence);
      // Designations for '*' and '+' are consumed but change nothing, since Print chooses only
      // between G0 and G1.
      if (m.CharsetTarget == '(') {
        m.Cursor.G0Graphics = graphics;
      } else if (m.CharsetTarget == ')') {
        m.Cursor.G1Graphics = graphics;
      }
      return;
    }
    case ParseState::Csi:
      if (c == 0x1b) {  // an unfinished sequence cut short by another
        Count(m.Unknown, m.Sequence);
        m.State = ParseState::Escape;
        m.Sequence.assign(1, static_cast<char>(c));
        return;
      }
      if (c < 0x20) {
        // The control acts now and stays out of m.Sequence; the state is kept, so the sequence
        // continues with the next byte.
        Control(m, c);
        return;
      }
      m.Sequence += static_cast<char>(c);
      if (c >= 0x40 && c <= 0x7e) {
        m.State = ParseState::Ground;
        Csi(m);
      } else if (m.Sequence.size() > 64) {
        Count(m.Unknown, m.Sequence);
        m.State = ParseState::Ground;
      }
      return;
    case ParseState::Osc:
    case ParseState::Dcs:
      // BEL ends an OSC string only; within a DCS string it is data.
      if (c == 0x07 && m.State == ParseState::Osc) {
        m.Sequence += static_cast<char>(c);
        // Four bytes, such as ESC ] 0 and the semicolon, name the kind of command, so changing
        // titles share one entry in the tally.
        Count(m.Ignored, m.Sequence.substr(0, 4));
        m.State = ParseState::Ground;
      } else if (c == 0x1b) {
        m.State = m.State == ParseState::Osc ? ParseState::OscEscape : ParseState::DcsEscape;
      } else if (m.Sequence.size() < 256) {
        m.Sequence += static_cast<char>(c);
      }
      return;
    case ParseState::OscEscape:
    case ParseState::DcsEscape: {
      const bool osc = m.State == ParseState::OscEscape;
      if (c == '\\') {
        Count(osc ? m.Ignored : m.Unknown, m.Sequence.substr(0, 4));
        m.State = ParseState::Ground;
      } else {
        // The ESC did not begin a terminator: it and this byte are dropped, and the string
        // continues.
        m.State = osc ? ParseState::Osc : ParseState::Dcs;
      }
      return;
    }
  }
}

}  // namespace

void Feed(TerminalModel& model, std::string_view bytes) {
  // char may be signed; without the cast, bytes from 0x80 up could be negative and fail the range
  // tests in Byte.
  for (char c : bytes) Byte(model, static_cast<unsigned char>(c));
}

const Grid& Visible(const TerminalModel& model) { return model.OnAlternate ? model.Alternate : model.Main; }

std::string RowText(const TerminalModel& model, int row) {
  std::string text;
  // Trailing blanks are kept, so the text has 80 glyphs. A glyph may take several bytes, so a byte
  // offset is not a column.
  for (int col = 0; col < ModelCols; ++col) AppendUtf8(text, Visible(model)[row * ModelCols + col].Glyph);
  return text;
}

std::string ScreenText(const TerminalModel& model) {
  std::string text;
  for (int row = 0; row < ModelRows; ++row) {
    // Blanks at the end of a row are cut, but each row still gives a line: the text has 25 lines
    // even for an empty screen.
    std::string line = RowText(model, row);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    text += line + "\n";
  }
  return text;
}

CellMask NoMask() { return CellMask(ModelRows * ModelCols, false); }

void IgnoreCells(CellMask& mask, int row, int firstCol, int lastCol) {
  // Both columns are included and nothing is clipped, so the range must lie within the row.
  for (int col = firstCol; col <= lastCol; ++col) mask[row * ModelCols + col] = true;
}

bool LooksSame(const Cell& a, const Cell& b) {
  if (a == b) return true;
  // The foreground of a blank shows only when it is reversed or underlined.
  const std::uint8_t showsForeground = AttrReverse | AttrUnderline;
  // Two blanks on the same background pass with different foregrounds, but their attributes must
  // still be equal.
  return a.Glyph == U' ' && b.Glyph == U' ' && a.Bg == b.Bg && a.Attrs == b.Attrs &&
         (a.Attrs & showsForeground) == 0;
}

int CountDifferentCells(const TerminalModel& a, const TerminalModel& b, const CellMask& mask) {
  const Grid& x = Visible(a);
  const Grid& y = Visible(b);
  int count = 0;
  // The mask is indexed like the grid and needs an entry for each cell, which NoMask provides.
  // Each unmasked difference adds 1.
  for (std::size_t i = 0; i < x.size(); ++i) count += !mask[i] && !LooksSame(x[i], y[i]);
  return count;
}

bool SameScreen(const TerminalModel& a, const TerminalModel& b, const CellMask& mask) {
  return CountDifferentCells(a, b, mask) == 0;
}

std::string UnknownSummary(const TerminalModel& model) {
  if (model.Unknown.empty()) return "none";
  std::ostringstream out;
  bool first = true;
  // The map is sorted by its keys, so equal tallies give equal text, for example "ESC[5n x2,
  // ESC[6n x1".
  for (const auto& [sequence, count] : model.Unknown) {
    out << (first ? "" : ", ") << sequence << " x" << count;
    first = false;
  }
  return out.str();
}

}  // namespace quillpad::figures
