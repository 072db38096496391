// Entry point of the help viewer QP-HELP.PR1 on the real terminal.
#include "help/HelpViewer.h"
#include "terminal/TerminalConsole.h"

int main() {
  return quillpad::RunOnTerminal("QP-HELP.PR1", [](quillpad::Console& c) { quillpad::RunHelpViewer(c); });
}
