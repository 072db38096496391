// The colour table of the roles, and the helpers that write in them.
#include "widgets/Colours.h"

#include <array>
#include <string>

namespace quillpad {

namespace {

// DOS colours by number.
constexpr int Black = 0;
constexpr int Blue = 1;
constexpr int Green = 2;
constexpr int Cyan = 3;
constexpr int Red = 4;
constexpr int Magenta = 5;
constexpr int Brown = 6;
constexpr int Grey = 7;
constexpr int DarkGrey = 8;
constexpr int LightGreen = 10;
constexpr int LightCyan = 11;
constexpr int Yellow = 14;
constexpr int White = 15;
// Added to a foreground rather than used alone: Blinking + White is 16 + 15 = 31, and Blinking +
// Red is 16 + 4 = 20.
constexpr int Blinking = 16;

struct RoleColours {
  ColourRole role;
  Colours colours;
};

// One line per role, in the order of the enum.
constexpr RoleColours Table[] = {
    {ColourRole::CommandBar, {Blue, Grey}},
    {ColourRole::StatusBar, {White, Red}},
    {ColourRole::StartUpStatusBar, {White, Brown}},
    {ColourRole::DisplayLine, {Blue, Grey}},
    {ColourRole::TapeTextRow, {Blue, Grey}},
    {ColourRole::TapeResultRow, {Black, Grey}},
    {ColourRole::TapeNegativeResultRow, {Red, Grey}},
    {ColourRole::TapeArrow, {Grey, Black}},
    {ColourRole::TapeGauge, {Cyan, Black}},
    {ColourRole::Keypad, {Blue, Cyan}},
    {ColourRole::DigitKey, {Black, Cyan}},
    {ColourRole::CommandKey, {DarkGrey, Cyan}},
    {ColourRole::OperatorKey, {Red, Cyan}},
    {ColourRole::RegisterBox, {White, Blue}},
    {ColourRole::RegisterValue, {LightCyan, Blue}},
    {ColourRole::MemoryValue, {Black, Grey}},
    {ColourRole::LegendBox, {Grey, Blue}},
    {ColourRole::DecimalPanel, {Grey, Blue}},
    {ColourRole::DecimalSample, {Black, Grey}},
    {ColourRole::DialogFrame, {White, Red}},
    {ColourRole::DialogText, {White, Red}},
    {ColourRole::BlinkingDialogText, {Blinking + White, Red}},
    {ColourRole::FieldEditorField, {White, Magenta}},
    {ColourRole::LeftField, {LightCyan, Blue}},
    {ColourRole::Banner, {White, Red}},
    {ColourRole::ClosedBox, {Black, Black}},
    {ColourRole::EmptyScreen, {Blue, Black}},
    {ColourRole::PlainText, {Grey, Black}},
    {ColourRole::SaverNotice, {Blue, Black}},
    {ColourRole::SaverPrompt, {Blinking + Red, Black}},
    {ColourRole::HelpCommandBar, {Blue, Grey}},
    {ColourRole::HelpIndexBackground, {Yellow, Black}},
    {ColourRole::HelpIndexBox, {Red, Green}},
    {ColourRole::HelpIndexShadow, {Black, Green}},
    {ColourRole::HelpSelectedTopic, {LightGreen, Black}},
    {ColourRole::HelpPageBackground, {LightCyan, Black}},
    {ColourRole::HelpPageBox, {Red, Cyan}},
    {ColourRole::HelpPageShadow, {Blue, Cyan}},
    {ColourRole::HelpPageTitle, {Black, Cyan}},
    {ColourRole::HelpPageText, {Blue, Cyan}},
};

// Runs at compile time for the assertion below. ColoursOf uses a role's enum value as its index
// into Table, so a line out of place would silently give roles each other's colours.
constexpr bool InEnumOrder() {
  for (std::size_t i = 0; i < std::size(Table); ++i) {
    if (static_cast<std::size_t>(Table[i].role) != i) return false;
  }
  // The loop can't notice roles left out at the end of the table, so the last enumerator is
  // compared with the size: HelpPageText is 39, and 39 + 1 matches the 40 lines. A role added
  // after HelpPageText must be named here in its place, or its missing line would go unnoticed.
  return static_cast<std::size_t>(ColourRole::HelpPageText) + 1 == std::size(Table);
}
static_assert(InEnumOrder(), "the colour table has one line per role, in the order of the enum");

}  // namespace

// The index has no bounds check, so role must be one of the enumerators.
Colours ColoursOf(ColourRole role) { return Table[static_cast<std::size_t>(role)].colours; }

// The colours stay current after the call, and later writes that name no role use them.
void SetColours(Console& console, ColourRole role) {
  const Colours colours = ColoursOf(role);
  console.SetColours(colours.foreground, colours.background);
}

void Put(Console& console, int row, int column, std::string_view text) {
  console.MoveCursor(row, column);
  console.WriteText(text);
}

void Put(Console& console, Layout::Point at, std::string_view text) { Put(console, at.row, at.column, text); }

// Only the region's first cell matters here: the text is neither cut to its width nor wrapped into
// its height.
void Put(Console& console, const Layout::Region& region, std::string_view text) {
  Put(console, region.row, region.column, text);
}

// The colours must be set before the write, which takes whatever is current. They are not restored
// afterwards.
void Put(Console& console, ColourRole role, int row, int column, std::string_view text) {
  SetColours(console, role);
  Put(console, row, column, text);
}

void Put(Console& console, ColourRole role, Layout::Point at, std::string_view text) {
  Put(console, role, at.row, at.column, text);
}

void Put(Console& console, ColourRole role, const Layout::Region& region, std::string_view text) {
  Put(console, role, region.row, region.column, text);
}

// Writes one string of blanks on each row from region.row to LastRow(). Layout::MemoryBox, {8, 55,
// 26, 3}, gets 26 blanks from column 55 on rows 8, 9 and 10. A height of 0 writes nothing; the
// width must not be negative, since the cast would turn it into a huge count.
void Blank(Console& console, const Layout::Region& region) {
  const std::string blanks(static_cast<std::size_t>(region.width), ' ');
  for (int row = region.row; row <= region.LastRow(); ++row) Put(console, row, region.column, blanks);
}

// The role's colours remain current, so a text put in the region next needs no role of its own;
// the field editor's Redraw relies on this.
void Blank(Console& console, ColourRole role, const Layout::Region& region) {
  SetColours(console, role);
  Blank(console, region);
}

}  // namespace quillpad
