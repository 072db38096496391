// The one picture of the 80 x 25 screen: every region that the calculator,
// its dialogs and the help viewer draw in, with its row, columns, width and
// height, named once. Rows and columns count from 1.
#pragma once

namespace quillpad::Layout {

// A rectangle of cells: its top row, its left column, its width and height.
struct Region {
  int row;
  int column;
  int width;
  int height = 1;

  constexpr int LastRow() const { return row + height - 1; }
  constexpr int LastColumn() const { return column + width - 1; }
  // The same columns over other rows.
  constexpr Region Rows(int firstRow, int lastRow) const { return {firstRow, column, width, lastRow - firstRow + 1}; }
};

// One cell: where a text starts.
struct Point {
  int row;
  int column;
};

inline constexpr Region Screen{1, 1, 80, 25};
// Where a hidden cursor is parked.
inline constexpr Point Home{1, 1};

// --- The calculator's main screen ---

// Row 1: what the keys of the current mode do.
inline constexpr Region CommandBar{1, 1, 80};
inline constexpr Point CommandBarText{1, 2};
inline constexpr Point CommandBarQuit{1, 68};

// Row 25: the title between the date and the time.
inline constexpr Region StatusBar{25, 1, 80};
inline constexpr Point Title{25, 34};
inline constexpr Point BannerDate{25, 2};
inline constexpr Point BannerTime{25, 68};

// The constant box, rows 3-10; register n's value field stands on row
// ConstantFields.row + n - 1.
inline constexpr Region ConstantBox{3, 1, 25, 8};
inline constexpr Region ConstantFields{4, 13, 12, 6};
// The gap between the constant box and the M box that a constant wider
// than its field spills into while it is edited.
inline constexpr Region ConstantSpill{4, 25, 29, 6};

// The M box, rows 8-10, and its value on row 9.
inline constexpr Region MemoryBox{8, 55, 26, 3};
inline constexpr Region MemoryValue{9, 61, 17};
// The wall after the value: two blanks and the box's right edge.
inline constexpr Point MemoryBoxEnd{9, 78};

// The decimal panel, rows 3-6, and its sample number on row 4.
inline constexpr Region DecimalPanel{3, 55, 26, 4};
inline constexpr Point DecimalSample{4, 65};
// The right arrow after the sample.
inline constexpr Point DecimalArrow{4, 72};
// The panel's two arrows with their shafts: the left one before the sample
// (one more place), the right one after it (one fewer).
inline constexpr Region DecimalMorePlaces{4, 61, 3};
inline constexpr Region DecimalFewerPlaces{4, DecimalArrow.column + 1, 3};

// The function-key legends, rows 12-23.
inline constexpr Region LeftLegend{12, 1, 25, 12};
inline constexpr Region RightLegend{12, 55, 26, 12};

// The keypad picture, rows 3-23: its frame holds the tape window, the
// display line and the key grid.
inline constexpr Region Keypad{3, 27, 27, 21};
// The rows of the key grid's frame (every second row from 14 to 22) and
// the keys between them (rows 15, 17, 19, 21), each key 3 cells wide
// with its left edge every 4 columns from 31.
inline constexpr Region KeyGrid{14, 27, 27, 9};
inline constexpr Region Keys{15, 31, 19, 7};
inline constexpr int KeyRowStep = 2;
inline constexpr int KeyColumnStep = 4;

// The tape window, eight rows of 21 columns; the position gauge stands in
// the frame's columns beside it, on the six rows between its arrows.
inline constexpr Region TapeWindow{4, 30, 21, 8};
inline constexpr Region TapeGauge{5, 29, 1, 6};
inline constexpr int TapeGaugeRightColumn = 51;
// The frame row under the tape window, above the display line.
inline constexpr int TapeWindowRule = 12;

// The display line, row 13 under the tape window: a value of 17 columns
// that ends in column 46, then the pending operator's three columns.
inline constexpr Region DisplayLine{13, 30, 21};
inline constexpr Region DisplayValue{13, 30, 17};
inline constexpr Region PendingOperator{13, 47, 3};
// The value and its pending operator: what an entry in progress writes.
inline constexpr Region DisplayEntry{13, 30, 20};
inline constexpr int EntryEndColumn = DisplayValue.LastColumn();

// --- Dialog boxes on the lower part of the main screen ---

// The columns between the legends where the small boxes stand; closing one
// blanks its rows there, and the legends and keypad repaint the rest.
inline constexpr Region LowerBoxArea{17, 23, 34, 7};
inline constexpr Region PrinterBox{18, 23, 34, 6};
inline constexpr Region SaveFailureBox{18, 6, 70, 6};
inline constexpr Region DelayBox{17, 20, 40, 7};
inline constexpr Region DelayField{20, 45, 8};

// --- The screen saver ---

// The cells where the two-line notice may start.
inline constexpr Region SaverNoticeStart{1, 1, 49, 23};

// --- The help viewer ---

inline constexpr Region HelpCommandBar{1, 1, 80};
inline constexpr Point HelpCommandLeft{1, 2};
inline constexpr Point HelpIndexCommandRight{1, 45};
inline constexpr Point HelpPageCommandRight{1, 52};
inline constexpr Point HelpTitle{25, 38};
// Rows 2-24 behind the boxes.
inline constexpr Region HelpBackground{2, 1, 80, 23};
// The index box, a blank around its frame, and its shadow to the left
// and below.
inline constexpr Region HelpIndexBox{4, 10, 60, 17};
inline constexpr Region HelpIndexShadowSide{5, 8, 2, 17};
inline constexpr Region HelpIndexShadowBottom{21, 10, 58};
inline constexpr Point HelpIndexTitle{5, 30};
// The topic labels: thirteen rows in two columns, left of and right of
// the box's middle wall.
inline constexpr Region HelpIndexTopics{7, 12, 27, 13};
inline constexpr int HelpIndexSecondColumn = 40;
// A help page's box, a blank around its frame, and its shadow.
inline constexpr Region HelpPageBox{4, 8, 64, 19};
inline constexpr Region HelpPageShadowSide{5, 6, 2, 19};
inline constexpr Region HelpPageShadowBottom{23, 8, 62};
// A page's text lines, and the column its title is centred on.
inline constexpr Region HelpPageText{7, 11, 58, 15};
inline constexpr int HelpPageTitleCentre = 39;

}  // namespace quillpad::Layout
