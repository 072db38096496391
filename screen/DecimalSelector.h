// The decimal display selector: 0 to 6 places with Left and Right, the
// sample in the decimal panel and the DisplayMask that goes with it.
#pragma once

#include "state/CalcState.h"

namespace quillpad {

// Sets DecimalPlaces (0-6) with its DecimalSample and DisplayMask.
void SetDecimalPlaces(CalcState& state, int places);
// Left: one more place (up to 6), then ShowDecimalSample.
void MoreDecimalPlaces(CalcState& state);
// Right: one fewer place (down to 0), then ShowDecimalSample.
void FewerDecimalPlaces(CalcState& state);
// Takes sample and mask from DecimalPlaces, repaints the sample and the
// tape window at its scroll position.
void ShowDecimalSample(CalcState& state);

}  // namespace quillpad
