// The candidate install directories and the search step.
#include "state/DirectorySearch.h"

#include "platform/Failure.h"

namespace quillpad {

const std::array<const char*, 23> InstallDirCandidates = {
    InitialInstallDir,      "C:\\QUILLPAD\\",         "D:\\QUILLPAD\\",
    "C:\\DOS\\",            "D:\\CALC\\",             "C:\\",
    "D:\\",                 "E:\\CALC\\",             "E:\\QUILLPAD\\",
    "E:\\",                 "C:\\WINDOWS\\",          "D:\\WINDOWS\\",
    "C:\\WINDOWS\\CALC\\",  "D:\\WINDOWS\\CALC\\",    "C:\\WINDOWS\\QUILLPAD\\",
    "D:\\WINDOWS\\QUILLPAD\\", "",                    "A:\\CALC\\",
    "B:\\CALC\\",           "A:\\QUILLPAD\\",         "B:\\QUILLPAD\\",
    "A:\\",                 "B:\\",
};

void DirectorySearchStep(Console& console, std::string& installDir, int16_t& attempt) {
  ++attempt;
  if (attempt >= 1 && attempt <= 22) {
    installDir = InstallDirCandidates[attempt];
    return;
  }
  // The cleared screen has the cursor at its top-left; a line end follows.
  console.ClearScreen();
  console.WriteText(NotFoundMessage);
  console.MoveCursor(console.Screen().Cursor().row + 1, 1);
  throw ProgramExit{NotFoundMessage, 1};
}

}  // namespace quillpad
