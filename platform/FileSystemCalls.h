// The system calls that writing a file makes, as one table of function
// pointers, so that a test can put a failing call in the place of any one of
// them and check that the old file survives every failure.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace quillpad {

// Each call takes the arguments of the system call of its name and answers
// as it does: -1 (or a negative count) with errno set on failure. fallocate
// is posix_fallocate(fd, offset, length) made to answer the same way.
struct FileSystemCalls {
  int (*open)(const char* path, int flags, mode_t mode);
  ssize_t (*pread)(int fd, void* buffer, std::size_t size, off_t offset);
  ssize_t (*write)(int fd, const void* buffer, std::size_t size);
  ssize_t (*pwrite)(int fd, const void* buffer, std::size_t size, off_t offset);
  int (*fallocate)(int fd, off_t offset, off_t length);
  int (*ftruncate)(int fd, off_t length);
  int (*fsync)(int fd);
  int (*fchmod)(int fd, mode_t mode);
  int (*fchown)(int fd, uid_t owner, gid_t group);
  int (*close)(int fd);
  int (*rename)(const char* from, const char* to);
};

// The calls as the system makes them (what a FileBackend uses unless it is
// given others).
const FileSystemCalls& SystemFileCalls();

}  // namespace quillpad
