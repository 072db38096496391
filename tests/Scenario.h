// A calculator scenario for tests: the main screen on a VirtualConsole with
// the error handler installed; keys in the key-table notation go through the
// real key dispatcher, and the tape and the display line come back as text.
#pragma once

#include <algorithm>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "screen/MainScreen.h"
#include "calculator/ErrorHandler.h"
#include "calculator/KeyTable.h"
#include "state/CalcState.h"
#include "tests/support/VirtualConsole.h"
#include "widgets/Layout.h"

namespace quillpad::scenario {

// The text of a region's cells, its rows one after another.
inline std::string RegionText(const VirtualConsole& vc, const Layout::Region& region) {
  std::string text;
  for (int row = region.row; row <= region.LastRow(); ++row) {
    text += vc.RowText(row).substr(static_cast<std::size_t>(region.column - 1), static_cast<std::size_t>(region.width));
  }
  return text;
}

// The text of one row of a region (0 for its first).
inline std::string RegionRow(const VirtualConsole& vc, const Layout::Region& region, int row) {
  return RegionText(vc, region.Rows(region.row + row, region.row + row));
}

// The whole screen row that a region's row (0 for its first) stands on.
inline std::string ScreenRow(const VirtualConsole& vc, const Layout::Region& region, int row = 0) {
  return RegionText(vc, Layout::Screen.Rows(region.row + row, region.row + row));
}

// The text of width cells from a point.
inline std::string TextAt(const VirtualConsole& vc, Layout::Point at, std::size_t width) {
  return RegionText(vc, {at.row, at.column, static_cast<int>(width)});
}

// The first width cells of a region's first row.
inline std::string RegionStart(const VirtualConsole& vc, const Layout::Region& region, std::size_t width) {
  return RegionText(vc, {region.row, region.column, static_cast<int>(width)});
}

// The cell at a point.
inline const Cell& CellAt(const VirtualConsole& vc, Layout::Point at) { return vc.At(at.row, at.column); }

// A cell of a region, its row and column counted from 0 in the region.
inline const Cell& CellIn(const VirtualConsole& vc, const Layout::Region& region, int row = 0, int column = 0) {
  return vc.At(region.row + row, region.column + column);
}

// A tape or screen text as the tests write it: the symbols 246, 251, 252 and
// 253 as ÷ √ ⁿ ², and "|" after a text that ends in blanks.
inline std::string Shown(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (static_cast<unsigned char>(c)) {
      case 246: out += "÷"; break;
      case 251: out += "√"; break;
      case 252: out += "ⁿ"; break;
      case 253: out += "²"; break;
      default: out += c;
    }
  }
  if (!text.empty() && text.back() == ' ') out += '|';
  return out;
}

// The blank line that follows every result, as Shown writes it.
inline const std::string BlankLine = std::string(20, ' ') + "|";

using Lines = std::vector<std::string>;

// The last n lines of a tape (all of it when shorter).
inline Lines Tail(const Lines& tape, std::size_t n) {
  return Lines(tape.end() - static_cast<std::ptrdiff_t>(std::min(n, tape.size())), tape.end());
}

struct Scenario {
  Scenario() {
    InstallErrorHandler(s);
    DrawMainScreen(s);
  }

  // Types script (VirtualConsole::Type notation, "5 + 3 Enter") key by key
  // through the key dispatcher; returns the whole tape.
  std::vector<std::string> Keys(std::string_view script) {
    vc.Type(script);
    while (vc.PendingKeys() > 0) DispatchKey(s, vc.PollKey());
    return Tape();
  }

  // Tape lines 1..LineCount, as Shown writes them.
  std::vector<std::string> Tape() const {
    std::vector<std::string> lines;
    for (int i = 1; i <= s.Tape.LineCount; ++i) lines.push_back(Shown(s.Tape.Lines[i]));
    return lines;
  }

  // The display line's value and pending operator.
  std::string Display() const { return Shown(RegionText(vc, Layout::DisplayEntry)); }

  VirtualConsole vc;
  CalcState s{vc, vc.Services()};
};

}  // namespace quillpad::scenario
