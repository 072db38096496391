// The terminal writer: cells compared by what they look like, pens changed
// only where they differ, cursor moves chosen by their length in bytes; the
// DOS palette as exact colours, the glyph fallbacks and drawn blinking.
#define NCURSES_WIDECHAR 1
#include "terminal/TerminalWriter.h"

#include <curses.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/Cp437.h"

namespace quillpad {

namespace {

// DOS colour 0-7 -> ANSI colour (DOS 1 blue is ANSI 4, DOS 4 red ANSI 1).
constexpr int DosToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The DOS palette's red, green and blue.
constexpr uint32_t DosRgb[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// A pen colour that is a direct colour (as the terminal model has it too).
constexpr int DirectFlag = 0x1000000;

// The levels of each of red, green and blue in xterm's 6 x 6 x 6 colour
// cube (entries 16-231).
constexpr int CubeLevels[6] = {0, 95, 135, 175, 215, 255};

// The red, green and blue of xterm's palette entry 16-255: the cube, then
// the grey ramp 8, 18, ... 238 (entries 232-255).
uint32_t PaletteRgb(int entry) {
  if (entry >= 232) {
    const auto grey = static_cast<uint32_t>(8 + 10 * (entry - 232));
    return grey << 16 | grey << 8 | grey;
  }
  const int cube = entry - 16;
  return static_cast<uint32_t>(CubeLevels[cube / 36]) << 16 | static_cast<uint32_t>(CubeLevels[cube / 6 % 6]) << 8 |
         static_cast<uint32_t>(CubeLevels[cube % 6]);
}

// Appends the SGR parameters of a palette or direct colour: 38 or 48
// (base), then 5;N or 2;R;G;B.
void AppendColourParameters(std::string& out, int base, int colour) {
  char digits[8];
  const auto append = [&](int value) {
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
  };
  append(base);
  if (colour & DirectFlag) {
    out += ";2;";
    append(colour >> 16 & 0xFF);
    out += ';';
    append(colour >> 8 & 0xFF);
    out += ';';
    append(colour & 0xFF);
  } else {
    out += ";5;";
    append(colour);
  }
}

// White on black: what lies outside the screen and the too-small message.
constexpr Cell PlainCell{' ', 7, 0};

// Terminfo's delays ("$<5>") are for terminals on slow lines; the bytes
// are sent without them.
std::string WithoutDelays(std::string text) {
  for (std::size_t at = text.find("$<"); at != std::string::npos; at = text.find("$<", at)) {
    const std::size_t end = text.find('>', at);
    if (end == std::string::npos) break;
    text.erase(at, end - at + 1);
  }
  return text;
}

// A parameterised capability filled in; "" where the terminal lacks it.
std::string Filled(const std::string& capability, int first, int second = 0) {
  if (capability.empty()) return "";
  const char* filled = tiparm(capability.c_str(), first, second);
  return filled == nullptr ? "" : filled;
}

std::size_t Utf8Length(char32_t code) { return code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4; }

// The shortest of the candidates that exist.
void KeepShorter(std::optional<std::string>& best, std::optional<std::string> candidate) {
  if (candidate && (!best || candidate->size() < best->size())) best = std::move(candidate);
}

// The pen of DOS colours fg (16 and over blinking) on bg.
TerminalPen PenFor(TerminalColours colours, int fg, int bg) {
  const bool blink = (fg & 16) != 0;
  fg &= 15;
  bg &= 7;
  switch (colours) {
    case TerminalColours::Direct:
      return TerminalPen{DirectFlag | static_cast<int>(DosRgb[fg]), DirectFlag | static_cast<int>(DosRgb[bg]), false,
                         blink, false};
    case TerminalColours::Palette256:
      return TerminalPen{NearestPaletteEntry(fg), NearestPaletteEntry(bg), false, blink, false};
    case TerminalColours::Sixteen:
      return TerminalPen{DosToAnsi[fg & 7] + (fg >= 8 ? 8 : 0), DosToAnsi[bg], false, blink, false};
    case TerminalColours::Eight:
      return TerminalPen{DosToAnsi[fg & 7], DosToAnsi[bg], fg >= 8, blink, false};
    case TerminalColours::Mono:
      break;
  }
  return TerminalPen{-1, -1, fg >= 8, blink, bg != 0};
}

bool IsSet(const char* variable) { return variable != nullptr; }

}  // namespace

uint32_t DosColourRgb(int colour) { return DosRgb[colour & 15]; }

int NearestPaletteEntry(int colour) {
  // Nearness is the sum of the squared differences of red, green and blue:
  // the DOS levels 0, 85, 170, 255 lie at most 10 from the cube's or the
  // grey ramp's levels, so a weighting by the eye's sensitivity would pick
  // the same entries. The greys land on the ramp (85 is 88, 170 is 168),
  // the colours in the cube (170 is 175, 85 is 95). The first of equals
  // is taken.
  const uint32_t want = DosColourRgb(colour);
  int best = 16;
  long bestDistance = -1;
  for (int entry = 16; entry < 256; ++entry) {
    const uint32_t have = PaletteRgb(entry);
    long distance = 0;
    for (int shift : {16, 8, 0}) {
      const long difference = static_cast<long>(want >> shift & 0xFF) - static_cast<long>(have >> shift & 0xFF);
      distance += difference * difference;
    }
    if (bestDistance < 0 || distance < bestDistance) {
      best = entry;
      bestDistance = distance;
    }
  }
  return best;
}

TerminalColours ChooseColours(const ColourSources& sources) {
  if (IsSet(sources.NoColor) && sources.NoColor[0] != '\0') return TerminalColours::Mono;
  if (sources.Colours < 8) return TerminalColours::Mono;
  const bool themeColours = IsSet(sources.QuillpadColors) && std::strcmp(sources.QuillpadColors, "terminal") == 0;
  if (!themeColours) {
    const bool colorTermDirect = IsSet(sources.ColorTerm) && (std::strcmp(sources.ColorTerm, "truecolor") == 0 ||
                                                              std::strcmp(sources.ColorTerm, "24bit") == 0);
    if (colorTermDirect || sources.DirectColour) return TerminalColours::Direct;
    if (sources.Colours >= 256) return TerminalColours::Palette256;
  }
  return sources.Colours >= 16 ? TerminalColours::Sixteen : TerminalColours::Eight;
}

std::string TerminfoString(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return "";
  return WithoutDelays(value);
}

TerminalCapabilities CapabilitiesOfTerminal() {
  TerminalCapabilities caps;
  caps.AutoMargins = tigetflag("am") > 0;
  caps.WrapGlitch = tigetflag("xenl") > 0;
  caps.BackColourErase = tigetflag("bce") > 0;
  caps.CursorAddress = TerminfoString("cup");
  caps.RowAddress = TerminfoString("vpa");
  caps.ColumnAddress = TerminfoString("hpa");
  caps.Left = TerminfoString("cub1");
  caps.LeftBy = TerminfoString("cub");
  caps.RightBy = TerminfoString("cuf");
  caps.UpBy = TerminfoString("cuu");
  caps.DownBy = TerminfoString("cud");
  caps.Return = TerminfoString("cr");
  caps.ClearScreen = TerminfoString("clear");
  caps.PlainAttributes = TerminfoString("sgr0");
  caps.Foreground = TerminfoString("setaf");
  caps.Background = TerminfoString("setab");
  caps.Bold = TerminfoString("bold");
  caps.Blink = TerminfoString("blink");
  caps.Reverse = TerminfoString("rev");
  caps.MarginsOff = TerminfoString("rmam");
  caps.MarginsOn = TerminfoString("smam");
  caps.Colours = ChooseColours(ColourSourcesOfTerminal());
  return caps;
}

ColourSources ColourSourcesOfTerminal() {
  ColourSources sources;
  if (!TerminfoString("setaf").empty() && !TerminfoString("setab").empty()) {
    sources.Colours = std::max(tigetnum("colors"), 0);
  }
  // RGB is a flag in most entries (a number or string in a few); Tc is
  // tmux's flag for the same.
  sources.DirectColour = tigetflag("RGB") > 0 || tigetflag("Tc") > 0 || tigetnum("RGB") > 0;
  return sources;
}

TerminalWriter::TerminalWriter(TerminalCapabilities capabilities) : caps_(std::move(capabilities)) {
  for (int fg = 0; fg < 32; ++fg) {
    // Drawn blinking shows a blinking cell with the pen of the plain one.
    const int drawnFg = caps_.BlinkByRedraw ? fg & 15 : fg;
    for (int bg = 0; bg < 8; ++bg) pens_[fg * 8 + bg] = PenFor(caps_.Colours, drawnFg, bg);
  }
  for (int code = 0; code < 256; ++code) {
    const char32_t glyph = Cp437ToUnicode(static_cast<unsigned char>(code));
    const auto fallback = caps_.GlyphFallbacks.find(glyph);
    glyphs_[code] = fallback == caps_.GlyphFallbacks.end() ? glyph : fallback->second;
  }
}

void TerminalWriter::SetCursorCell(bool visible, int row, int column) {
  cursorCellVisible_ = visible;
  cursorCellRow_ = row;
  cursorCellColumn_ = column;
}

void TerminalWriter::SetBlinkPhase(bool shown) {
  if (shown == blinkShown_) return;
  blinkShown_ = shown;
  blinkChanged_ |= blinkRows_;
}

Cell TerminalWriter::Drawn(const Cell& cell) const {
  if (!caps_.BlinkByRedraw || (cell.fg & 16) == 0) return cell;
  const auto fg = static_cast<uint8_t>(cell.fg & 15);
  return blinkShown_ ? Cell{cell.ch, fg, cell.bg} : Cell{' ', fg, cell.bg};
}

const std::string& TerminalWriter::Fill(Parameterised which, int first, int second) const {
  // Filled in once for each value: the moves are weighed by their length
  // several times for every change.
  const uint32_t key = static_cast<uint32_t>(which) << 24 | static_cast<uint32_t>(first & 0xFFF) << 12 |
                       static_cast<uint32_t>(second & 0xFFF);
  const auto found = filled_.find(key);
  if (found != filled_.end()) return found->second;
  const std::string* capability = nullptr;
  switch (which) {
    case Parameterised::CursorAddress: capability = &caps_.CursorAddress; break;
    case Parameterised::RowAddress: capability = &caps_.RowAddress; break;
    case Parameterised::ColumnAddress: capability = &caps_.ColumnAddress; break;
    case Parameterised::LeftBy: capability = &caps_.LeftBy; break;
    case Parameterised::RightBy: capability = &caps_.RightBy; break;
    case Parameterised::UpBy: capability = &caps_.UpBy; break;
    case Parameterised::DownBy: capability = &caps_.DownBy; break;
    case Parameterised::Foreground: capability = &caps_.Foreground; break;
    case Parameterised::Background: capability = &caps_.Background; break;
  }
  return filled_.emplace(key, Filled(*capability, first, second)).first->second;
}

void TerminalWriter::Forget() {
  screenKnown_ = false;
  cursorKnown_ = false;
  penKnown_ = false;
}

bool TerminalWriter::Shows(int row, int column, const Cell& cell) const {
  const Sent& sent = sent_[row][column];
  if (!sent.known) return false;
  const TerminalPen& was = PenOf(sent.cell);
  const TerminalPen& now = PenOf(cell);
  if (AtCursor(row, column)) return sent.exact && glyphs_[sent.cell.ch] == glyphs_[cell.ch] && was == now;
  if (IsBlank(sent.cell) && IsBlank(cell)) {
    // A blank shows its background; without colours, reverse video (with
    // bold, which may brighten it) stands for the background. Blinking
    // counts too: the Linux console shows it as a brighter background.
    if (was.Blink != now.Blink) return false;
    if (caps_.Colours == TerminalColours::Mono) return was.Reverse == now.Reverse && was.Bold == now.Bold;
    return was.Bg == now.Bg;
  }
  return glyphs_[sent.cell.ch] == glyphs_[cell.ch] && was == now;
}

bool TerminalWriter::PenFits(const Cell& cell, bool exact) const {
  if (!penKnown_) return false;
  const TerminalPen& want = PenOf(cell);
  if (!IsBlank(cell) || exact) return pen_ == want;
  if (pen_.Blink != want.Blink) return false;
  if (caps_.Colours == TerminalColours::Mono) return pen_.Reverse == want.Reverse && pen_.Bold == want.Bold;
  return pen_.Bg == want.Bg && pen_.Reverse == want.Reverse;
}

void TerminalWriter::ChangePen(std::string& out, const Cell& cell, bool exact) {
  if (PenFits(cell, exact)) return;
  const TerminalPen& want = PenOf(cell);
  const bool blank = IsBlank(cell) && !exact;
  // On a blank only the background and blinking (and, without colours,
  // reverse and bold) can be seen; whatever else the pen holds may stay.
  const bool foregroundShows = !blank;
  const bool boldShows = !blank || caps_.Colours == TerminalColours::Mono;
  const bool blinkShows = true;
  // An attribute is switched off only by going back to plain.
  if (!penKnown_ || (pen_.Bold && !want.Bold && boldShows) || (pen_.Blink && !want.Blink && blinkShows) ||
      (pen_.Reverse && !want.Reverse)) {
    out += caps_.PlainAttributes;
    pen_ = TerminalPen{};
    penKnown_ = true;
  }
  if (want.Bold && !pen_.Bold && boldShows && !caps_.Bold.empty()) {
    out += caps_.Bold;
    pen_.Bold = true;
  }
  if (want.Blink && !pen_.Blink && blinkShows && !caps_.Blink.empty()) {
    out += caps_.Blink;
    pen_.Blink = true;
  }
  if (want.Reverse && !pen_.Reverse && !caps_.Reverse.empty()) {
    out += caps_.Reverse;
    pen_.Reverse = true;
  }
  if (caps_.Colours == TerminalColours::Palette256 || caps_.Colours == TerminalColours::Direct) {
    ChangeColoursAtOnce(out, want, foregroundShows);
    return;
  }
  if (foregroundShows && want.Fg >= 0 && pen_.Fg != want.Fg) {
    out += Fill(Parameterised::Foreground, want.Fg);
    pen_.Fg = want.Fg;
  }
  if (want.Bg >= 0 && pen_.Bg != want.Bg) {
    out += Fill(Parameterised::Background, want.Bg);
    pen_.Bg = want.Bg;
  }
}

void TerminalWriter::ChangeColoursAtOnce(std::string& out, const TerminalPen& want, bool foregroundShows) {
  const bool foreground = foregroundShows && want.Fg >= 0 && pen_.Fg != want.Fg;
  const bool background = want.Bg >= 0 && pen_.Bg != want.Bg;
  if (!foreground && !background) return;
  out += "\x1b[";
  if (foreground) {
    AppendColourParameters(out, 38, want.Fg);
    pen_.Fg = want.Fg;
  }
  if (background) {
    if (foreground) out += ';';
    AppendColourParameters(out, 48, want.Bg);
    pen_.Bg = want.Bg;
  }
  out += 'm';
}

void TerminalWriter::Put(std::string& out, int row, int column, const Cell& cell) {
  AppendUtf8(out, glyphs_[cell.ch]);
  sent_[row][column] = Sent{cell, true, penKnown_ && pen_ == PenOf(cell)};
  cursorRow_ = row;
  cursorColumn_ = column + 1;
  // After the last column the terminal wraps, or waits to wrap at the next
  // character: where its cursor stands is not known for sure.
  cursorKnown_ = column + 1 < terminalColumns_;
}

std::string TerminalWriter::Horizontal(int from, int to) const {
  if (from == to) return "";
  std::optional<std::string> best;
  if (!caps_.ColumnAddress.empty()) KeepShorter(best, Fill(Parameterised::ColumnAddress, to));
  if (to < from) {
    const int count = from - to;
    if (!caps_.Left.empty() && count <= 8) {
      std::string lefts;
      for (int i = 0; i < count; ++i) lefts += caps_.Left;
      KeepShorter(best, std::move(lefts));
    }
    if (!caps_.LeftBy.empty()) KeepShorter(best, Fill(Parameterised::LeftBy, count));
  } else if (!caps_.RightBy.empty()) {
    KeepShorter(best, Fill(Parameterised::RightBy, to - from));
  }
  if (!caps_.Return.empty()) {
    if (to == 0) {
      KeepShorter(best, caps_.Return);
    } else if (!caps_.RightBy.empty()) {
      KeepShorter(best, caps_.Return + Fill(Parameterised::RightBy, to));
    }
  }
  return best ? *best : Fill(Parameterised::CursorAddress, cursorRow_, to);
}

std::string TerminalWriter::Move(int row, int column) const {
  std::optional<std::string> best;
  if (!caps_.CursorAddress.empty()) best = Fill(Parameterised::CursorAddress, row, column);
  if (!cursorKnown_) return best ? *best : "";
  if (row == cursorRow_) {
    KeepShorter(best, Horizontal(cursorColumn_, column));
    return *best;
  }
  std::optional<std::string> vertical;
  if (!caps_.RowAddress.empty()) KeepShorter(vertical, Fill(Parameterised::RowAddress, row));
  if (row > cursorRow_ && !caps_.DownBy.empty()) KeepShorter(vertical, Fill(Parameterised::DownBy, row - cursorRow_));
  if (row < cursorRow_ && !caps_.UpBy.empty()) KeepShorter(vertical, Fill(Parameterised::UpBy, cursorRow_ - row));
  if (vertical) {
    // Vertical moves keep the column; the horizontal part follows.
    KeepShorter(best, *vertical + Horizontal(cursorColumn_, column));
    if (!caps_.Return.empty() && cursorColumn_ != column) {
      KeepShorter(best, caps_.Return + *vertical + Horizontal(0, column));
    }
  }
  return best ? *best : "";
}

std::string TerminalWriter::ClearAll(int terminalRows, int terminalColumns) {
  std::string out = caps_.PlainAttributes;
  pen_ = TerminalPen{};
  penKnown_ = true;
  ChangePen(out, Cell{'x', PlainCell.fg, PlainCell.bg}, false);
  out += caps_.ClearScreen;
  cursorRow_ = 0;
  cursorColumn_ = 0;
  cursorKnown_ = !caps_.ClearScreen.empty();
  // A clear that takes the background leaves blanks in white on black;
  // elsewhere the terminal's own background, which the screen overwrites.
  const bool plainBlanks = caps_.BackColourErase || caps_.Colours == TerminalColours::Mono;
  for (auto& row : sent_) row.fill(Sent{PlainCell, plainBlanks && !caps_.ClearScreen.empty(), false});
  if (!plainBlanks && (terminalRows > ScreenRows || terminalColumns > ScreenColumns)) {
    // What lies outside the screen is written over with blanks.
    for (int row = 0; row < terminalRows; ++row) {
      const int from = row < ScreenRows ? ScreenColumns : 0;
      int to = terminalColumns;
      // The terminal's last cell scrolls it where writing there wraps.
      if (row == terminalRows - 1 && caps_.AutoMargins && !caps_.WrapGlitch) --to;
      if (from >= to) continue;
      out += Move(row, from);
      out.append(static_cast<std::size_t>(to - from), ' ');
      cursorRow_ = row;
      cursorColumn_ = to;
      cursorKnown_ = to < terminalColumns;
    }
  }
  return out;
}

std::string TerminalWriter::Update(const ScreenBuffer& screen, uint32_t dirtyRows, int terminalRows,
                                   int terminalColumns) {
  terminalRows_ = terminalRows;
  terminalColumns_ = terminalColumns;
  std::string out;
  // A full repaint of the main screen is about 4 KB.
  out.reserve(screenKnown_ ? 256 : 8192);
  if (!screenKnown_) {
    out += ClearAll(terminalRows, terminalColumns);
    screenKnown_ = true;
    dirtyRows = ~0u;
  }
  // The cell under the cursor may have been sent as any blank of its
  // background; the blinking cells change with the phase.
  if (cursorCellVisible_ && cursorCellRow_ < ScreenRows) dirtyRows |= 1u << cursorCellRow_;
  dirtyRows |= blinkChanged_;
  blinkChanged_ = 0;
  for (int row = 0; row < ScreenRows; ++row) {
    if (!(dirtyRows & (1u << row))) continue;
    bool rowBlinks = false;
    for (int column = 0; column < ScreenColumns; ++column) {
      const Cell& screenCell = screen.At(row + 1, column + 1);
      // Only a blinking glyph changes with the phase; a blinking blank
      // looks the same in both.
      if ((screenCell.fg & 16) != 0 && glyphs_[screenCell.ch] != U' ') rowBlinks = true;
      const Cell cell = Drawn(screenCell);
      Sent& sent = sent_[row][column];
      const bool atCursor = AtCursor(row, column);
      if (sent.known && sent.cell == cell && (sent.exact || !atCursor)) continue;
      if (Shows(row, column, cell)) {
        // It looks the same: kept as the cell it stands for, so that the
        // next comparison is the quick one.
        sent.exact = sent.exact && PenOf(sent.cell) == PenOf(cell);
        sent.cell = cell;
        continue;
      }
      const bool lastCell = row == terminalRows - 1 && column == terminalColumns - 1;
      if (lastCell && caps_.AutoMargins && !caps_.WrapGlitch && caps_.MarginsOff.empty()) {
        // Writing the terminal's last cell would scroll it, and it can not
        // be told not to: that one cell stays as it is.
        sent_[row][column] = Sent{cell, true, false};
        continue;
      }
      // Moving on by writing again what the cells in between already show
      // is taken where it is shorter than a cursor move.
      const bool there = cursorKnown_ && row == cursorRow_ && column == cursorColumn_;
      std::string move = there ? std::string() : Move(row, column);
      if (cursorKnown_ && row == cursorRow_ && column > cursorColumn_) {
        std::size_t length = 0;
        bool fits = true;
        for (int between = cursorColumn_; between < column && fits; ++between) {
          const Cell shown = Drawn(screen.At(row + 1, between + 1));
          fits = PenFits(shown, AtCursor(row, between)) && sent_[row][between].known;
          length += Utf8Length(glyphs_[shown.ch]);
        }
        if (fits && length < move.size()) {
          for (int between = cursorColumn_; between < column; ++between) {
            Put(out, row, between, Drawn(screen.At(row + 1, between + 1)));
          }
          move.clear();
        }
      }
      out += move;
      ChangePen(out, cell, atCursor);
      if (lastCell && caps_.AutoMargins && !caps_.WrapGlitch) {
        out += caps_.MarginsOff;
        Put(out, row, column, cell);
        out += caps_.MarginsOn;
      } else {
        Put(out, row, column, cell);
      }
    }
    if (caps_.BlinkByRedraw) {
      blinkRows_ = rowBlinks ? blinkRows_ | 1u << row : blinkRows_ & ~(1u << row);
    }
  }
  return out;
}

std::string TerminalWriter::MoveCursor(int row, int column) {
  std::string out;
  if (!cursorKnown_ || cursorRow_ != row || cursorColumn_ != column) out = Move(row, column);
  cursorRow_ = row;
  cursorColumn_ = column;
  cursorKnown_ = true;
  return out;
}

std::string TerminalWriter::Message(const std::vector<std::string>& text, int terminalRows, int terminalColumns) {
  terminalRows_ = terminalRows;
  terminalColumns_ = terminalColumns;
  std::string out = ClearAll(terminalRows, terminalColumns);
  for (std::size_t row = 0; row < text.size() && static_cast<int>(row) < terminalRows; ++row) {
    out += Move(static_cast<int>(row), 0);
    std::string line = text[row].substr(0, static_cast<std::size_t>(terminalColumns));
    // The terminal's last cell scrolls it where writing there wraps.
    if (static_cast<int>(row) == terminalRows - 1 && caps_.AutoMargins && !caps_.WrapGlitch &&
        static_cast<int>(line.size()) >= terminalColumns) {
      line.pop_back();
    }
    out += line;
    cursorKnown_ = false;
  }
  screenKnown_ = false;
  cursorKnown_ = false;
  return out;
}

std::string TerminalWriter::PlainAttributes() {
  if (penKnown_ && pen_ == TerminalPen{}) return "";
  pen_ = TerminalPen{};
  penKnown_ = true;
  return caps_.PlainAttributes;
}

}  // namespace quillpad
