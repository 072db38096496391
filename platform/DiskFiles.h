// The text files of the real machine: DOS paths below the drive root, read
// and replaced through the file backend (which never loses the old file).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/FileBackend.h"
#include "platform/TextFiles.h"

namespace quillpad {

class DiskFiles : public TextFiles {
 public:
  void DeleteFile(std::string_view dosPath) override { backend_.DeleteFile(dosPath); }
  void RemoveStaleTemporaries(std::string_view dosFolder) override;

 protected:
  std::unique_ptr<ByteSource> OpenSource(std::string_view dosPath, Links links) override {
    return backend_.OpenSource(dosPath, links);
  }
  void BeginReplace(std::string_view dosPath, Links links) override { backend_.BeginReplace(dosPath, links); }
  void CommitReplace(const std::string& contents) override { backend_.CommitReplace(contents); }
  void AbortReplace() override { backend_.AbortReplace(); }

 private:
  FileBackend backend_;
};

// The Linux folder of a DOS folder ("C:\CALC\"; empty is the current one),
// without a trailing slash. Throws Failure for a name DOS could not hold.
std::string LinuxFolderOf(std::string_view dosFolder);

}  // namespace quillpad
