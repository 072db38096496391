// Entry point of the help viewer QP-HELP.PR1 on the real terminal. It does
// not print: its printer reports the device unavailable.
#include <memory>

#include "help/HelpViewer.h"
#include "platform/CalcFolder.h"
#include "terminal/TerminalConsole.h"

int main() {
  return quillpad::RunOnTerminal(quillpad::HelpProgramName, std::make_unique<quillpad::UnavailablePrinter>(),
                                 [](quillpad::Console& console, const quillpad::Platform& platform) {
                                   quillpad::RunHelpViewer(console, platform.programs);
                                 });
}
