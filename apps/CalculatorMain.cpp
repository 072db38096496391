// QUILLPAD.EXE: the printing desk calculator on the real terminal.
#include "console/TerminalConsole.h"
#include "shell/StartUp.h"

int main() {
  return quillpad::RunOnTerminal([](quillpad::Console& console) { quillpad::StartUp(console); });
}
