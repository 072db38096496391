// The tape lock on Linux: flock() on CALC.LCK (or on the folder), held by a
// descriptor that is inherited across execv, so the help viewer keeps it for
// the calculator it starts again.
#include "platform/TapeLock.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace quillpad {

namespace {

// True when st names the same file as info.
bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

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

// The process number written in the lock file, 0 when it cannot be read.
long HolderOf(const std::string& lockPath) {
  const int fd = open(lockPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return 0;
  char text[32] = {};
  const ssize_t got = read(fd, text, sizeof text - 1);
  close(fd);
  return got > 0 ? std::strtol(text, nullptr, 10) : 0;
}

// Locks fd, or says who holds the lock.
TapeLock LockDescriptor(int fd, const std::string& lockPath, bool writeHolder) {
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    close(fd);
    if (error == EWOULDBLOCK) return TapeLock{TapeLock::State::InUse, HolderOf(lockPath), {}};
    return TapeLock{TapeLock::State::NotPossible, 0, std::strerror(error)};
  }
  if (writeHolder) {
    const std::string text = std::to_string(getpid()) + "\n";
    if (ftruncate(fd, 0) == 0) {
      ssize_t ignored = pwrite(fd, text.data(), text.size(), 0);
      (void)ignored;
    }
  }
  return TapeLock{};  // fd stays open for the rest of the process
}

}  // namespace

TapeLock LockTapeFolder(const std::string& linuxFolder) {
  const std::string folder = linuxFolder.empty() ? "." : linuxFolder;
  const std::string lockPath = folder + "/" + LockFileName;

  struct stat info {};
  if (stat(lockPath.c_str(), &info) == 0 && InheritedLock(info) >= 0) return TapeLock{};
  if (stat(folder.c_str(), &info) == 0 && InheritedLock(info) >= 0) return TapeLock{};

  // No O_CLOEXEC: the descriptor, and with it the lock, goes with the hand-off.
  int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOCTTY, 0644);
  if (fd >= 0) return LockDescriptor(fd, lockPath, true);
  // A lock file that may not be written still takes a lock.
  fd = open(lockPath.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
  if (fd >= 0) return LockDescriptor(fd, lockPath, false);
  // A folder where no lock file can be made (read-only): lock the folder.
  fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return TapeLock{TapeLock::State::NotPossible, 0, std::strerror(errno)};
  return LockDescriptor(fd, lockPath, false);
}

}  // namespace quillpad
