// quillpad: the command a user starts by name. It makes drive C:\CALC\ ready
// (the folder, links to the installed programs, an empty CALC.DAT where
// there is none) and replaces itself with the calculator there. It needs no
// terminal library and reads no file of the user's.
#include <cstdio>
#include <string>
#include <string_view>

#include "help/HelpViewer.h"
#include "platform/DriveLayout.h"
#include "shell/StartUp.h"
#include "shell/StateFile.h"
#include "state/DirectorySearch.h"

namespace {

// Where the installed programs stand, seen from the folder of this command.
constexpr const char* ProgramsFromOwnFolder = QUILLPAD_PROGRAMS_FROM_BIN;

// The first line is the name and the version, as scripts read it.
constexpr const char* VersionText = "quillpad " QUILLPAD_VERSION
                                    "\n"
                                    "QUILLPAD, a printing desk calculator for the terminal.\n";

constexpr const char* HelpText =
    "Usage: quillpad [--help | --version]\n"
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
    "See quillpad(1) for the keys and the rest.\n";

// Writes text to stdout; a failed write (a full disk, a closed pipe) is an
// error, said on stderr.
int Print(const char* text) {
  if (std::fputs(text, stdout) < 0 || std::fflush(stdout) != 0) {
    std::perror("quillpad: can not write to standard output");
    return 1;
  }
  return 0;
}

int BadCommandLine(std::string_view argument) {
  const bool option = argument.size() > 1 && argument.front() == '-';
  std::fprintf(stderr, "quillpad: %s '%.*s'; try 'quillpad --help'.\n",
               option ? "unknown option" : "unexpected argument", static_cast<int>(argument.size()),
               argument.data());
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

}  // namespace

int main(int argc, char** argv) {
  if (argc == 1) return StartCalculator();
  const std::string_view first = argv[1];
  // One argument at most: the first one that does not belong is named.
  const bool known = first == "--help" || first == "-h" || first == "--version";
  if (argc > 2) return BadCommandLine(known ? argv[2] : first);
  if (first == "--help" || first == "-h") return Print(HelpText);
  if (first == "--version") return Print(VersionText);
  return BadCommandLine(first);
}
