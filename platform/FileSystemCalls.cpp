// The real system calls behind FileSystemCalls, and the table in use.
#include "platform/FileSystemCalls.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace quillpad {

namespace {

// Forwards each slot to the global system call, leaving errno for the caller to read. The
// initializers are matched by position, so their order must stay that of the struct's members:
// fsync and close share a signature, and swapping them would still compile.
const FileSystemCalls kSystemCalls = {
    [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
    [](int fd, void* buffer, std::size_t size, off_t offset) { return ::pread(fd, buffer, size, offset); },
    [](int fd, const void* buffer, std::size_t size) { return ::write(fd, buffer, size); },
    [](int fd, const void* buffer, std::size_t size, off_t offset) {
      return ::pwrite(fd, buffer, size, offset);
    },
    [](int fd, off_t offset, off_t length) {
      // posix_fallocate answers with the error number instead of errno.
      const int error = ::posix_fallocate(fd, offset, length);
      if (error == 0) return 0;
      // CommitInPlace reads errno after -1: EOPNOTSUPP and EINVAL let it go on, while ENOSPC makes
      // it fail.
      errno = error;
      return -1;
    },
    [](int fd, off_t length) { return ::ftruncate(fd, length); },
    [](int fd) { return ::fsync(fd); },
    [](int fd, mode_t mode) { return ::fchmod(fd, mode); },
    [](int fd, uid_t owner, gid_t group) { return ::fchown(fd, owner, group); },
    [](int fd) { return ::close(fd); },
    [](const char* from, const char* to) { return ::rename(from, to); },
};

}  // namespace

// FileBackend keeps this reference, not a copy, so the table has to outlive it.
const FileSystemCalls& SystemFileCalls() { return kSystemCalls; }

}  // namespace quillpad
