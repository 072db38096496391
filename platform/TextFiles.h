// Text files on DOS paths, as the programs use them: one file open at a
// time, read record by record or written line by line, a written file
// replacing the old one only when it is closed. A derived class supplies the
// file system: the real disk (DiskFiles) or a test's drive tree.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/TextFile.h"

namespace quillpad {

class TextFiles {
 public:
  virtual ~TextFiles() = default;

  // Failures throw Failure.
  // Links::NeverFollow for the files the program keeps for itself: a
  // symbolic link there is not read, and a write replaces the link itself.
  void OpenForReading(std::string_view dosPath, Links links = Links::Follow);
  // Replaces the file when it is closed; until then the old one stays whole.
  void OpenForWriting(std::string_view dosPath, Links links = Links::Follow);
  void CloseFile();
  // Closes whatever is open without writing it (the end after an error).
  void AbandonFile();
  bool FileOpen() const { return mode_ != FileMode::None; }
  // The text, then 13, 10.
  void WriteLine(std::string_view text);
  // A double quote, the text, a double quote, then 13, 10.
  void WriteRecord(std::string_view text);
  // One record of the current line (see TextReader), then the next line.
  std::string ReadRecord();
  bool AtEndOfFile();

  // Removes the file at dosPath; a file that is not there is no failure.
  // Throws Failure.
  virtual void DeleteFile(std::string_view dosPath) = 0;
  // Removes from dosFolder the temporary files of saves that were cut short
  // by the end of their process.
  virtual void RemoveStaleTemporaries(std::string_view dosFolder) = 0;

 protected:
  // The bytes of the file at dosPath, a piece at a time. Throws Failure
  // when it cannot be opened.
  virtual std::unique_ptr<ByteSource> OpenSource(std::string_view dosPath, Links links) = 0;
  // Checks that the file can be replaced (and prepares it); throws Failure.
  virtual void BeginReplace(std::string_view dosPath, Links links) = 0;
  // Replaces the file with contents atomically; throws Failure.
  virtual void CommitReplace(const std::string& contents) = 0;
  virtual void AbortReplace() = 0;

 private:
  enum class FileMode { None, Reading, Writing };
  FileMode mode_ = FileMode::None;
  TextReader reader_;
  std::string writeBuffer_;
};

}  // namespace quillpad
