// QUILLPAD.EXE: the printing desk calculator on the real terminal, printing
// through the system's default CUPS queue.
#include <memory>

#include "calculator/StartUp.h"
#include "platform/CalcFolder.h"
#include "platform/CupsPrinter.h"
#include "terminal/TerminalConsole.h"

int main() {
  return quillpad::RunOnTerminal(quillpad::CalculatorProgramFile, std::make_unique<quillpad::CupsPrinter>(),
                                 quillpad::StartUp);
}
