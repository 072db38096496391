// The scientific function keys: square root, sine, cosine and tangent in
// degrees, common and natural logarithm.
#pragma once

#include "state/CalcState.h"

namespace quillpad {

void SquareRootKey(CalcState& state);  // F5
void SineKey(CalcState& state);        // F6
void CosineKey(CalcState& state);      // F7
void TangentKey(CalcState& state);     // F8
void CommonLogKey(CalcState& state);   // F9
void NaturalLogKey(CalcState& state);  // F10

// Sets QuadrantNumber and maps an angle of 0..360 degrees in XRegister
// onto 0..90; ends the chain with "  =" pending.
void ReduceAngle(CalcState& state);
// Records XRegister as the result: result line, redraw, blank line.
void RecordResult(CalcState& state);

}  // namespace quillpad
