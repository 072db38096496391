// DOS drive-letter paths mapped onto folders below the drive root.
#include "platform/DosPath.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <vector>

#include "platform/Failure.h"

namespace quillpad {

// Maps DOS path text onto Linux paths and turns errno values into ErrorKind numbers. MapDosPath
// works on text alone: it takes off a drive prefix, splits the rest at backslashes and joins the
// upper-case parts below the root its caller passes in. On the error side, ErrorKindForPath looks
// at the disk to tell a missing folder from a missing file, then leaves the remaining cases to
// ErrorKindFromErrno. No state is kept between calls.
std::string DriveRoot() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/quillpad";
  const char* home = std::getenv("HOME");
  std::string base = (home != nullptr && home[0] != '\0') ? home : ".";
  return base + "/.local/share/quillpad";
}

namespace {

// The unsigned parameter keeps bytes from 128 up, negative in a signed char, out of the test below
// 32.
bool ForbiddenInName(unsigned char c) {
  if (c < 32 || c == 127) return true;
  switch (c) {
    case '*': case '?': case '<': case '>': case '|': case '"': case '/': case ':':
      return true;
    default:
      return false;
  }
}

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::string MapDosPath(std::string_view dosPath, const std::string& driveRoot) {
  std::string_view rest = dosPath;
  std::string drive;
  if (rest.size() >= 2 && rest[1] == ':') {
    char letter = Upper(rest[0]);
    if (letter < 'A' || letter > 'Z') throw Failure{ErrorKind::MalformedFileName};
    drive.assign(1, letter);
    rest.remove_prefix(2);
  }
  bool absolute = !rest.empty() && rest.front() == '\\';
  // A leading backslash without a drive means C:, so "\X.TXT" gives C/X.TXT below the root.
  if (absolute && drive.empty()) drive.assign(1, 'C');

  std::vector<std::string> parts;
  std::string part;
  auto finishPart = [&]() {
    if (part.empty() || part == ".") {
    } else if (part == "..") {
      // With a drive, a surplus ".." is dropped: "C:\..\A" ends in C/A. Without one it is kept, so
      // "..\..\A" gives "./../../A".
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
      } else if (drive.empty()) {
        parts.push_back(part);  // relative to the current directory, as DOS allows
      }
    } else {
      parts.push_back(part);
    }
    part.clear();
  };
  for (char c : rest) {
    if (c == '\\') {
      finishPart();
      continue;
    }
    if (ForbiddenInName(static_cast<unsigned char>(c))) throw Failure{ErrorKind::MalformedFileName};
    part.push_back(Upper(c));
  }
  bool trailingSeparator = !rest.empty() && rest.back() == '\\';
  finishPart();
  // "C:" alone passes and names the drive's folder, while "", "." and "A\.." leave no name and are
  // refused.
  if (parts.empty() && !trailingSeparator && drive.empty()) throw Failure{ErrorKind::MalformedFileName};

  std::string path = drive.empty() ? std::string(".") : driveRoot + "/" + drive;
  for (const std::string& p : parts) path += "/" + p;
  if (trailingSeparator) path += "/";
  return path;
}

int ErrorKindFromErrno(int error) {
  switch (error) {
    case ENOENT: return ErrorKind::FileNotFound;
    case ENOTDIR: return ErrorKind::PathNotFound;
    case EISDIR: return ErrorKind::AccessError;
    case ENAMETOOLONG:
    case EINVAL: return ErrorKind::MalformedFileName;
    case EACCES:
    case EPERM:
    case EROFS: return ErrorKind::PermissionDenied;
    case EIO: return ErrorKind::DeviceIOError;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return ErrorKind::DiskFull;
    // The offset keeps other errno values clear of the ErrorKind numbers: EMFILE, 24 on Linux,
    // becomes 124 and not DeviceTimeout.
    default: return 100 + error;
  }
}

std::string FolderOfPath(const std::string& linuxPath) {
  const std::string::size_type slash = linuxPath.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : linuxPath.substr(0, slash);
}

int ErrorKindForPath(int error, const std::string& linuxPath) {
  if (error == ENOENT) {
    struct stat info {};
    if (stat(FolderOfPath(linuxPath).c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return ErrorKind::PathNotFound;
  }
  return ErrorKindFromErrno(error);
}

}  // namespace quillpad
