// Entry point of the help viewer QP-HELP.PR1 on the real terminal.
#include "console/TerminalConsole.h"
#include "help/HelpViewer.h"

int main() {
  return quillpad::RunOnTerminal("QP-HELP.PR1", [](quillpad::Console& c) { quillpad::RunHelpViewer(c); });
}
