// The parts of the console contract that both consoles share: cursor forms,
// the random source, the idle timer and the text files over a file backend.
#include "terminal/Console.h"

#include <cstring>

#include "platform/Failure.h"

namespace quillpad {

void Console::MoveCursor(int row, int column, bool visible) {
  screen_.MoveCursor(row, column);
  screen_.SetCursorVisible(visible);
}

void Console::MoveCursor(int row, int column, bool visible, int startLine, int stopLine) {
  MoveCursor(row, column, visible);
  screen_.SetCursorShape(startLine, stopLine);
}

void Console::SeedRandom(float seed) {
  uint32_t bits = 0;
  std::memcpy(&bits, &seed, sizeof bits);
  randomState_ = (bits ^ (bits >> 16)) & 0xFFFFFFu;
}

float Console::NextRandom() {
  // A 24-bit linear congruential generator, as desk-top BASICs had.
  randomState_ = (randomState_ * 0xFD43FDu + 0xC39EC3u) & 0xFFFFFFu;
  return static_cast<float>(randomState_) / static_cast<float>(1u << 24);
}

void Console::SetInterval(int seconds, IdleTimer::Handler handler) {
  timer_.SetInterval(seconds, std::move(handler), MonotonicSeconds());
}

void Console::OpenForReading(std::string_view dosPath, Links links) {
  if (mode_ != FileMode::None) AbandonFile();
  reader_ = TextReader(OpenSource(dosPath, links));
  mode_ = FileMode::Reading;
}

void Console::OpenForWriting(std::string_view dosPath, Links links) {
  if (mode_ != FileMode::None) AbandonFile();
  BeginReplace(dosPath, links);
  writeBuffer_.clear();
  mode_ = FileMode::Writing;
}

void Console::CloseFile() {
  if (mode_ == FileMode::Writing) {
    CommitReplace(writeBuffer_);  // on failure the file stays open for a retry
    writeBuffer_.clear();
  }
  reader_ = TextReader();
  mode_ = FileMode::None;
}

void Console::AbandonFile() {
  if (mode_ == FileMode::Writing) AbortReplace();
  writeBuffer_.clear();
  reader_ = TextReader();
  mode_ = FileMode::None;
}

void Console::WriteLine(std::string_view text) {
  if (mode_ != FileMode::Writing) throw Failure{ErrorKind::InvalidFileOrHandle};
  writeBuffer_.append(text);
  writeBuffer_.append("\r\n");
}

void Console::WriteRecord(std::string_view text) {
  if (mode_ != FileMode::Writing) throw Failure{ErrorKind::InvalidFileOrHandle};
  writeBuffer_.push_back('"');
  writeBuffer_.append(text);
  writeBuffer_.append("\"\r\n");
}

std::string Console::ReadRecord() {
  if (mode_ != FileMode::Reading) throw Failure{ErrorKind::InvalidFileOrHandle};
  return reader_.ReadRecord();
}

bool Console::AtEndOfFile() { return mode_ != FileMode::Reading || reader_.AtEnd(); }

}  // namespace quillpad
