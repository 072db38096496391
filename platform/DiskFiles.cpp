// The text files of the real machine, and the DOS folder of a Linux one.
#include "platform/DiskFiles.h"

#include "platform/DosPath.h"
#include "platform/Failure.h"

namespace quillpad {

std::string LinuxFolderOf(std::string_view dosFolder) {
  if (dosFolder.empty()) return ".";
  std::string path = MapDosPath(dosFolder, DriveRoot());
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

void DiskFiles::RemoveStaleTemporaries(std::string_view dosFolder) {
  try {
    FileBackend::RemoveStaleTemporaries(LinuxFolderOf(dosFolder));
  } catch (const Failure&) {
  }
}

}  // namespace quillpad
