// The quick keys that work on the number in the display: change sign,
// reciprocal, square, the first half of the power and pi.
#include "engine/QuickKeys.h"

#include <cstdint>
#include <functional>
#include <string>

#include "engine/Entry.h"
#include "numbers/NumberText.h"
#include "tape/TapeLines.h"
#include "tape/TapeWindow.h"
#include "widgets/Colours.h"
#include "widgets/Layout.h"

namespace quillpad {

namespace {

// The common path of 1/x and x squared: the operand line with its mark,
// then the result line and a blank line. The result is computed first: one
// beyond the double range shows nothing and changes nothing.
void OneKeyFunction(CalcState& state, const std::string& mark, const std::function<double(double)>& f) {
  double operand = state.XRegister;
  std::string text = state.EntryBuffer;
  if (state.EntryLength == 0) {
    operand = RoundToEightPlaces(state.Accumulator);
    text = ShortNumberText(operand);
  }
  // The key ends the chain before it computes, so the handler treats an
  // overflow here as one outside a chain.
  const int16_t chainLength = state.ChainLength;
  state.ChainLength = 0;
  double result = 0;
  if (!RunStep(state, [&] { result = CheckedResult(f(operand)); })) {
    state.ChainLength = chainLength;
    return;
  }

  state.XRegister = operand;
  state.EntryBuffer = text;
  AddTapeLine(state, state.EntryBuffer + mark);
  state.Tape.TapeViewLine = state.Tape.LineCount;
  RedrawTapeAtEnd(state);

  state.XRegister = RoundToEightPlaces(result);
  state.EntryBuffer = ShortNumberText(state.XRegister);
  state.EntryLength = 0;
  state.Accumulator = state.XRegister;
  state.PendingOp = Operator::Result;
  AddTapeLine(state, WithMark(state.EntryBuffer, Operator::Result));
  RedrawTapeAtEnd(state);

  // XRegister stays at the result, so that Enter repeats it.
  state.Operand = 0;
  state.PendingOp = Operator::None;
  AddBlankLine(state);
}

}  // namespace

// The "-" goes in front of the entry, or comes off again. An entry of the
// full 17 characters (a recalled one, right-aligned with blanks) takes its
// "-" in the blank just before its first character instead, and gives it
// back there: in front it would make an 18-character value text whose sign
// the 20-character tape line cuts off, and a recalled negative value would
// read as 0 ("-" followed by "-3.5").
void ChangeSign(CalcState& state) {
  std::string& buffer = state.EntryBuffer;
  if (state.EntryLength > 0) {
    buffer.resize(static_cast<std::size_t>(state.EntryLength), ' ');
    const std::size_t first = buffer.find_first_not_of(' ');
    if (buffer.size() >= 17 && first != std::string::npos && first > 0) {
      if (buffer[first] == '-') {
        buffer[first] = ' ';
      } else {
        buffer[first - 1] = '-';
      }
    } else if (buffer[0] != '-') {
      buffer.insert(buffer.begin(), '-');
    } else {
      buffer.erase(0, 1);
    }
    state.EntryLength = static_cast<int16_t>(buffer.size());
  } else {
    buffer.assign(1, '-');
    state.EntryLength = 1;
  }
  Blank(state.console, Layout::DisplayEntry);
  double value = 0;
  if (RunStep(state, [&] { value = TextToNumber(buffer); })) state.XRegister = RoundToEightPlaces(value);
  EchoEntry(state);
}

void ReciprocalKey(CalcState& state) {
  const double operand = state.EntryLength == 0 ? RoundToEightPlaces(state.Accumulator) : state.XRegister;
  // A refused key changes nothing, not even XRegister.
  if (operand == 0) {
    state.console.Beep();
    return;
  }
  OneKeyFunction(state, "   ", [](double x) { return 1 / x; });
}

void SquareKey(CalcState& state) {
  OneKeyFunction(state, " x\xFD", [](double x) { return x * x; });
}

void PowerKey(CalcState& state) {
  if (state.EntryLength == 0) {
    TakeDisplay(state);
    state.EntryBuffer = ShortNumberText(state.XRegister);
  }
  AddTapeLine(state, state.EntryBuffer + " x\xFC");
  state.Tape.TapeViewLine = state.Tape.LineCount;
  if (state.ChainLength < INT16_MAX) ++state.ChainLength;
  state.Operand = state.XRegister;
  state.PowerBase = state.XRegister;
  state.XRegister = 0;
  state.EntryLength = 0;
  // The pending operator is dropped; the chain goes on with the power.
  state.PendingOp = Operator::None;
  ApplyPendingOp(state, Operator::Power);
}

void PiKey(CalcState& state) {
  state.XRegister = state.PiValue;
  state.EntryBuffer = NumberToText(state.XRegister);
  state.EntryLength = static_cast<int16_t>(state.EntryBuffer.size());
  ShowEntryAsTyped(state);
}

}  // namespace quillpad
