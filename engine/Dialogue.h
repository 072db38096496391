// The question-and-answer steps on the tape that the loan calculations and
// the linear fit are built from: the cancel bar, one question with its key
// rules, taking the answer, the result lines and the end of a dialogue.
#pragma once

#include <functional>
#include <string_view>

#include "state/CalcState.h"

namespace quillpad {

// What follows an accepted answer: another question (the display line then
// shows 0) or the calculation at once (the registers are left as they are).
enum class AfterAnswer { Question, Calculation };

// The command bar becomes the cancel bar, "<Esc> to cancel" in the command
// bar's colours.
void StartDialogue(CalcState& state);
// Adds the line label + " **" and redraws the tape window at its end.
void AddLabelLine(CalcState& state, std::string_view label);
// Asks one question: the label line, then digits, ".", Backspace and F4 edit
// the answer in the display line until Enter, with the idle timer off.
// Returns true when the question was cancelled (C or Esc before Enter, or
// the terminal went away); the typed answer is then dropped.
bool PromptStep(CalcState& state, std::string_view label);
// The answer of a question that was not cancelled: its value, with the
// entry line written and the idle timer on again. With nothing typed the
// answer is the value the display line shows (the current result).
double TakeAnswer(CalcState& state, AfterAnswer next);
// Rounds value to 8 places and makes it the current result (XRegister and
// Accumulator), ends any chain and writes its result line with suffix.
void WriteResult(CalcState& state, double value, std::string_view suffix);
// The result line for XRegister with suffix, without touching Accumulator:
// ends any chain, drops the pending operator, redraws.
void AddResultLine(CalcState& state, std::string_view suffix);
// Restores the command bar.
void EndDialogue(CalcState& state);

// The value of one formula, run as one step through the error handler; 0
// when it failed (the handler has shown what it shows for the failure).
double FormulaValue(CalcState& state, const std::function<double()>& formula);
// numerator / divisor inside a formula: a divisor of 0 is a division by zero.
double Quotient(double numerator, double divisor);
// base raised to the power exponent inside a formula: 0 to a negative power
// is a division by zero, a result beyond the double range an overflow.
double Power(double base, double exponent);

}  // namespace quillpad
