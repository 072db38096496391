// The candidate install directories and the search step.
#include "state/DirectorySearch.h"

#include "platform/Cp437.h"
#include "platform/DosPath.h"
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

namespace {

// A Linux path (UTF-8) as code page 437 text, as every message is written:
// a character that code page 437 lacks, or a byte that is no UTF-8, shows
// as "?".
std::string PathAsCp437(const std::string& path) {
  std::string text;
  std::size_t i = 0;
  while (i < path.size()) {
    const unsigned char lead = static_cast<unsigned char>(path[i]);
    std::size_t length = 0;
    char32_t character = 0;
    if (lead < 0x80) {
      length = 1, character = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2, character = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3, character = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4, character = lead & 0x07;
    }
    bool whole = length != 0 && i + length <= path.size();
    for (std::size_t k = 1; whole && k < length; ++k) {
      const unsigned char next = static_cast<unsigned char>(path[i + k]);
      whole = (next & 0xC0) == 0x80;
      character = (character << 6) | (next & 0x3F);
    }
    const int code = whole ? UnicodeToCp437(character) : -1;
    text += code > 0 ? static_cast<char>(code) : '?';
    i += whole ? length : 1;
  }
  return text;
}

}  // namespace

std::string NotFoundText(const std::string& driveRoot) {
  return std::string(NotFoundMessage) + "\nIt looked first in " + InitialInstallDir +
         ", which is the folder\n  " + PathAsCp437(MapDosPath(InitialInstallDir, driveRoot)) +
         "\nand then in " + std::to_string(InstallDirCandidates.size() - 1) +
         " more folders (man quillpad lists them under FILES).\n"
         "Run quillpad to set it up: it makes that folder and starts the calculator.";
}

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
  throw ProgramExit{NotFoundText(DriveRoot()), 1};
}

}  // namespace quillpad
