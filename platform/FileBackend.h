// The real file system behind the console's text files: whole-file reads
// of DOS paths below the drive root, and replacement that never loses the
// old file: through symbolic links to their target, atomically (a temporary
// file in the target's folder, fsync, rename), or in place where the folder
// allows no new file, with the old bytes put back on a failure.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/FileSystemCalls.h"
#include "platform/TextFile.h"

namespace quillpad {

class FileBackend {
 public:
  // A backend with no replacement pending; paths map below DriveRoot().
  explicit FileBackend(const FileSystemCalls& calls = SystemFileCalls()) : calls_(calls) {}
  FileBackend(const FileBackend&) = delete;
  FileBackend& operator=(const FileBackend&) = delete;
  // Removes the temporary file of a replacement that was never committed.
  ~FileBackend();

  // The bytes of the file at dosPath, read a piece at a time as they are
  // asked for. Throws Failure: 53 missing, 76 folder missing, 75 not a
  // regular file (folder, FIFO, device), 70 no permission, 64 a name DOS
  // could not hold; with Links::NeverFollow 75 "a symbolic link" for a
  // link.
  std::unique_ptr<ByteSource> OpenSource(std::string_view dosPath, Links links = Links::Follow);
  // Removes the file at dosPath; a missing file is no failure.
  void DeleteFile(std::string_view dosPath);
  // Removes from linuxFolder the temporary files (".NAME.<process>.<n>.TMP")
  // that a replacement left behind when its process ended half-way: those
  // whose process is gone, and this process's own (none is pending at the
  // start).
  static void RemoveStaleTemporaries(const std::string& linuxFolder);

  // Starts replacing the file at dosPath, or at the end of the chain of
  // symbolic links that dosPath names (a dangling link's target is made);
  // with Links::NeverFollow the file at dosPath itself, a link (or FIFO,
  // or device) there being replaced by the rename, its target untouched:
  // checks the folder and the file and creates the temporary file beside
  // the target. Where the folder lets no file be made but the file is
  // there and writable, it is opened to be written in place instead.
  // Throws Failure with its reason in words: 76 "folder not found",
  // 75 "not a file", 70 "read-only file", "read-only folder", "file is
  // locked against changes", "read-only file system", 64 bad names, ...
  void BeginReplace(std::string_view dosPath, Links links = Links::Follow);
  // Writes contents to the temporary file, flushes it to the disk and
  // renames it onto the target, which keeps its mode and, where permitted,
  // its owner and group. In place: writes contents over the file, cuts it
  // to their length and flushes it. On failure the temporary file is
  // removed (in place: the old bytes are written back), the old file stays
  // whole and the mapped Failure is thrown with its reason (61 "disk full",
  // 57 "input/output error", ...); the replacement stays pending, so
  // calling it again retries. Once the new file is in its place the commit
  // has succeeded, whatever the flush of the folder says. Throws
  // Failure{52} when no replacement was begun.
  void CommitReplace(const std::string& contents);
  // Drops the pending replacement and its temporary file.
  void AbortReplace();

  // True between BeginReplace and a successful commit or an abort.
  bool Replacing() const { return !target_.empty(); }

 private:
  // Creates the temporary file, or opens the target in place where the
  // folder refuses new files.
  void Prepare();
  // Creates the temporary file with the old file's owner and mode; false
  // (errno set) when the folder lets no file be made.
  bool CreateTemporary();
  // Opens the target to be written in place and keeps its bytes.
  void OpenInPlace(int createError);
  // Writes contents over the file opened in place; puts the old bytes back
  // when a step fails.
  void CommitInPlace(const std::string& contents);
  // Closes the descriptor and removes the temporary file, if there is one.
  void RemoveTemporary();

  std::string target_;      // Linux path of the file being replaced (links resolved)
  std::string temporary_;   // its temporary file, while one exists
  bool oldExists_ = false;  // the target was there at BeginReplace, with:
  mode_t oldMode_ = 0;      //   its permission bits
  uid_t oldOwner_ = 0;      //   its owner
  gid_t oldGroup_ = 0;      //   its group
  bool inPlace_ = false;    // fd_ is the target itself, not a temporary file
  bool follow_ = true;      // links at the target's name are followed
  std::string oldBytes_;    // in place: the target's bytes before the write
  const FileSystemCalls& calls_;  // every system call that writes goes through these
  int fd_ = -1;
  unsigned counter_ = 0;
};

}  // namespace quillpad
