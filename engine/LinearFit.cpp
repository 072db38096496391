// The two-point linear fit dialogue, built from the dialogue steps on the
// tape. Two points with the same X make the slope a division by zero: the
// error line replaces the "Y = mX + b" label and the fit goes on with m = 0.
#include "engine/LinearFit.h"

#include "engine/Dialogue.h"
#include "engine/Entry.h"
#include "tape/TapeLines.h"
#include "tape/TapeWindow.h"

namespace quillpad {

namespace {

// The heading, the four questions and the two results; returns early when
// a question is cancelled.
void AskLinearFit(CalcState& state) {
  state.XRegister = 0;
  state.Accumulator = 0;
  AddLabelLine(state, "** Linear Fit");

  if (PromptStep(state, " 1st X data point")) return;
  const double x1 = TakeAnswer(state, AfterAnswer::Question);
  if (PromptStep(state, " 1st Y data point")) return;
  const double y1 = TakeAnswer(state, AfterAnswer::Question);
  if (PromptStep(state, " 2nd X data point")) return;
  const double x2 = TakeAnswer(state, AfterAnswer::Question);
  if (PromptStep(state, " 2nd Y data point")) return;
  const double y2 = TakeAnswer(state, AfterAnswer::Calculation);

  AddBlankLine(state);
  AddLabelLine(state, "       Y = mX + b");

  // The slope line leaves the Accumulator (0) alone, so the display line
  // still shows 0 until the intercept is written.
  const double slope = FormulaValue(state, [&] {
    const double rise = CheckedResult(y2 - y1);
    const double run = CheckedResult(x2 - x1);
    return Quotient(rise, run);
  });
  state.XRegister = RoundToEightPlaces(slope);
  state.Operand = 0;
  AddResultLine(state, "  m");

  state.Operand = state.XRegister;
  WriteResult(state, FormulaValue(state, [&] { return y1 - CheckedResult(state.Operand * x1); }), "  b");
  state.Operand = 0;
  AddBlankLine(state);
}

}  // namespace

void LinearFit(CalcState& state) {
  StartDialogue(state);
  AskLinearFit(state);
  EndDialogue(state);
}

}  // namespace quillpad
