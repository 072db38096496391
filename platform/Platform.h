// The machine's services beside the console, handed together to the code
// that needs them: text files, the printer, processes and the tape lock,
// and the start of the other program.
#pragma once

#include "platform/Printer.h"
#include "platform/Process.h"
#include "platform/ProgramStarter.h"
#include "platform/TextFiles.h"

namespace quillpad {

struct Platform {
  TextFiles& files;
  Printer& printer;
  Processes& processes;
  ProgramStarter& programs;
};

}  // namespace quillpad
