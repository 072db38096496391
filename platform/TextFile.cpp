// Record reading for CALC.DAT and the other text files.
#include "platform/TextFile.h"

#include <algorithm>
#include <cstring>

namespace quillpad {

namespace {

constexpr std::size_t ChunkBytes = 64u << 10;

}  // namespace

std::size_t StringSource::Read(char* buffer, std::size_t size) {
  const std::size_t n = std::min(size, data_.size() - pos_);
  std::memcpy(buffer, data_.data() + pos_, n);
  pos_ += n;
  return n;
}

bool TextReader::Fill() {
  while (pos_ >= buffer_.size()) {
    if (ended_ || !source_) return false;
    buffer_.resize(ChunkBytes);
    pos_ = 0;
    buffer_.resize(source_->Read(buffer_.data(), buffer_.size()));
    if (buffer_.empty()) {
      ended_ = true;
      return false;
    }
    if (!started_) {
      started_ = true;
      // A byte-order mark that an editor put in front of the first line;
      // its three bytes may come in more than one piece.
      char more[3];
      while (buffer_.size() < 3) {
        const std::size_t extra = source_->Read(more, 3 - buffer_.size());
        if (extra == 0) break;
        buffer_.append(more, extra);
      }
      if (buffer_.compare(0, 3, "\xEF\xBB\xBF") == 0) pos_ = 3;
    }
  }
  return true;
}

bool TextReader::AtEnd() { return !Fill(); }

std::string TextReader::ReadRecord() {
  // One line, ended by CR LF, LF or CR alone; at most MaxLineBytes kept.
  std::string line;
  bool endOfLine = false;
  while (!endOfLine && Fill()) {
    const char* start = buffer_.data() + pos_;
    const std::size_t available = buffer_.size() - pos_;
    const char* stop = static_cast<const char*>(std::memchr(start, '\n', available));
    const char* cr = static_cast<const char*>(std::memchr(start, '\r', stop ? stop - start : available));
    if (cr != nullptr) stop = cr;
    const std::size_t length = stop ? static_cast<std::size_t>(stop - start) : available;
    if (line.size() < MaxLineBytes) line.append(start, std::min(length, MaxLineBytes - line.size()));
    pos_ += length;
    if (stop != nullptr) {
      endOfLine = true;
      const bool wasCr = *stop == '\r';
      ++pos_;
      // CR LF is one line end, even when the LF comes in the next piece.
      if (wasCr && Fill() && buffer_[pos_] == '\n') ++pos_;
    }
  }

  std::string_view text(line);
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  text.remove_prefix(first);
  if (text.front() == '"') {
    text.remove_prefix(1);
    std::size_t close = text.rfind('"');
    return std::string(close == std::string_view::npos ? text : text.substr(0, close));
  }
  std::size_t comma = text.find(',');
  return std::string(comma == std::string_view::npos ? text : text.substr(0, comma));
}

}  // namespace quillpad
