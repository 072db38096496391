// QUILLPAD.EXE: the printing desk calculator on the real terminal, printing
// through the system's default CUPS queue.
#include <memory>

#include "platform/CalcFolder.h"
#include "platform/CupsPrinter.h"
#include "calculator/StartUp.h"
#include "terminal/TerminalConsole.h"

int main() {
  return quillpad::RunOnTerminal(quillpad::CalculatorProgramFile, [](quillpad::Console& console) {
    if (auto* terminal = dynamic_cast<quillpad::TerminalConsole*>(&console)) {
      terminal->SetPrinter(std::make_unique<quillpad::CupsPrinter>());
    }
    quillpad::StartUp(console);
  });
}
