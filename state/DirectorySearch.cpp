// The candidate install directories and the search step.
#include "state/DirectorySearch.h"

#include "platform/Cp437.h"
#include "platform/DosPath.h"
#include "platform/EscapedText.h"
#include "platform/Failure.h"

namespace quillpad {

// Finds the install directory by trial: each call of the search step moves on to the next entry
// here, until the list runs out and the program ends with a message. The array order is the search
// order. Slot 0 is the starting directory and is never handed out, because the counter is raised
// before it is used: attempt 0 becomes 1 and picks C:\QUILLPAD\.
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

std::string NotFoundText(const std::string& driveRoot) {
  return std::string(NotFoundMessage) + "\nIt looked first in " + InitialInstallDir +
         ", which is the folder\n  " + Utf8ToCp437(EscapedText(MapDosPath(InitialInstallDir, driveRoot))) +
         "\nand then in " + std::to_string(InstallDirCandidates.size() - 1) +
         " more folders (man quillpad lists them under FILES).\n"
         "Run quillpad to set it up: it makes that folder and starts the calculator.";
}

std::string StartFailedText(std::string_view what, const std::string& dosPath, const Failure& failure,
                            const std::string& driveRoot) {
  const std::string cause = failure.reason.empty() ? "error " + std::to_string(failure.kind) : failure.reason;
  std::string text = "Can not start " + std::string(what) + " " + dosPath + ": " + cause + ".";
  // The mapping can itself fail; the text built so far is then returned without the second line,
  // so the original cause is still reported.
  try {
    text += "\nIt is the file " + Utf8ToCp437(EscapedText(MapDosPath(dosPath, driveRoot))) + ".";
  } catch (const Failure&) {
  }
  return text;
}

void DirectorySearchStep(Console& console, std::string& installDir, int16_t& attempt) {
  ++attempt;
  // The upper bound is the last index of the array, so both must change together when a directory
  // is added; attempt 23 falls through to the ending.
  if (attempt >= 1 && attempt <= 22) {
    installDir = InstallDirCandidates[attempt];
    return;
  }
  // The cleared screen has the cursor at its top-left; a line end follows.
  console.ClearScreen();
  console.WriteText(NotFoundMessage);
  console.MoveCursor(console.Screen().Cursor().row + 1, 1);
  throw ProgramExit{NotFoundText(DriveRoot()), 1};
}

}  // namespace quillpad
