// Colour roles: what a thing on the screen is, and the one table that gives
// each role its DOS foreground (16 + n blinks) and background; with the
// helpers that draw a text in a role at a named place.
#pragma once

#include <string_view>

#include "terminal/Console.h"
#include "widgets/Layout.h"

namespace quillpad {

enum class ColourRole {
  // The calculator's main screen.
  CommandBar,
  StatusBar,
  StartUpStatusBar,
  // Drawing routines leave the display line's colours behind them: the
  // entry keys echo into it in the current colours.
  DisplayLine,
  TapeTextRow,
  TapeResultRow,
  TapeNegativeResultRow,
  TapeArrow,
  TapeGauge,
  Keypad,
  DigitKey,
  CommandKey,
  OperatorKey,
  RegisterBox,
  RegisterValue,
  MemoryValue,
  LegendBox,
  DecimalPanel,
  DecimalSample,
  // Dialogs and the field editor.
  DialogFrame,
  DialogText,
  BlinkingDialogText,
  FieldEditorField,
  // A field's value once the field editor has left it.
  LeftField,
  Banner,
  // Cells with nothing on them.
  ClosedBox,
  EmptyScreen,
  PlainText,
  SaverNotice,
  SaverPrompt,
  // The help viewer.
  HelpCommandBar,
  HelpIndexBackground,
  HelpIndexBox,
  HelpIndexShadow,
  HelpSelectedTopic,
  HelpPageBackground,
  HelpPageBox,
  HelpPageShadow,
  HelpPageTitle,
  HelpPageText,
};

struct Colours {
  int foreground;
  int background;
};

// The role's DOS foreground and background.
Colours ColoursOf(ColourRole role);

void SetColours(Console& console, ColourRole role);

// text from (row, column) in the current colours.
void Put(Console& console, int row, int column, std::string_view text);
void Put(Console& console, Layout::Point at, std::string_view text);
void Put(Console& console, const Layout::Region& region, std::string_view text);
// text from (row, column) in role's colours.
void Put(Console& console, ColourRole role, int row, int column, std::string_view text);
void Put(Console& console, ColourRole role, Layout::Point at, std::string_view text);
// text from the region's first cell in role's colours.
void Put(Console& console, ColourRole role, const Layout::Region& region, std::string_view text);

// Every cell of the region becomes a blank in role's colours.
void Blank(Console& console, ColourRole role, const Layout::Region& region);
// The same in the current colours.
void Blank(Console& console, const Layout::Region& region);

}  // namespace quillpad
