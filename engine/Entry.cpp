// The entry register and the pending-operation arithmetic: typing and echoing
// a number, the operator keys and Enter with their tape lines, the
// eight-place roundings, the short value texts and the two failure reports.
#include "engine/Entry.h"

#include <cmath>
#include <cstdint>
#include <functional>

#include "numbers/DecimalDigits.h"
#include "numbers/NumberText.h"
#include "tape/TapeLines.h"
#include "tape/TapeWindow.h"
#include "widgets/Colours.h"
#include "widgets/Layout.h"

namespace quillpad {

namespace {

constexpr double OverflowHigh = 1e300;
constexpr double OverflowLow = 1e-300;
constexpr int MaxEntryCharacters = 14;
constexpr int MaxWithExponentSign = 16;
constexpr std::size_t ValueTextWidth = 17;

const std::string OverflowLine = WithMark("  * Over Flow *  ", Operator::Result);
const std::string DivisionByZeroLine = WithMark("  * Error \xF6 0 *  ", Operator::Result);
// A negative base raised to a fractional power has no real result.
const std::string NoRealPowerLine = WithMark("  * Error -x\xFC *  ", Operator::Result);

bool InFixedRange(double v) {
  return (v > FixedRangeSmall && v < FixedRangeLimit) || (v < -FixedRangeSmall && v > -FixedRangeLimit);
}

// The value of an entry text; false (the handler has had its say) when the
// text lies beyond the double range.
bool EntryValue(CalcState& state, const std::string& text, double& value) {
  return RunStep(state, [&] { value = TextToNumber(text); });
}

void CountOperator(CalcState& state) {
  if (state.ChainLength < INT16_MAX) ++state.ChainLength;
}

void ClearCalculationState(CalcState& state) {
  state.XRegister = 0;
  state.Operand = 0;
  state.Accumulator = 0;
  state.EntryLength = 0;
  state.ChainLength = 0;
  state.PendingOp = Operator::None;
}

// The operand line of an operator key, then the chain step.
void OperatorKey(CalcState& state, Operator op, double xAfter) {
  AddTapeLine(state, FullLayoutLine(state.EntryBuffer, TapeMark(state.PendingOp)));
  state.Tape.TapeViewLine = state.Tape.LineCount;
  CountOperator(state);
  state.Operand = state.XRegister;
  state.XRegister = xAfter;
  ApplyPendingOp(state, op);
}

// With an empty entry an operator key works on the value shown.
void TakeDisplayAsEntry(CalcState& state) {
  if (state.EntryLength != 0) return;
  state.XRegister = state.Accumulator;
  state.EntryBuffer = ShortNumberText(state.XRegister);
}

// The outcome of base raised to exponent before it is computed: the two
// cases without a number as result are reported instead.
enum class PowerCase { Computable, DivisionByZero, NoRealResult };

PowerCase ClassifyPower(double base, double exponent) {
  if (base == 0 && exponent < 0) return PowerCase::DivisionByZero;
  if (base < 0 && std::floor(exponent) != exponent) return PowerCase::NoRealResult;
  return PowerCase::Computable;  // 0 to the power 0 is 1
}

// How one arithmetic step of a chain ended.
enum class StepOutcome {
  Computed,  // the Accumulator holds the result
  Failed,    // the handler had the failure (an overflow is reported in a chain)
  Reported,  // an error line was written and the calculation cleared
};

// Runs one arithmetic step into the Accumulator through the error handler;
// when it fails the Accumulator keeps its previous value.
StepOutcome Arithmetic(CalcState& state, const std::function<double()>& operation) {
  const bool ran = RunStep(state, [&] { state.Accumulator = CheckedResult(operation()); });
  return ran ? StepOutcome::Computed : StepOutcome::Failed;
}

// The power step of a chain: base raised to exponent into the Accumulator.
StepOutcome PowerStep(CalcState& state, double base, double exponent) {
  switch (ClassifyPower(base, exponent)) {
    case PowerCase::DivisionByZero:
      ReportDivisionByZero(state);
      return StepOutcome::Reported;
    case PowerCase::NoRealResult:
      ClearCalculationState(state);
      ReplaceLastLine(state, NoRealPowerLine);
      AddBlankLine(state);
      return StepOutcome::Reported;
    case PowerCase::Computable:
      break;
  }
  return Arithmetic(state, [=] { return Apply(Operator::Power, base, exponent); });
}

// The pending operator's step into the Accumulator, shared by an operator
// key and Enter: the Accumulator with right (division by zero is reported),
// or powerBase raised to right. An arithmetic step runs with ChainLength
// arithmeticChain; a power step with ChainLength 2. Without an operator the
// Accumulator is left as it is.
StepOutcome PendingStep(CalcState& state, double right, double powerBase, int16_t arithmeticChain) {
  const double acc = state.Accumulator;
  const Operator op = state.PendingOp;
  if (op == Operator::Divide && right == 0) {
    ReportDivisionByZero(state);
    return StepOutcome::Reported;
  }
  if (IsArithmetic(op)) {
    state.ChainLength = arithmeticChain;
    return Arithmetic(state, [=] { return Apply(op, acc, right); });
  }
  if (op == Operator::Power) {
    state.ChainLength = 2;
    return PowerStep(state, powerBase, right);
  }
  return StepOutcome::Computed;
}

// ---- Short value texts ----

bool ReadsBack(const std::string& text) {
  try {
    TextToNumber(text);
    return true;
  } catch (const Failure&) {
    return false;
  }
}

// The largest number of significant digits whose text fits in 17
// characters, and that text; 0 digits when none fits.
struct FittedText {
  int places = 0;
  std::string text;
};

// The digits rounded (or cut) to places significant digits.
DecimalDigits KeptDigits(DecimalDigits d, int places, Rounding rounding) {
  KeepSignificant(d, places, rounding);
  return d;
}

FittedText FitDigits(const DecimalDigits& d, bool exponentForm) {
  for (int places = d.count; places >= 1; --places) {
    const DecimalDigits kept = KeptDigits(d, places, Rounding::HalfAwayFromZero);
    std::string text = exponentForm ? ExponentForm(kept, 'D') : PlainForm(kept);
    if (text.size() > ValueTextWidth) continue;
    // Rounding up next to the largest double would leave the double range:
    // the digits are cut instead.
    if (exponentForm && !ReadsBack(text)) text = ExponentForm(KeptDigits(d, places, Rounding::TowardZero), 'D');
    return {places, text};
  }
  return {};
}

}  // namespace

double RoundToEightPlaces(double v) { return InFixedRange(v) ? RoundDecimalHalfUp8(v) : v; }

double FloorToEightPlaces(double v) { return InFixedRange(v) ? FloorDecimal8(v) : v; }

// A text of more than 17 characters in exponent form with a two-digit
// exponent keeps its first 13 and last 4 characters. Any other long text
// is rounded to as many significant digits as fit, never losing digits from
// its middle: a plain form stays plain unless the exponent form of the same
// value keeps more digits (or the plain form cannot hold a single one).
std::string ShortNumberText(double v) {
  std::string text = NumberToText(v);
  if (text.size() <= ValueTextWidth) return text;
  const std::size_t letter = text.find('D');
  const bool exponentForm = letter != std::string::npos;
  if (exponentForm && text.size() - letter == 4) return text.substr(0, 13) + text.substr(text.size() - 4);

  const DecimalDigits digits = DigitsOf(v);
  const FittedText exponent = FitDigits(digits, true);
  if (!exponentForm) {
    const FittedText plain = FitDigits(digits, false);
    if (plain.places > 0 && plain.places >= exponent.places) return plain.text;
  }
  return exponent.text;
}

void ShowEntryAsTyped(CalcState& state) {
  Put(state.console, Layout::DisplayValue, RightAligned17(state.EntryBuffer) + "  ");
}

void TakeDisplay(CalcState& state) { state.XRegister = state.Accumulator; }

void EchoEntry(CalcState& state) {
  state.console.MoveCursor(Layout::DisplayLine.row, Layout::EntryEndColumn + 1 - state.EntryLength);
  state.console.WriteText(WithMark(state.EntryBuffer, state.PendingOp));
}

void EnterCharacter(CalcState& state, char key) {
  const bool empty = state.EntryLength == 0;
  if (!empty && !(state.EntryLength < MaxEntryCharacters && state.XRegister < FixedRangeLimit)) return;

  const std::string text = empty ? std::string(1, key) : state.EntryBuffer + key;
  double value = 0;
  // A character that would take the entry beyond the double range is not
  // taken: the handler reports it in a chain, and otherwise nothing changes.
  if (!EntryValue(state, text, value)) return;

  if (empty) {
    Blank(state.console, Layout::DisplayLine);
  }
  ++state.EntryLength;
  state.EntryBuffer = text;
  state.XRegister = RoundToEightPlaces(value);
  EchoEntry(state);
}

void DeleteLastCharacter(CalcState& state) {
  if (state.EntryLength <= 0) return;
  --state.EntryLength;
  state.EntryBuffer = state.EntryBuffer.substr(0, static_cast<std::size_t>(state.EntryLength));
  double value = 0;
  if (EntryValue(state, state.EntryBuffer, value)) state.XRegister = RoundToEightPlaces(value);
  Blank(state.console, Layout::DisplayEntry);
  EchoEntry(state);
}

void ClearCalculation(CalcState& state) {
  ClearCalculationState(state);
  AddTapeLine(state, "----------------   C");
  state.Tape.TapeViewLine = state.Tape.LineCount;
  RedrawTapeAtEnd(state);
}

void AddOrSubtractKey(CalcState& state, Operator op) {
  TakeDisplayAsEntry(state);
  const std::string& buffer = state.EntryBuffer;
  if (!buffer.empty() && (buffer.back() == 'E' || buffer.back() == 'e')) {
    // The sign of an exponent; the next digit computes the value.
    if (state.EntryLength + 1 <= MaxWithExponentSign && state.XRegister < FixedRangeLimit) {
      state.EntryBuffer += op == Operator::Add ? '+' : '-';
      ++state.EntryLength;
      state.console.MoveCursor(Layout::DisplayLine.row, Layout::EntryEndColumn + 1 - state.EntryLength);
      state.console.WriteText(state.EntryBuffer);
    }
    return;
  }
  OperatorKey(state, op, 0);
}

void MultiplyOrDivideKey(CalcState& state, Operator op) {
  TakeDisplayAsEntry(state);
  OperatorKey(state, op, 1);
}

void ApplyPendingOp(CalcState& state, Operator newOp) {
  if (state.ChainLength == 1) state.Accumulator = state.Operand;

  // An operator key after the exponent: the exponent is now the Operand
  // and the base is the one the power key kept aside.
  const StepOutcome outcome = PendingStep(state, state.Operand, state.PowerBase, state.ChainLength);
  // An overflow during the chain has been reported and has ended it.
  if (outcome == StepOutcome::Failed && state.ChainLength == 0) return;

  // After a report nothing becomes pending.
  state.PendingOp = outcome == StepOutcome::Reported ? Operator::None : newOp;
  state.Accumulator = FloorToEightPlaces(state.Accumulator);
  const double result = state.Accumulator;
  if (result > OverflowHigh || (result > 0 && result < OverflowLow) || (result < 0 && result > -OverflowLow)) {
    ReportOverflow(state);
  }
  RedrawTapeAtEnd(state);
}

void Equals(CalcState& state) {
  if (state.EntryLength != 0) {
    AddTapeLine(state, WithMark(state.EntryBuffer, state.PendingOp));
    RedrawTapeAtEnd(state);
  }
  // The reserved result line.
  AddTapeLine(state, "");
  state.ChainLength = 0;
  state.Tape.TapeViewLine = state.Tape.LineCount;

  // Enter's step still belongs to the chain it ends, so a result beyond
  // the double range is reported like any result over 1e300.
  const bool computes = IsArithmetic(state.PendingOp) || state.PendingOp == Operator::Power;
  const StepOutcome outcome = PendingStep(state, state.XRegister, state.Operand, 1);
  if (!computes) state.Accumulator = state.XRegister;
  if (outcome == StepOutcome::Reported) {
    RedrawTapeAtEnd(state);
    return;
  }
  if (outcome == StepOutcome::Failed && state.ChainLength == 0) return;  // reported

  state.Accumulator = FloorToEightPlaces(state.Accumulator);
  const double result = state.Accumulator;
  if (result > OverflowHigh || (result > 0 && result < OverflowLow)) {
    ReportOverflow(state);
    return;
  }
  state.XRegister = result;
  state.EntryBuffer = ShortNumberText(state.XRegister);
  state.Operand = 0;
  state.PendingOp = Operator::None;
  ReplaceLastLine(state, WithMark(RightAligned17(state.EntryBuffer), Operator::Result));
  RedrawTapeAtEnd(state);
  AddBlankLine(state);
  state.EntryLength = 0;
  state.ChainLength = 0;
}

void ReportOverflow(CalcState& state) {
  AddBlankLine(state);
  ClearCalculationState(state);
  ReplaceLastLine(state, OverflowLine);
  RedrawTapeAtEnd(state);
  AddBlankLine(state);
}

void ReportDivisionByZero(CalcState& state) {
  ClearCalculationState(state);
  ReplaceLastLine(state, DivisionByZeroLine);
  AddBlankLine(state);
}

}  // namespace quillpad
