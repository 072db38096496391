// quillpad: the command a user starts by name. It makes drive C:\CALC\ ready
// (the folder, links to the installed programs, an empty CALC.DAT where
// there is none) and replaces itself with the calculator there. It needs no
// terminal library and reads no file of the user's.
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/CalcFolder.h"
#include "platform/DriveLayout.h"
#include "platform/EscapedText.h"
#include "platform/Version.h"

namespace {

// Where the installed programs stand, seen from the folder of this command.
constexpr const char* ProgramsFromOwnFolder = QUILLPAD_PROGRAMS_FROM_BIN;

// One line, the name and the version, as scripts read it.
constexpr const char* VersionText = "quillpad " QUILLPAD_VERSION "\n";

constexpr const char* HelpText =
    "Usage: quillpad [-h | --help | --version] [--]\n"
    "\n"
    "Starts QUILLPAD, a printing desk calculator for an 80 x 25 colour terminal:\n"
    "every entry, result and message also goes onto a tape that stays on the\n"
    "screen, survives between runs, prints on the default printer and saves as a\n"
    "text file. F1 opens the help viewer, Esc there comes back; Esc in the\n"
    "calculator saves the tape and ends.\n"
    "\n"
    "Before the calculator starts, quillpad makes the folder of drive C:\\CALC\\,\n"
    "links QUILLPAD.EXE and QP-HELP.PR1 there to the installed programs and\n"
    "creates an empty CALC.DAT where there is none (an existing one is never\n"
    "touched). The calculator then runs in that folder.\n"
    "\n"
    "Options:\n"
    "  -h, --help     show this help and exit\n"
    "      --version  show the version and exit\n"
    "  --             end the options (quillpad takes no other arguments)\n"
    "\n"
    "Files:\n"
    "  C:\\CALC\\           drive C:'s CALC folder: $XDG_DATA_HOME/quillpad/C/CALC/\n"
    "                     when XDG_DATA_HOME is an absolute path, otherwise\n"
    "                     ~/.local/share/quillpad/C/CALC/\n"
    "  C:\\CALC\\CALC.DAT   the tape, M, the constants and the screen-saver delay;\n"
    "                     written at Esc, at F1 and when the terminal closes\n"
    "  C:\\CALC\\CALC.RCV   the running tape, kept to recover it after a crash\n"
    "  C:\\CALC\\CALC.LCK   the lock that keeps a second calculator off the tape\n"
    "  C:\\CALC\\NAME.TXT   a tape saved as a text file (Shift+F1)\n"
    "  C:\\CALC\\QUILLPAD.EXE, C:\\CALC\\QP-HELP.PR1\n"
    "                     links to the calculator and the help viewer installed\n"
    "                     in the libexec/quillpad folder beside quillpad's bin\n"
    "  Drive X: is the folder X/ beside C/, so D:\\QUILLPAD\\ is .../D/QUILLPAD/.\n"
    "\n"
    "Environment:\n"
    "  XDG_DATA_HOME     the folder that holds quillpad/, when an absolute path\n"
    "  HOME              the home folder, for ~/.local/share/quillpad otherwise\n"
    "  CUPS_SERVER       the CUPS server that prints the tape (F3)\n"
    "  PRINTER, LPDEST   the print queue to use instead of the default one\n"
    "  TERM              the terminal type (the screen needs 80 x 25 cells)\n"
    "  COLORTERM         truecolor or 24bit: the exact DOS colours as direct colour\n"
    "  QUILLPAD_COLORS   terminal: the terminal's own 16 colours, not the exact ones\n"
    "  NO_COLOR          set and not empty: no colours, reverse video and bold\n"
    "\n"
    "Exit status:\n"
    "  0        ended with Esc, the tape saved\n"
    "  1        the start could not proceed (no terminal, the program's files\n"
    "           missing, the tape in use by another calculator), or the tape\n"
    "           could not be saved\n"
    "  2        a bad command line\n"
    "  128+N    ended by signal N (the tape saved first)\n"
    "\n"
    "See quillpad(1) for the keys and the rest.\n"
    "\n"
    "QUILLPAD " QUILLPAD_VERSION
    ". Copyright (c) 2026 the QUILLPAD developers. MIT License: free to\n"
    "use, copy, change and share, without warranty; the licence is in\n"
    "share/doc/quillpad/copyright below the folder QUILLPAD is installed in.\n";

// Writes text to stdout; a failed write (a full disk, a closed pipe) is an
// error, said on stderr.
int Print(const char* text) {
  if (std::fputs(text, stdout) < 0 || std::fflush(stdout) != 0) {
    std::perror("quillpad: can not write to standard output");
    return 1;
  }
  return 0;
}

// A bad command line: argument named as an unknown option (it starts with
// '-' and comes before "--") or as an argument quillpad does not take.
int BadCommandLine(std::string_view argument, bool option) {
  std::fprintf(stderr, "quillpad: %s '%s'; try 'quillpad --help'.\n",
               option ? "unknown option" : "unexpected argument", quillpad::EscapedText(argument).c_str());
  return 2;
}

// Makes drive C:\CALC\ ready and starts the calculator there; returns only
// when that fails.
int StartCalculator() {
  using namespace quillpad;
  try {
    const std::string programs = FolderBesideOwnProgram(ProgramsFromOwnFolder);
    const std::string calculator = programs + "/" + CalculatorProgramFile;
    const std::string helpViewer = programs + "/" + HelpProgramName;
    CheckProgramFile(calculator);
    CheckProgramFile(helpViewer);

    const std::string folder = DriveFolder(InitialInstallDir);
    MakeFolders(folder);
    PointLink(folder + "/" + CalculatorProgramFile, calculator);
    PointLink(folder + "/" + HelpProgramName, helpViewer);
    CreateIfMissing(folder + "/" + StateFileName);
    StartInFolder(folder, folder + "/" + CalculatorProgramFile);
  } catch (const DriveProblem& problem) {
    std::fprintf(stderr, "quillpad: %s\n", Describe(problem).c_str());
  }
  return 1;
}

// What the command line asks for.
enum class Action { Start, Help, Version };

}  // namespace

int main(int argc, char** argv) {
  // GNU style: options first, "--" ends them; one option at most and no
  // other arguments. The first argument that does not belong is named.
  Action action = Action::Start;
  bool optionsEnded = false;
  for (int index = 1; index < argc; ++index) {
    const std::string_view argument = argv[index];
    if (!optionsEnded && argument == "--") {
      optionsEnded = true;
      continue;
    }
    const bool option = !optionsEnded && argument.size() > 1 && argument.front() == '-';
    const bool known = option && (argument == "--help" || argument == "-h" || argument == "--version");
    if (!known || action != Action::Start) return BadCommandLine(argument, option && !known);
    action = argument == "--version" ? Action::Version : Action::Help;
  }
  switch (action) {
    case Action::Help:
      return Print(HelpText);
    case Action::Version:
      return Print(VersionText);
    case Action::Start:
      break;
  }
  return StartCalculator();
}
