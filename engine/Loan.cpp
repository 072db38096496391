// The loan payment and loan balance dialogues, built from the dialogue steps
// on the tape; their formulas run through the error handler, so a division
// by zero writes the division error line and the dialogue goes on.
#include "engine/Loan.h"

#include "engine/Dialogue.h"
#include "numbers/NumberText.h"
#include "tape/TapeLines.h"
#include "tape/TapeWindow.h"

namespace quillpad {

namespace {

// The rate per period from an annual rate in percent.
double RatePerPeriod(double annualPercent) { return annualPercent / 1200.0; }

// A number of periods: the answer rounded half to even. A count beyond the
// 16-bit range is an overflow for the error handler and counts as 0.
int16_t PeriodCount(CalcState& state, double answer) {
  int16_t count = 0;
  RunStep(state, [&] { count = RoundToInteger16(answer); });
  return count;
}

// L / (1 - (1 + r)^-n) x r
double EqualPayment(double loan, double rate, int16_t periods) {
  const double divisor = CheckedResult(1.0 - Power(1.0 + rate, -static_cast<double>(periods)));
  return CheckedResult(Quotient(loan, divisor) * rate);
}

// One payment discounted over the given number of periods: P x (1 + r)^-periods.
double DiscountedPayment(double payment, double rate, int periods) {
  return CheckedResult(payment * Power(1.0 + rate, -static_cast<double>(periods)));
}

// Principal repaid by payments 1..k: the sum of P x (1 + r)^-(n - i + 1),
// in that order; no terms when k < 1.
double PrincipalRepaid(double payment, double rate, int periods, int period) {
  double sum = 0;
  for (int i = 1; i <= period; ++i)
    sum = CheckedResult(sum + DiscountedPayment(payment, rate, periods - i + 1));
  return sum;
}

// Present value of all n payments: the sum of P x (1 + r)^-i, in that order;
// no terms when n < 1.
double PresentValue(double payment, double rate, int periods) {
  double sum = 0;
  for (int i = 1; i <= periods; ++i) sum = CheckedResult(sum + DiscountedPayment(payment, rate, i));
  return sum;
}

// The questions and results of the loan payment; returns early when a
// question is cancelled.
void AskLoanPayment(CalcState& state) {
  if (PromptStep(state, "      Loan Amount")) return;
  const double loan = TakeAnswer(state, AfterAnswer::Question);
  if (PromptStep(state, "Annual Interest %")) return;
  const double rate = RatePerPeriod(TakeAnswer(state, AfterAnswer::Question));
  if (PromptStep(state, "Number of Periods")) return;
  const int16_t periods = PeriodCount(state, TakeAnswer(state, AfterAnswer::Calculation));

  // A failed payment (a zero divisor: a rate of 0 or no periods) counts as
  // 0 after the handler has written its error line over the label line.
  AddLabelLine(state, "     Cost of Loan");
  state.Accumulator = FormulaValue(state, [&] { return EqualPayment(loan, rate, periods); });
  WriteResult(state, FormulaValue(state, [&] { return periods * state.Accumulator; }), TapeMark(Operator::Result));
  state.Operand = 0;

  AddLabelLine(state, "   Total Interest");
  WriteResult(state, FormulaValue(state, [&] { return state.Accumulator - loan; }), TapeMark(Operator::Result));
  state.Operand = 0;

  AddLabelLine(state, "Equal Payments of");
  WriteResult(state, FormulaValue(state, [&] { return EqualPayment(loan, rate, periods); }), TapeMark(Operator::Result));
  state.Operand = 0;
  AddBlankLine(state);
}

// The questions and results of the loan balance; returns early when a
// question is cancelled.
void AskLoanBalance(CalcState& state) {
  if (PromptStep(state, "          Payment")) return;
  const double payment = TakeAnswer(state, AfterAnswer::Question);
  if (PromptStep(state, "Annual Interest %")) return;
  const double rate = RatePerPeriod(TakeAnswer(state, AfterAnswer::Question));
  if (PromptStep(state, "    Total Periods")) return;
  const int16_t periods = PeriodCount(state, TakeAnswer(state, AfterAnswer::Question));
  if (PromptStep(state, "     Calc. Period")) return;
  const int16_t period = PeriodCount(state, TakeAnswer(state, AfterAnswer::Calculation));

  AddLabelLine(state, "    Interest Paid");
  const double repaid = FormulaValue(state, [&] { return PrincipalRepaid(payment, rate, periods, period); });
  const double presentValue = FormulaValue(state, [&] { return PresentValue(payment, rate, periods); });
  // The balance waits unrounded in the Operand while the interest is written.
  state.Operand = FormulaValue(state, [&] { return presentValue - repaid; });
  WriteResult(state, FormulaValue(state, [&] { return period * payment - repaid; }), TapeMark(Operator::Result));

  AddLabelLine(state, "  Balance of Loan");
  WriteResult(state, state.Operand, TapeMark(Operator::Result));
  AddBlankLine(state);
}

}  // namespace

void LoanPayment(CalcState& state) {
  StartDialogue(state);
  AskLoanPayment(state);
  EndDialogue(state);
}

void LoanBalance(CalcState& state) {
  StartDialogue(state);
  AskLoanBalance(state);
  EndDialogue(state);
}

}  // namespace quillpad
