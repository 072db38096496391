// The decimal display selector: Left and Right choose 0 to 6 places, which
// select the sample in the decimal panel and the DisplayMask of every number
// the display line, the tape window and the printed tape show.
#include "screen/DecimalSelector.h"

#include <algorithm>

#include "tape/TapeWindow.h"
#include "widgets/Colours.h"
#include "widgets/Layout.h"

namespace quillpad {

namespace {

constexpr int MostPlaces = 6;

struct PlacesForm {
  const char* sample;
  const char* mask;
};

// A point and the zeros right-aligned in 7 characters, and the 17-character
// mask with 16 - places digits before the point.
constexpr PlacesForm PlacesForms[MostPlaces + 1] = {
    {"      .", "#################"}, {"     .0", "###############.#"},
    {"    .00", "##############.##"}, {"   .000", "#############.###"},
    {"  .0000", "############.####"}, {" .00000", "###########.#####"},
    {".000000", "##########.######"},
};

}  // namespace

void SetDecimalPlaces(CalcState& state, int places) {
  places = std::clamp(places, 0, MostPlaces);
  state.DecimalPlaces = static_cast<int16_t>(places);
  state.DecimalSample = PlacesForms[places].sample;
  state.DisplayMask = PlacesForms[places].mask;
}

void MoreDecimalPlaces(CalcState& state) {
  if (state.DecimalPlaces >= MostPlaces) return;
  ++state.DecimalPlaces;
  ShowDecimalSample(state);
}

void FewerDecimalPlaces(CalcState& state) {
  if (state.DecimalPlaces <= 0) return;
  --state.DecimalPlaces;
  ShowDecimalSample(state);
}

void ShowDecimalSample(CalcState& state) {
  SetDecimalPlaces(state, state.DecimalPlaces);
  Console& console = state.console;
  Put(console, ColourRole::DecimalSample, Layout::DecimalSample, state.DecimalSample);
  SetColours(console, ColourRole::DisplayLine);
  RedrawTape(state, state.Tape.TapeViewLine);
}

}  // namespace quillpad
