// The keys the main screen shows and where they stand: the legend lines, the
// constant box's rows, the command bar's hint, the keypad's keys and the
// arrows of the decimal panel and the tape window. The screen is drawn from
// these texts, and a click is mapped through them to the key it shows.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/KeyCode.h"
#include "widgets/Colours.h"
#include "widgets/Layout.h"

namespace quillpad {

// The lines of the two function-key legends, without their padding.
const std::array<std::string, 10>& LeftLegendTexts();
const std::array<std::string, 10>& RightLegendTexts();

// The label of constant register n's row (1-6): "<Ctrl+F1> = ".
std::string ConstantLabel(int n);

// The command bar's two hints.
inline constexpr std::string_view ConstantEditorHint = "<Ctrl+F10> = to change constant registers";
inline constexpr std::string_view QuitHint = "<Esc> = Quit";

// One key of the keypad picture: its key row (0-3) and place in the row
// (0-4), its colours and text; shift moves the text right within the key
// (the division sign stands one cell in, after a blank of the frame's
// colours that an entry of its own draws).
struct PadKey {
  int row;
  int key;
  ColourRole role;
  const char* text;
  int shift = 0;
};
// The keypad's keys, row by row, in drawing order.
std::span<const PadKey> PadKeys();
// The first cell of place key (from 0) of key row keyRow (from 0).
Layout::Point PadKeyAt(int keyRow, int key);

// The key that a legend text names between its angle brackets ("<Shift+F5>
// = x²" names Shift+F5); empty when it names none.
KeyCode KeyOfLegend(std::string_view text);

// A place of the main screen that a click acts on, and the key it acts as.
struct ClickTarget {
  Layout::Region region;
  KeyCode key;
};
// Every such place: the command bar's constant-editor hint, the six
// constant rows, every legend line of both boxes, every keypad key (the
// key it shows), the decimal panel's arrows (Left for one more place,
// Right for one fewer) and the tape window's arrows (Up and Down, which
// scroll the tape one line). Esc's hint is none: Esc belongs to the main
// loop, not to the key table, and a stray click never ends the program.
const std::vector<ClickTarget>& ClickTargets();

// The key a mouse key on the main screen stands for: a press on a click
// target that target's key, the wheel Up and Down (the keys that scroll
// the tape); empty for a press anywhere else.
KeyCode KeyOfMouse(const MouseEvent& event);

}  // namespace quillpad
