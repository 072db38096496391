// The pending operator of a chain: a value that knows the mark it leaves on
// the tape and the display line, and how it applies to two numbers.
#pragma once

#include <string>
#include <string_view>

namespace quillpad {

enum class Operator { None, Add, Subtract, Multiply, Divide, Power, Result };

// The three characters that follow a value on the tape and on the display
// line: "   ", "  +", "  -", "  x", two blanks and 246 (divide), "  n",
// "  =".
std::string_view TapeMark(Operator op);
// text followed by op's mark.
std::string WithMark(std::string_view text, Operator op);

// accumulator op operand for the four arithmetic operators and the power
// (accumulator to the power operand); None and Result give the operand.
// No range check: the caller checks the result.
double Apply(Operator op, double accumulator, double operand);

// True for + - x and divide, the operators Enter completes as they are.
bool IsArithmetic(Operator op);

}  // namespace quillpad
