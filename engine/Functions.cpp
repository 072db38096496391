// The scientific function keys: each prints its operand with the function's
// mark, the result with "  =" and a blank line, and leaves the result as the
// running value. Angles are in degrees, converted with PiValue.
#include "engine/Functions.h"

#include <cmath>
#include <string>

#include "engine/Entry.h"
#include "numbers/NumberText.h"
#include "tape/TapeLines.h"
#include "tape/TapeWindow.h"

namespace quillpad {

namespace {

// The operand of a function key: the entry as typed, or the value shown
// (rounded to eight places) with its number text.
struct FunctionOperand {
  double value;
  std::string text;
};

FunctionOperand TakeOperand(const CalcState& state) {
  if (state.EntryLength > 0) return {state.XRegister, state.EntryBuffer};
  const double value = RoundToEightPlaces(state.Accumulator);
  return {value, ShortNumberText(value)};
}

enum class Function { SquareRoot, Sine, Cosine, Tangent, CommonLog, NaturalLog };

const char* MarkOf(Function f) {
  switch (f) {
    case Function::SquareRoot: return "  \xFB";
    case Function::Sine: return "sin";
    case Function::Cosine: return "cos";
    case Function::Tangent: return "tan";
    case Function::CommonLog: return "log";
    case Function::NaturalLog: return " ln";
  }
  return "";
}

bool Accepts(Function f, double x) {
  switch (f) {
    case Function::SquareRoot: return x >= 0;
    case Function::Tangent: return x != 90 && x != 270;
    case Function::CommonLog:
    case Function::NaturalLog: return x > 0;
    case Function::Sine:
    case Function::Cosine: return true;
  }
  return false;
}

// x times -1, without leaving a negative zero behind.
double Negated(double x) { return -x + 0.0; }

double Radians(const CalcState& state, double degrees) { return degrees * state.PiValue / 180; }

void Compute(CalcState& state, Function f) {
  double& x = state.XRegister;
  const int16_t& n = state.QuadrantNumber;
  switch (f) {
    case Function::SquareRoot:
      x = std::sqrt(x);
      break;
    case Function::Sine:
      ReduceAngle(state);
      x = RoundToEightPlaces(std::sin(Radians(state, x)));
      if (n == 3 || n == 4) x = Negated(x);
      break;
    case Function::Cosine:
      ReduceAngle(state);
      x = std::cos(Radians(state, x));
      if (n == 2 || n == 3) x = Negated(x);
      break;
    case Function::Tangent:
      ReduceAngle(state);
      x = std::tan(Radians(state, x));
      if (n == 2 || n == 4) x = Negated(x);
      break;
    case Function::CommonLog:
      x = std::log(x) / std::log(static_cast<double>(10.0f));
      break;
    case Function::NaturalLog:
      x = std::log(x);
      break;
  }
}

// The frame every function key shares. A refused operand changes nothing at
// all: the value shown is only taken once the key is accepted.
void FunctionKey(CalcState& state, Function f) {
  const FunctionOperand operand = TakeOperand(state);
  if (!Accepts(f, operand.value)) {
    if (f == Function::SquareRoot) state.console.Beep();
    return;
  }
  state.XRegister = operand.value;

  const bool trigonometric = f == Function::Sine || f == Function::Cosine || f == Function::Tangent;
  AddTapeLine(state, operand.text + MarkOf(f));
  if (!trigonometric) state.Tape.TapeViewLine = state.Tape.LineCount;
  RedrawTapeAtEnd(state);

  if (f == Function::SquareRoot || trigonometric) {
    state.ChainLength = 0;
    state.PendingOp = Operator::Result;
  }
  Compute(state, f);
  RecordResult(state);
}

}  // namespace

void SquareRootKey(CalcState& state) { FunctionKey(state, Function::SquareRoot); }
void SineKey(CalcState& state) { FunctionKey(state, Function::Sine); }
void CosineKey(CalcState& state) { FunctionKey(state, Function::Cosine); }
void TangentKey(CalcState& state) { FunctionKey(state, Function::Tangent); }
void CommonLogKey(CalcState& state) { FunctionKey(state, Function::CommonLog); }
void NaturalLogKey(CalcState& state) { FunctionKey(state, Function::NaturalLog); }

// The quadrant of an angle from 0 to 360 degrees folds it onto 0 to 90; the
// function keys restore the sign. Every other angle is used unreduced, and
// so are the huge ones whose quadrant number would not fit in 16 bits: they
// get the quadrant number 0, which stands for "outside 0 to 360".
void ReduceAngle(CalcState& state) {
  double& x = state.XRegister;
  const double quadrant = std::floor(x / 90) + 1;
  int16_t n = 0;
  if (quadrant >= -32768.0 && quadrant <= 32767.0) n = RoundToInteger16(quadrant);
  state.QuadrantNumber = n;
  if (n == 2) x = 180 - x;
  if (n == 3) x = x - 180;
  if (n == 4) x = 360 - x;
  state.ChainLength = 0;
  state.PendingOp = Operator::Result;
}

void RecordResult(CalcState& state) {
  const std::string text = ShortNumberText(state.XRegister);
  state.EntryLength = 0;
  state.Accumulator = state.XRegister;
  state.PendingOp = Operator::Result;
  AddTapeLine(state, WithMark(text, Operator::Result));
  RedrawTapeAtEnd(state);
  state.Operand = 0;
  state.PendingOp = Operator::None;
  AddBlankLine(state);
}

}  // namespace quillpad
