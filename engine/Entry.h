// The entry register and the pending-operation arithmetic: typing a number,
// the four operator keys, Enter, the eight-place roundings and the two
// arithmetic failure reports with their tape lines.
#pragma once

#include <string>
#include <string_view>

#include "state/CalcState.h"

namespace quillpad {

// Inside the fixed-point range (1e-6 as a single up to 9999999999, either
// sign) v is rounded half up to 8 decimals; outside it is unchanged.
double RoundToEightPlaces(double v);
// The same range; inside, v is cut towards minus infinity to 8 decimals
// (with a tolerance of 5e-8 units of the eighth place).
double FloorToEightPlaces(double v);
// The number-to-text form of v brought to at most 17 characters, reading
// back as v to within its last shown digit.
std::string ShortNumberText(double v);

// "0"-"9", ".", "E", "e", "D", "d".
void EnterCharacter(CalcState& state, char key);
// Backspace.
void DeleteLastCharacter(CalcState& state);
// "C", "c".
void ClearCalculation(CalcState& state);
// "+" and "-" (op Add or Subtract); also the sign of an exponent.
void AddOrSubtractKey(CalcState& state, Operator op);
// "*", "X", "x" (Multiply); "/", 246 (Divide).
void MultiplyOrDivideKey(CalcState& state, Operator op);
// The step shared by the operator keys and the power key.
void ApplyPendingOp(CalcState& state, Operator newOp);
// Enter and "=".
void Equals(CalcState& state);

// The overflow line and the cleared state.
void ReportOverflow(CalcState& state);
// The division-by-zero line replacing the last line, and the cleared state.
void ReportDivisionByZero(CalcState& state);

// Writes the entry on the display line so that it ends in the value's last
// column, then PendingOp.
void EchoEntry(CalcState& state);
// The entry right-aligned in the display line's value, then two blanks.
void ShowEntryAsTyped(CalcState& state);
// A key right after a result works on that result: XRegister takes the
// Accumulator.
void TakeDisplay(CalcState& state);

}  // namespace quillpad
