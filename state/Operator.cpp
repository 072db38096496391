// Marks and arithmetic of the pending operator.
#include "state/Operator.h"

#include <cmath>

namespace quillpad {

// Gives an operator its mark and its arithmetic. Each mark is three characters wide, so a
// 17-character value and its mark fill a 20-character tape line.
std::string_view TapeMark(Operator op) {
  switch (op) {
    case Operator::None: return "   ";
    case Operator::Add: return "  +";
    case Operator::Subtract: return "  -";
    case Operator::Multiply: return "  x";
    case Operator::Divide: return "  \xF6";
    case Operator::Power: return "  n";
    case Operator::Result: return "  =";
  }
  return "   ";
}

std::string WithMark(std::string_view text, Operator op) {
  std::string line(text);
  line += TapeMark(op);
  return line;
}

// Floating-point division by 0 yields an infinity, or NaN for 0 / 0, instead of throwing, so the
// result has to pass CheckedResult before it is kept.
double Apply(Operator op, double accumulator, double operand) {
  switch (op) {
    case Operator::Add: return accumulator + operand;
    case Operator::Subtract: return accumulator - operand;
    case Operator::Multiply: return accumulator * operand;
    case Operator::Divide: return accumulator / operand;
    case Operator::Power: return std::pow(accumulator, operand);
    case Operator::None:
    case Operator::Result: break;
  }
  return operand;
}

// Power is left out, although Apply computes it as well.
bool IsArithmetic(Operator op) {
  return op == Operator::Add || op == Operator::Subtract || op == Operator::Multiply || op == Operator::Divide;
}

}  // namespace quillpad
