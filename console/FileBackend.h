// The real file system behind the console's text files: whole-file reads
// of DOS paths below the drive root, and atomic replacement (a temporary
// file in the same folder, fsync, rename), so a failure leaves the old file.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "console/TextFile.h"

namespace quillpad {

class FileBackend {
 public:
  // A backend with no replacement pending; paths map below DriveRoot().
  FileBackend() = default;
  FileBackend(const FileBackend&) = delete;
  FileBackend& operator=(const FileBackend&) = delete;
  // Removes the temporary file of a replacement that was never committed.
  ~FileBackend();

  // The bytes of the file at dosPath, read a piece at a time as they are
  // asked for. Throws Failure: 53 missing, 76 folder missing, 75 not a
  // regular file (folder, FIFO, device), 70 no permission, 64 a name DOS
  // could not hold.
  std::unique_ptr<ByteSource> OpenSource(std::string_view dosPath);
  // Removes the file at dosPath; a missing file is no failure.
  void DeleteFile(std::string_view dosPath);
  // Removes from linuxFolder the temporary files (".NAME.<process>.<n>.TMP")
  // that a replacement left behind when its process ended half-way: those
  // whose process is gone, and this process's own (none is pending at the
  // start).
  static void RemoveStaleTemporaries(const std::string& linuxFolder);

  // Starts replacing the file at dosPath: checks its folder and creates the
  // temporary file beside it. Throws Failure (76, 75, 70, 64, ...).
  void BeginReplace(std::string_view dosPath);
  // Writes contents to the temporary file, flushes it to the disk and puts
  // it in the place of the target. On failure the temporary file is
  // removed, the old file stays whole and the mapped Failure is thrown
  // (61 disk full); the replacement stays pending, so calling it again
  // retries. Throws Failure{52} when no replacement was begun.
  void CommitReplace(const std::string& contents);
  // Drops the pending replacement and its temporary file.
  void AbortReplace();

  // True between BeginReplace and a successful commit or an abort.
  bool Replacing() const { return !target_.empty(); }
  // The temporary file's path while one exists (empty otherwise).
  const std::string& TemporaryPath() const { return temporary_; }

 private:
  void CreateTemporary();
  void RemoveTemporary();

  std::string target_;     // Linux path of the file being replaced
  std::string temporary_;  // its temporary file, while one exists
  int oldMode_ = -1;       // permission bits of the file replaced, if any
  int fd_ = -1;
  unsigned counter_ = 0;
};

}  // namespace quillpad
