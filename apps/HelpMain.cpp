// Entry point of the help viewer QP-HELP.PR1 on the real terminal.
#include "help/HelpViewer.h"
#include "platform/CalcFolder.h"
#include "terminal/TerminalConsole.h"

int main() {
  return quillpad::RunOnTerminal(quillpad::HelpProgramName, [](quillpad::Console& c) { quillpad::RunHelpViewer(c); });
}
