// The tape lock on Linux: flock() on CALC.LCK (or on the folder), held by a
// descriptor that is inherited across execv, so the help viewer keeps it for
// the calculator it starts again. Who holds it is asked of the kernel.
#include "platform/TapeLock.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace quillpad {

namespace {

// True when a and b name the same file.
bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A descriptor this process already has on the file described by target
// that holds (or can take) the lock: the one an earlier program of the run
// handed over. -1 when there is none.
int InheritedLock(const struct stat& target) {
  DIR* folder = opendir("/proc/self/fd");
  if (folder == nullptr) return -1;
  const int own = dirfd(folder);
  int found = -1;
  while (dirent* entry = readdir(folder)) {
    char* end = nullptr;
    const long fd = std::strtol(entry->d_name, &end, 10);
    if (end == entry->d_name || *end != '\0' || fd <= STDERR_FILENO || fd == own) continue;
    struct stat info {};
    if (fstat(static_cast<int>(fd), &info) != 0 || !SameFile(info, target)) continue;
    if (flock(static_cast<int>(fd), LOCK_EX | LOCK_NB) == 0) {
      found = static_cast<int>(fd);
      break;
    }
  }
  closedir(folder);
  return found;
}

// The process number written in the open lock file, 0 when there is none.
long NamedInFile(int fd) {
  char text[32] = {};
  const ssize_t got = pread(fd, text, sizeof text - 1, 0);
  if (got <= 0) return 0;
  char* end = nullptr;
  const long number = std::strtol(text, &end, 10);
  return end != text && number > 0 ? number : 0;
}

// The holder of the flock() lock on the open file fd, by the kernel.
long KernelHolder(int fd) {
  struct stat info {};
  if (fstat(fd, &info) != 0) return 0;
  std::ifstream table("/proc/locks");
  if (!table) return 0;
  std::ostringstream text;
  text << table.rdbuf();
  return FlockHolderIn(text.str(), major(info.st_dev), minor(info.st_dev), info.st_ino);
}

// The lock at lockPath is this process's.
TapeLock Taken(const std::string& lockPath) { return TapeLock{TapeLock::State::Taken, 0, {}, 0, lockPath}; }

// Locks fd, or says who holds the lock.
TapeLock LockDescriptor(int fd, const std::string& lockPath, bool writeHolder) {
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    TapeLock lock{TapeLock::State::NotPossible, 0, std::strerror(error), 0, lockPath};
    if (error == EWOULDBLOCK) {
      lock.state = TapeLock::State::InUse;
      lock.holder = KernelHolder(fd);
      lock.namedInFile = NamedInFile(fd);
      lock.reason.clear();
    }
    close(fd);
    return lock;
  }
  if (writeHolder) {
    const std::string text = std::to_string(getpid()) + "\n";
    if (ftruncate(fd, 0) == 0) {
      ssize_t ignored = pwrite(fd, text.data(), text.size(), 0);
      (void)ignored;
    }
  }
  return Taken(lockPath);  // fd stays open for the rest of the process
}

TapeLock Refused(const std::string& lockPath, const char* reason) {
  return TapeLock{TapeLock::State::Refused, 0, reason, 0, lockPath};
}

// Why the thing at lockPath (seen by lstat) may not serve as the lock
// file; nullptr when it may.
const char* NotALockFile(const struct stat& info) {
  if (S_ISLNK(info.st_mode)) return "it is a symbolic link";
  if (!S_ISREG(info.st_mode)) return "it is not a regular file";
  return nullptr;
}

}  // namespace

long FlockHolderIn(std::string_view lockTable, unsigned deviceMajor, unsigned deviceMinor,
                   unsigned long inode) {
  // "3: FLOCK  ADVISORY  WRITE 13831 fe:00:11002036 0 EOF"; a waiter's line
  // has "->" after the number and holds nothing.
  std::istringstream lines{std::string(lockTable)};
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string number, kind, advisory, mode, file;
    long pid = 0;
    if (!(fields >> number >> kind) || kind != "FLOCK") continue;
    if (!(fields >> advisory >> mode >> pid >> file)) continue;
    unsigned fileMajor = 0, fileMinor = 0;
    unsigned long fileInode = 0;
    if (std::sscanf(file.c_str(), "%x:%x:%lu", &fileMajor, &fileMinor, &fileInode) != 3) continue;
    if (fileMajor == deviceMajor && fileMinor == deviceMinor && fileInode == inode && pid > 0) return pid;
  }
  return 0;
}

TapeLock LockTapeFolder(const std::string& linuxFolder) {
  const std::string folder = linuxFolder.empty() ? "." : linuxFolder;
  const std::string lockPath = folder + "/" + LockFileName;

  struct stat info {};
  const bool present = lstat(lockPath.c_str(), &info) == 0;
  if (present) {
    if (const char* why = NotALockFile(info)) return Refused(lockPath, why);
    if (InheritedLock(info) >= 0) return Taken(lockPath);
  }
  if (stat(folder.c_str(), &info) == 0 && InheritedLock(info) >= 0) return Taken(lockPath);

  // No O_CLOEXEC: the descriptor, and with it the lock, goes with the
  // hand-off. O_NOFOLLOW: a link put there meanwhile is not followed;
  // O_NONBLOCK: whatever else was put there, the open does not wait.
  const int flags = O_NOCTTY | O_NOFOLLOW | O_NONBLOCK;
  int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | flags, 0644);
  // A lock file that may not be written still takes a lock.
  if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS))
    fd = open(lockPath.c_str(), O_RDONLY | flags);
  if (fd < 0 && errno == ELOOP) return Refused(lockPath, "it is a symbolic link");
  if (fd >= 0) {
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
      close(fd);
      return Refused(lockPath, "it is not a regular file");
    }
    const bool writable = (fcntl(fd, F_GETFL) & O_ACCMODE) == O_RDWR;
    return LockDescriptor(fd, lockPath, writable);
  }
  // A folder where no lock file can be made (read-only): lock the folder.
  fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return TapeLock{TapeLock::State::NotPossible, 0, std::strerror(errno), 0, lockPath};
  return LockDescriptor(fd, lockPath, false);
}

}  // namespace quillpad
