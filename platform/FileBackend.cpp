// Whole-file reads and loss-free replacement on the Linux file system, with
// errno turned into the program's ErrorKinds and into reasons in words.
#include "platform/FileBackend.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/DosPath.h"
#include "platform/Failure.h"
#include "platform/FileSystemCalls.h"
#include "platform/Process.h"
#include "platform/TemporaryFile.h"

namespace quillpad {

namespace {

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

std::unique_ptr<ByteSource> FileBackend::OpenSource(std::string_view dosPath, Links links) {
  const std::string path = MapDosPath(dosPath, DriveRoot());
  // O_NONBLOCK: opening a FIFO or a device must not wait for a writer.
  const int noFollow = links == Links::NeverFollow ? O_NOFOLLOW : 0;
  Descriptor file{open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | noFollow)};
  if (file.fd < 0 && errno == ELOOP && noFollow != 0) {
    throw Failure{ErrorKind::AccessError, "a symbolic link"};
  }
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
  while (dirent* entry = readdir(folder)) {
    // ".NAME.<process>.<n>.TMP", as TemporaryPath names them.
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
    if (pid == getpid() || ProcessGone(pid)) unlinkat(dirfd(folder), entry->d_name, 0);
  }
  closedir(folder);
}

namespace {

// The cause of a failed write in words; the callers name EACCES themselves,
// since whether the file or its folder refused depends on the call.
std::string ReasonFor(int error) {
  switch (error) {
    case EROFS:
      return "read-only file system";
    case ENOSPC:
    case EDQUOT:
      return "disk full";
    case EFBIG:
      return "file too large";
    case EIO:
      return "input/output error";
    case EPERM:
      return "file is locked against changes";
    case ENOENT:
    case ENOTDIR:
      return "folder not found";
    case EISDIR:
      return "not a file";
    default:
      break;
  }
  std::string words = std::strerror(error);
  std::transform(words.begin(), words.end(), words.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return words;
}

// The Failure for a failed call: the mapped kind and the cause in words.
Failure FailureFor(int error) { return Failure{ErrorKindFromErrno(error), ReasonFor(error)}; }

// The path at the end of the chain of symbolic links that starts at path,
// each relative link read from the folder that holds it. The last name
// need not exist: a dangling link names the file to be made.
std::string FinalTarget(std::string path) {
  for (int hop = 0; hop < 40; ++hop) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    std::string link(std::max<std::size_t>(static_cast<std::size_t>(info.st_size), 255) + 1, '\0');
    const ssize_t n = readlink(path.c_str(), link.data(), link.size());
    if (n < 0) throw FailureFor(errno);
    if (static_cast<std::size_t>(n) >= link.size()) throw FailureFor(ENAMETOOLONG);  // grew meanwhile
    link.resize(static_cast<std::size_t>(n));
    path = link.starts_with('/') ? link : FolderOfPath(path) + "/" + link;
  }
  throw FailureFor(ELOOP);
}

// Writes all of bytes, at offset (pwrite) or, when offset is negative, at
// the descriptor's position (write). False with errno set on failure.
bool WriteAll(const FileSystemCalls& calls, int fd, std::string_view bytes, off_t offset) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = offset < 0 ? calls.write(fd, bytes.data() + done, bytes.size() - done)
                                 : calls.pwrite(fd, bytes.data() + done, bytes.size() - done,
                                                  offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {  // no progress: no room for more
      errno = ENOSPC;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Flushes the folder, so that a rename in it lasts. Best effort: the new
// file is already whole and in its place, so nothing here is a failure.
void SyncFolder(const FileSystemCalls& calls, const std::string& folder) {
  const int fd = calls.open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return;
  (void)calls.fsync(fd);
  (void)calls.close(fd);
}

}  // namespace

void FileBackend::BeginReplace(std::string_view dosPath, Links links) {
  AbortReplace();
  std::string path;
  try {
    path = MapDosPath(dosPath, DriveRoot());
  } catch (Failure& failure) {
    if (failure.reason.empty()) failure.reason = "bad file name";
    throw;
  }
  if (path.back() == '/') throw Failure{ErrorKind::AccessError, "not a file"};  // a folder
  const bool follow = links == Links::Follow;
  if (follow) path = FinalTarget(path);
  if (path.back() == '/') throw Failure{ErrorKind::AccessError, "not a file"};  // a link to a folder

  struct stat folderInfo {};
  if (stat(FolderOfPath(path).c_str(), &folderInfo) != 0) {
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) throw Failure{ErrorKind::PathNotFound, "folder not found"};
    throw FailureFor(error);
  }
  if (!S_ISDIR(folderInfo.st_mode)) throw Failure{ErrorKind::PathNotFound, "folder not found"};

  struct stat oldInfo {};
  bool exists = (follow ? stat(path.c_str(), &oldInfo) : lstat(path.c_str(), &oldInfo)) == 0;
  // Not followed, anything but a file or a folder at the name is no old
  // file: the rename puts the new one in its place.
  if (exists && !follow && !S_ISREG(oldInfo.st_mode) && !S_ISDIR(oldInfo.st_mode)) {
    exists = false;
    oldInfo = {};
  } else if (exists) {
    if (!S_ISREG(oldInfo.st_mode)) throw Failure{ErrorKind::AccessError, "not a file"};
    // A read-only file stays unwritten, although the folder would let a
    // rename replace it.
    if (access(path.c_str(), W_OK) != 0) {
      const int error = errno;
      throw Failure{ErrorKindFromErrno(error), error == EACCES ? "read-only file" : ReasonFor(error)};
    }
  } else if (errno != ENOENT) {
    const int error = errno;
    throw Failure{ErrorKindForPath(error, path), ReasonFor(error)};
  }

  target_ = path;
  follow_ = follow;
  oldExists_ = exists;
  oldMode_ = oldInfo.st_mode & 07777;
  oldOwner_ = oldInfo.st_uid;
  oldGroup_ = oldInfo.st_gid;
  try {
    Prepare();
  } catch (const Failure&) {
    AbortReplace();
    throw;
  }
}

void FileBackend::CommitReplace(const std::string& contents) {
  if (target_.empty()) throw Failure{ErrorKind::InvalidFileOrHandle, "no file is being written"};
  if (fd_ < 0) Prepare();  // a retry after a failed commit
  if (inPlace_) {
    CommitInPlace(contents);
    return;
  }

  auto fail = [this](int error) {
    Failure failure = FailureFor(error);
    RemoveTemporary();
    throw failure;
  };
  if (!WriteAll(calls_, fd_, contents, -1)) fail(errno);
  if (calls_.fsync(fd_) != 0) fail(errno);
  const int fd = fd_;
  fd_ = -1;
  if (calls_.close(fd) != 0) fail(errno);
  if (calls_.rename(temporary_.c_str(), target_.c_str()) != 0) fail(errno);
  temporary_.clear();
  const std::string folder = FolderOfPath(target_);
  AbortReplace();  // nothing is pending any more
  SyncFolder(calls_, folder);
}

void FileBackend::AbortReplace() {
  RemoveTemporary();
  target_.clear();
  oldExists_ = false;
  inPlace_ = false;
  follow_ = true;
  oldBytes_.clear();
}

void FileBackend::Prepare() {
  if (CreateTemporary()) return;
  const int error = errno;
  // No file can be made in the folder: the file itself, when it is there,
  // can still take the new bytes.
  if (!oldExists_) {
    throw Failure{ErrorKindForPath(error, target_),
                  error == EACCES || error == EPERM ? "read-only folder" : ReasonFor(error)};
  }
  OpenInPlace(error);
}

bool FileBackend::CreateTemporary() {
  const mode_t mode = oldExists_ ? oldMode_ : 0644;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = TemporaryPath(target_, counter_++);
    const int fd = calls_.open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
    if (fd < 0) {
      const int error = errno;
      if (error == EEXIST) continue;
      if (error == EACCES || error == EPERM) return false;
      if (error == ENOENT || error == ENOTDIR) {
        throw Failure{ErrorKindForPath(error, candidate), "folder not found"};
      }
      throw Failure{ErrorKindForPath(error, candidate), ReasonFor(error)};
    }
    fd_ = fd;
    temporary_ = candidate;
    if (!oldExists_) return true;
    // The replacement keeps the old file's owner and group (an ordinary
    // user may not give a file away: EPERM, and an owner this system cannot
    // name: EINVAL, leave the file the user's), then its permissions
    // exactly, whatever the umask says; the owner goes first, since a
    // change of owner clears the set-user and set-group bits.
    if (calls_.fchown(fd, oldOwner_, oldGroup_) != 0 && errno != EPERM && errno != EINVAL) {
      const Failure failure = FailureFor(errno);
      RemoveTemporary();
      throw failure;
    }
    if (calls_.fchmod(fd, mode) != 0 && errno != EPERM) {
      const Failure failure = FailureFor(errno);
      RemoveTemporary();
      throw failure;
    }
    return true;
  }
  throw Failure{ErrorKind::AccessError, "too many temporary files"};
}

void FileBackend::OpenInPlace(int createError) {
  const int fd = calls_.open(target_.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | (follow_ ? 0 : O_NOFOLLOW), 0);
  if (fd < 0) {
    const int error = errno;
    // A link put in its place meanwhile is not written through.
    if (error == ELOOP && !follow_) throw Failure{ErrorKindFromErrno(createError), "read-only folder"};
    // Writable but not readable: the old bytes could not be kept.
    if (error == EACCES) throw Failure{ErrorKindFromErrno(createError), "read-only folder"};
    throw Failure{ErrorKindForPath(error, target_), ReasonFor(error)};
  }
  std::string bytes;
  char piece[16384];
  for (;;) {
    const ssize_t n = calls_.pread(fd, piece, sizeof piece, static_cast<off_t>(bytes.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const Failure failure = FailureFor(errno);
      (void)calls_.close(fd);
      throw failure;
    }
    if (n == 0) break;
    bytes.append(piece, static_cast<std::size_t>(n));
  }
  fd_ = fd;
  inPlace_ = true;
  oldBytes_ = std::move(bytes);
}

void FileBackend::CommitInPlace(const std::string& contents) {
  // From the first change on, a failure writes the old bytes back (as well
  // as it can) before it is reported, so the file is the old one again.
  auto fail = [this](int error) {
    const Failure failure = FailureFor(error);
    (void)WriteAll(calls_, fd_, oldBytes_, 0);
    (void)calls_.ftruncate(fd_, static_cast<off_t>(oldBytes_.size()));
    (void)calls_.fsync(fd_);
    throw failure;
  };
  const off_t size = static_cast<off_t>(contents.size());
  // Reserving the room first lets a full disk show before any old byte is
  // overwritten; file systems without it (EOPNOTSUPP, EINVAL) go without.
  if (calls_.fallocate(fd_, 0, size) != 0 && errno != EOPNOTSUPP && errno != EINVAL) fail(errno);
  if (!WriteAll(calls_, fd_, contents, 0)) fail(errno);
  if (calls_.ftruncate(fd_, size) != 0) fail(errno);
  if (calls_.fsync(fd_) != 0) fail(errno);
  // The new bytes are on the disk: what close says changes nothing.
  AbortReplace();
}

void FileBackend::RemoveTemporary() {
  if (fd_ >= 0) {
    (void)calls_.close(fd_);
    fd_ = -1;
  }
  if (!temporary_.empty()) {
    unlink(temporary_.c_str());
    temporary_.clear();
  }
}

}  // namespace quillpad
