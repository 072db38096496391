// Text files on DOS paths, one open at a time, over the bytes of a file
// system that a derived class supplies.
#include "platform/TextFiles.h"

#include "platform/Failure.h"

namespace quillpad {

void TextFiles::OpenForReading(std::string_view dosPath, Links links) {
  if (mode_ != FileMode::None) AbandonFile();
  reader_ = TextReader(OpenSource(dosPath, links));
  mode_ = FileMode::Reading;
}

void TextFiles::OpenForWriting(std::string_view dosPath, Links links) {
  if (mode_ != FileMode::None) AbandonFile();
  BeginReplace(dosPath, links);
  writeBuffer_.clear();
  mode_ = FileMode::Writing;
}

void TextFiles::CloseFile() {
  if (mode_ == FileMode::Writing) {
    CommitReplace(writeBuffer_);  // on failure the file stays open for a retry
    writeBuffer_.clear();
  }
  reader_ = TextReader();
  mode_ = FileMode::None;
}

void TextFiles::AbandonFile() {
  if (mode_ == FileMode::Writing) AbortReplace();
  writeBuffer_.clear();
  reader_ = TextReader();
  mode_ = FileMode::None;
}

void TextFiles::WriteLine(std::string_view text) {
  if (mode_ != FileMode::Writing) throw Failure{ErrorKind::InvalidFileOrHandle};
  writeBuffer_.append(text);
  writeBuffer_.append("\r\n");
}

void TextFiles::WriteRecord(std::string_view text) {
  if (mode_ != FileMode::Writing) throw Failure{ErrorKind::InvalidFileOrHandle};
  writeBuffer_.push_back('"');
  writeBuffer_.append(text);
  writeBuffer_.append("\"\r\n");
}

std::string TextFiles::ReadRecord() {
  if (mode_ != FileMode::Reading) throw Failure{ErrorKind::InvalidFileOrHandle};
  return reader_.ReadRecord();
}

bool TextFiles::AtEndOfFile() { return mode_ != FileMode::Reading || reader_.AtEnd(); }

}  // namespace quillpad
