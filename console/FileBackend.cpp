// Whole-file reads and atomic replacement on the Linux file system, with
// errno turned into the program's ErrorKinds.
#include "console/FileBackend.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "console/DosPath.h"
#include "console/Failure.h"

namespace quillpad {

namespace {

// The folder part of a Linux path ("." when there is none).
std::string FolderOf(const std::string& path) {
  std::string::size_type slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  std::string::size_type slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Closes a descriptor when the read is over, however it ends.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) close(fd);
  }
};

}  // namespace

FileBackend::~FileBackend() { AbortReplace(); }

namespace {

// Reads an open file a piece at a time; closes it at the end.
class FileSource : public ByteSource {
 public:
  explicit FileSource(int fd) : fd_(fd) {}
  ~FileSource() override { close(fd_); }
  std::size_t Read(char* buffer, std::size_t size) override {
    for (;;) {
      const ssize_t n = read(fd_, buffer, size);
      if (n >= 0) return static_cast<std::size_t>(n);
      if (errno != EINTR) throw Failure{ErrorKindFromErrno(errno), std::strerror(errno)};
    }
  }

 private:
  int fd_;
};

}  // namespace

std::unique_ptr<ByteSource> FileBackend::OpenSource(std::string_view dosPath) {
  const std::string path = MapDosPath(dosPath, DriveRoot());
  // O_NONBLOCK: opening a FIFO or a device must not wait for a writer.
  Descriptor file{open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
  if (file.fd < 0) throw Failure{ErrorKindForPath(errno, path), std::strerror(errno)};
  struct stat info {};
  if (fstat(file.fd, &info) != 0) throw Failure{ErrorKindFromErrno(errno), std::strerror(errno)};
  if (!S_ISREG(info.st_mode)) throw Failure{ErrorKind::AccessError, "not a file"};
  auto source = std::make_unique<FileSource>(file.fd);
  file.fd = -1;
  return source;
}

void FileBackend::DeleteFile(std::string_view dosPath) {
  const std::string path = MapDosPath(dosPath, DriveRoot());
  if (unlink(path.c_str()) != 0 && errno != ENOENT) {
    throw Failure{ErrorKindForPath(errno, path), std::strerror(errno)};
  }
}

void FileBackend::RemoveStaleTemporaries(const std::string& linuxFolder) {
  DIR* folder = opendir(linuxFolder.empty() ? "." : linuxFolder.c_str());
  if (folder == nullptr) return;
  const std::string prefix = linuxFolder.empty() ? "" : linuxFolder + "/";
  while (dirent* entry = readdir(folder)) {
    // ".NAME.<process>.<n>.TMP", as CreateTemporary names them.
    std::string_view name = entry->d_name;
    if (name.size() < 9 || name.front() != '.' || !name.ends_with(".TMP")) continue;
    name.remove_suffix(4);
    const std::size_t counterDot = name.rfind('.');
    if (counterDot == std::string_view::npos || counterDot == 0) continue;
    const std::size_t processDot = name.rfind('.', counterDot - 1);
    if (processDot == std::string_view::npos || processDot == 0) continue;
    const std::string process(name.substr(processDot + 1, counterDot - processDot - 1));
    if (process.empty() || process.find_first_not_of("0123456789") != std::string::npos) continue;
    const long pid = std::strtol(process.c_str(), nullptr, 10);
    const bool gone = pid == getpid() || (kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH);
    if (gone) unlinkat(dirfd(folder), entry->d_name, 0);
  }
  closedir(folder);
}

void FileBackend::BeginReplace(std::string_view dosPath) {
  AbortReplace();
  const std::string path = MapDosPath(dosPath, DriveRoot());
  if (path.back() == '/') throw Failure{ErrorKind::AccessError};  // a folder, not a file

  struct stat folderInfo {};
  if (stat(FolderOf(path).c_str(), &folderInfo) != 0) {
    int error = errno;
    throw Failure{error == ENOENT || error == ENOTDIR ? ErrorKind::PathNotFound : ErrorKindFromErrno(error)};
  }
  if (!S_ISDIR(folderInfo.st_mode)) throw Failure{ErrorKind::PathNotFound};

  int oldMode = -1;
  struct stat oldInfo {};
  if (stat(path.c_str(), &oldInfo) == 0) {
    if (!S_ISREG(oldInfo.st_mode)) throw Failure{ErrorKind::AccessError};
    // A read-only file stays unwritten, although the folder would let a
    // rename replace it.
    if (access(path.c_str(), W_OK) != 0) throw Failure{ErrorKindFromErrno(errno)};
    oldMode = static_cast<int>(oldInfo.st_mode & 07777);
  } else if (errno != ENOENT) {
    throw Failure{ErrorKindForPath(errno, path)};
  }

  target_ = path;
  oldMode_ = oldMode;
  try {
    CreateTemporary();
  } catch (const Failure&) {
    target_.clear();
    oldMode_ = -1;
    throw;
  }
}

void FileBackend::CommitReplace(const std::string& contents) {
  if (target_.empty()) throw Failure{ErrorKind::InvalidFileOrHandle};
  if (fd_ < 0) CreateTemporary();  // a retry after a failed commit

  auto fail = [this](int error) {
    int kind = ErrorKindFromErrno(error);
    RemoveTemporary();
    throw Failure{kind};
  };
  std::size_t written = 0;
  while (written < contents.size()) {
    ssize_t n = write(fd_, contents.data() + written, contents.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(errno);
    }
    written += static_cast<std::size_t>(n);
  }
  if (fsync(fd_) != 0) fail(errno);
  int fd = fd_;
  fd_ = -1;
  if (close(fd) != 0) fail(errno);
  if (rename(temporary_.c_str(), target_.c_str()) != 0) fail(errno);
  temporary_.clear();

  // Make the rename itself durable. File systems that cannot sync a folder
  // say EINVAL; only an I/O error is worth reporting (a retry rewrites).
  Descriptor folder{open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (folder.fd >= 0 && fsync(folder.fd) != 0 && errno == EIO) throw Failure{ErrorKind::DeviceIOError};
  target_.clear();
  oldMode_ = -1;
}

void FileBackend::AbortReplace() {
  RemoveTemporary();
  target_.clear();
  oldMode_ = -1;
}

void FileBackend::CreateTemporary() {
  const std::string stem = FolderOf(target_) + "/." + NameOf(target_) + "." + std::to_string(getpid()) + ".";
  const mode_t mode = oldMode_ >= 0 ? static_cast<mode_t>(oldMode_) : 0644;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = stem + std::to_string(counter_++) + ".TMP";
    int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
    if (fd >= 0) {
      fd_ = fd;
      temporary_ = candidate;
      // The replacement keeps the old file's permissions exactly, whatever
      // the umask says.
      if (oldMode_ >= 0) (void)fchmod(fd, mode);
      return;
    }
    if (errno != EEXIST) throw Failure{ErrorKindForPath(errno, candidate)};
  }
  throw Failure{ErrorKind::AccessError};
}

void FileBackend::RemoveTemporary() {
  if (fd_ >= 0) {
    close(fd_);
    fd_ = -1;
  }
  if (!temporary_.empty()) {
    unlink(temporary_.c_str());
    temporary_.clear();
  }
}

}  // namespace quillpad
