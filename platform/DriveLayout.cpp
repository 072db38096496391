// Drive C:'s folder, the program links and the empty CALC.DAT, made with
// plain system calls; every failure names its path and its cause.
#include "platform/DriveLayout.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/DosPath.h"
#include "platform/EscapedText.h"
#include "platform/Failure.h"
#include "platform/TemporaryFile.h"

namespace quillpad {

// Prepares a drive's folder and starts a program in it, with each failing step thrown as a
// DriveProblem that Describe turns into one line of text. DriveFolder and FolderBesideOwnProgram
// only work out paths; the functions after them check or change the disk. MakeFolders has to come
// before PointLink and CreateIfMissing, which do not make the folder they write into.
// StartInFolder comes last, since a successful start never returns.
std::string Describe(const DriveProblem& problem) {
  const std::string cause = problem.cause.empty() ? std::strerror(problem.error) : problem.cause;
  // The paths come from HOME, XDG_DATA_HOME and the links found on disk.
  return EscapedText("can not " + problem.action + " " + problem.path + ": " + cause);
}

namespace {

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

bool IsFolder(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::string DriveFolder(std::string_view dosFolder) {
  const std::string root = DriveRoot();
  // With HOME unset or relative, DriveRoot can give a path that depends on the working directory.
  if (root.empty() || root.front() != '/') {
    throw DriveProblem{"find the folder of", std::string(dosFolder), 0,
                       "neither XDG_DATA_HOME nor HOME is an absolute path"};
  }
  try {
    return WithoutTrailingSlashes(MapDosPath(dosFolder, root));
  } catch (const Failure&) {
    throw DriveProblem{"find the folder of", std::string(dosFolder), 0, "not a name DOS could hold"};
  }
}

std::string FolderBesideOwnProgram(std::string_view fromOwnFolder) {
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) throw DriveProblem{"find its own program file", "/proc/self/exe", errno};
    // readlink cuts a long path without an error, so a result that fills the buffer may be
    // incomplete: 256 bytes in the first buffer lead to another try with 512.
    if (static_cast<std::size_t>(length) < buffer.size()) {
      const std::filesystem::path own(std::string(buffer.data(), static_cast<std::size_t>(length)));
      return WithoutTrailingSlashes((own.parent_path() / fromOwnFolder).lexically_normal().string());
    }
    buffer.resize(buffer.size() * 2);
  }
}

void CheckProgramFile(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) throw DriveProblem{"find the installed program", path, errno};
  // A folder can pass the X_OK test below, where execute permission means search, so the file type
  // is checked first.
  if (!S_ISREG(info.st_mode)) throw DriveProblem{"use the installed program", path, 0, "not a regular file"};
  if (access(path.c_str(), X_OK) != 0) throw DriveProblem{"run the installed program", path, errno};
}

void MakeFolders(const std::string& folder) {
  if (folder.empty() || IsFolder(folder)) return;
  if (mkdir(folder.c_str(), 0700) == 0) return;
  int error = errno;
  // Only a missing parent leads upwards: for /a/b/c with just /a present, the first mkdir fails,
  // the recursive call makes /a/b, and the second mkdir makes c. The climb stops at a folder that
  // exists.
  if (error == ENOENT) {
    const std::string parent = FolderOfPath(folder);
    if (!parent.empty() && parent != folder) {
      MakeFolders(parent);
      if (mkdir(folder.c_str(), 0700) == 0) return;
      error = errno;
    }
  }
  // Another start may have made it meanwhile.
  if (IsFolder(folder)) return;
  if (error == EEXIST) throw DriveProblem{"make the folder", folder, 0, "a file of that name is in the way"};
  throw DriveProblem{"make the folder", folder, error};
}

void PointLink(const std::string& linkPath, const std::string& target) {
  // The spare room exposes a longer link: for target "AB", a link to "ABC" is read as three bytes
  // and differs, where a two-byte buffer would cut it to a false match.
  std::vector<char> buffer(target.size() + 2);
  const ssize_t length = readlink(linkPath.c_str(), buffer.data(), buffer.size());
  // A length of -1, for a missing name or one that is no link, goes on to the replacement.
  if (length >= 0 && std::string_view(buffer.data(), static_cast<std::size_t>(length)) == target) return;

  const std::string folder = FolderOfPath(linkPath);
  std::string temporary;
  // symlink never overwrites, so a taken name moves on to the next number; attempts 0 to 100 are
  // made before EEXIST is reported.
  for (unsigned attempt = 0;; ++attempt) {
    temporary = TemporaryPath(linkPath, attempt);
    if (symlink(target.c_str(), temporary.c_str()) == 0) break;
    const int error = errno;
    // A name left by an earlier run of a process with this number.
    if (error == EEXIST && attempt < 100) continue;
    throw DriveProblem{"make a link in the folder", folder, error};
  }
  if (rename(temporary.c_str(), linkPath.c_str()) != 0) {
    // Saved first because unlink may change errno.
    const int error = errno;
    unlink(temporary.c_str());
    throw DriveProblem{"point " + linkPath + " at", target, error};
  }
}

void CreateIfMissing(const std::string& path) {
  // Checking and creating are one step, so a file that another process makes at the same moment is
  // kept as well.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) {
    if (errno == EEXIST) return;
    throw DriveProblem{"create the empty file", path, errno};
  }
  if (close(fd) != 0) throw DriveProblem{"create the empty file", path, errno};
}

void StartInFolder(const std::string& folder, const std::string& program) {
  if (chdir(folder.c_str()) != 0) throw DriveProblem{"enter the folder", folder, errno};
  // The program's path is passed as argv[0]. As chdir has already happened, a relative path is
  // looked up from the new folder.
  char* const arguments[] = {const_cast<char*>(program.c_str()), nullptr};
  execv(program.c_str(), arguments);
  throw DriveProblem{"start", program, errno};
}

}  // namespace quillpad
